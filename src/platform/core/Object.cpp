/*
 * Gives each object a slot in a process-wide table, so that a handle can tell a live object from a
 * freed one. Construction takes a slot, destruction empties it and raises its generation, and a
 * lookup succeeds only when index and generation both match. The table has no lock, so objects
 * must not be created, looked up or freed concurrently. Destruction requests go to the current
 * engine and are dropped with an error line when there is none.
 */
#include "platform/core/Object.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

#include <vector>

namespace rk {

namespace {

// Slot 0 is never handed out, so a default handle never resolves.
struct Slot {
    Object* Ptr = nullptr;
    uint32_t Generation = 1;
};

struct Registry {
    std::vector<Slot> Slots{Slot{}};
    std::vector<uint32_t> Free;
};

Registry& Objects() {
    static Registry sRegistry;
    return sRegistry;
}

} // namespace

// Each snapshot cuts the buffer back to where it began, so snapshots must end in the reverse order
// of their creation.
std::vector<ObjectHandle>& detail::SnapshotBuffer() {
    static std::vector<ObjectHandle> sBuffer;
    return sBuffer;
}

Object::Object() {
    Registry& r = Objects();
    uint32_t index;
    if (!r.Free.empty()) {
        index = r.Free.back();
        r.Free.pop_back();
    } else {
        index = static_cast<uint32_t>(r.Slots.size());
        r.Slots.push_back(Slot{});
    }
    r.Slots[index].Ptr = this;
    mHandle = {index, r.Slots[index].Generation};
}

Object::~Object() {
    Registry& r = Objects();
    Slot& slot = r.Slots[mHandle.Index];
    slot.Ptr = nullptr;
    // Outdates the handles to this object before the slot is reused: handle {5, 1} stops resolving
    // once slot 5 is at generation 2, whichever object takes it next.
    ++slot.Generation;
    r.Free.push_back(mHandle.Index);
}

const std::string& Object::name() const {
    return mName;
}
void Object::SetName(std::string pName) {
    mName = std::move(pName);
}

bool Object::IsAlive(ObjectHandle pHandle) {
    const Registry& r = Objects();
    return pHandle.Index != 0 && pHandle.Index < r.Slots.size() &&
           r.Slots[pHandle.Index].Generation == pHandle.Generation && r.Slots[pHandle.Index].Ptr != nullptr;
}

Object* Object::Resolve(ObjectHandle pHandle) {
    return IsAlive(pHandle) ? Objects().Slots[pHandle.Index].Ptr : nullptr;
}

void Object::Destroy(Object* pObject, float pDelay) {
    if (pObject == nullptr) return;
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        Log::Error("Destroy called without a running engine; ignored");
        return;
    }
    engine->RequestDestroy(pObject, pDelay);
}

void Object::DestroyImmediate(Object* pObject) {
    if (pObject == nullptr) return;
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        Log::Error("DestroyImmediate called without a running engine; ignored");
        return;
    }
    engine->DestroyNow(pObject);
}

void Object::DontDestroyOnLoad(Object* pObject) {
    Engine* engine = Engine::Current();
    if (pObject == nullptr || engine == nullptr) return;
    GameObject* go = dynamic_cast<GameObject*>(pObject);
    if (go == nullptr) {
        if (auto* c = dynamic_cast<Component*>(pObject)) go = c->gameObject();
    }
    if (go == nullptr) return;
    // Only whole trees can survive a load, so the root is what moves.
    GameObject* root = go->transform()->root()->gameObject();
    // Returning here keeps the root's place in the persistent list; going on would move it to the
    // end.
    if (root->scene() == engine->PersistentScene()) return;
    if (root->scene() == nullptr) {
        Log::Error("DontDestroyOnLoad: the object is not part of a scene yet; ignored");
        return;
    }
    // From here owned holds the whole tree, so it must reach the persistent scene's mRoots or the
    // tree is freed on return.
    std::unique_ptr<GameObject> owned = root->DetachFromOwner();
    owned->SetSceneRecursive(engine->PersistentScene());
    engine->PersistentScene()->mRoots.push_back(std::move(owned));
}

} // namespace rk
