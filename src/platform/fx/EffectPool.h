#pragma once

// Reuse of effect instances (sparks, splashes, blood, explosions): playing an effect takes an idle
// instance of its template instead of building a new tree, so an effect played in the middle of
// play allocates nothing once its pool holds enough. Instances are ordinary objects of the scene;
// an idle one is an inactive one, and it dies with the scene like any other object.

#include "platform/core/Engine.h"
#include "platform/core/Object.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <memory>
#include <vector>

namespace rk {

class GameObject;
class Template;
class Transform;

/// The per-engine pool of effect instances, one list per template.
class EffectPool final : public EngineSystem {
public:
    /// Plays pTemplate at a world position and rotation under pParent (null: the scene's root), as
    /// Instantiate would: an idle instance is reused (one under pParent first), a new one is built
    /// only when none is idle. Null (logged) without a template or a running engine.
    static GameObject* Play(const std::shared_ptr<const Template>& pTemplate, const glm::vec3& pPosition,
                            const glm::quat& pRotation, Transform* pParent = nullptr);
    /// Builds idle instances of pTemplate under pParent now until pCount of them wait there
    /// (inactive: nothing of them runs, and their particle pools are sized), for effects played later.
    static void Prewarm(const std::shared_ptr<const Template>& pTemplate, int pCount,
                        Transform* pParent = nullptr);
    /// Ends a pooled instance pDelay seconds of game time from now: it goes inactive and idle. Any
    /// other object is destroyed after the delay instead.
    static void Release(GameObject* pInstance, float pDelay = 0.f);
    /// True when pObject is an instance this engine's pool keeps.
    static bool IsPooled(const GameObject* pObject);
    /// Instances of pTemplate alive in the pool, idle or playing.
    static int CountOf(const std::shared_ptr<const Template>& pTemplate);

    /// Ends the instances whose release time has come.
    void OnEndOfFrame() override;

private:
    struct Entry {
        std::shared_ptr<const Template> Source;
        std::vector<Ref<GameObject>> Instances;
    };
    struct PendingRelease {
        Ref<GameObject> Instance;
        float Time = 0.f;
    };

    static EffectPool* Get();
    static EffectPool* Find();
    Entry& EntryFor(const std::shared_ptr<const Template>& pTemplate);
    /// A new inactive instance under pParent, listed in pEntry; null when the template cannot build.
    GameObject* Build(Entry& pEntry, Transform* pParent);
    /// An idle instance of pEntry, one under pParent first; null when all are playing.
    GameObject* TakeIdle(Entry& pEntry, const Transform* pParent);
    bool IsPending(const GameObject* pInstance) const;
    bool IsIdle(const GameObject* pInstance) const;

    std::vector<Entry> mEntries;
    std::vector<PendingRelease> mPending;
};

} // namespace rk
