#pragma once

// The physics benchmark room, built on the engine's components or on raw Bullet, and dumped in one
// text form so the two builds can be checked against the reference listing.

#include <memory>
#include <string>
#include <vector>

class btCollisionObject;
class btTypedConstraint;

namespace rk {
class PhysicsWorld;
}

namespace rk::bench {

inline constexpr float ROOM_STEP = 0.02f;
inline constexpr int ROOM_STEPS = 1500;

/// One line of the room's listing: a body, a joint or a trigger.
struct DumpItem {
    std::string Name;
    /// A body or static collider (or, with IsTrigger, a trigger volume).
    const btCollisionObject* Object = nullptr;
    const btTypedConstraint* Joint = nullptr;
    bool IsTrigger = false;
};

/// The listing ("SCENE ..." lines) of the items in order.
std::string DumpRoom(const std::vector<DumpItem>& pItems);

/// The room on Bullet alone, the way a hand-written simulation would set it up.
class RawRoom {
public:
    RawRoom();
    ~RawRoom();
    /// One step: kinematic targets, the world step, trigger bookkeeping.
    void Step();
    std::string Dump() const { return DumpRoom(mItems); }
    int TriggerEnters() const { return mTriggerEnters; }

private:
    struct Impl;
    std::unique_ptr<Impl> mImpl;
    std::vector<DumpItem> mItems;
    int mTriggerEnters = 0;
};

/// Builds the room with the engine's components in the running engine's active scene; returns the
/// listing items (valid while the objects live). pTriggerEnters counts the triggers' enter events.
std::vector<DumpItem> BuildEngineRoom(int* pTriggerEnters);

/// The reference listing kept next to the benchmark.
std::string ReferenceListing();
/// Lines of pActual that differ from pExpected (0 when identical), with the first difference in pFirst.
int DiffListing(const std::string& pExpected, const std::string& pActual, std::string* pFirst);

} // namespace rk::bench
