/*
 * Plays short-lived effects by switching instances on and off instead of building and destroying
 * them. Play finds the template's entry, takes an idle instance or builds one, places it and
 * activates it; Release only records a time, and OnEndOfFrame later deactivates the instance,
 * which makes it idle again. No idle list is kept: idleness is worked out from the active flag, a
 * requested destruction and the pending list. The scene owns the instances while the pool holds
 * weak Refs, so every use of a Ref must allow for an object that has died.
 */
#include "platform/fx/EffectPool.h"

#include "platform/assets/LoadContext.h"
#include "platform/assets/Template.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/fx/ParticleSystem.h"

#include <algorithm>

namespace rk {

namespace {

/// Release times within this much of the frame's time are due (the frame clock is a float).
constexpr float TIME_EPSILON = 1e-4f;
/// Releases waiting at once before the list grows: far more effects than a room plays together.
constexpr size_t PENDING_RESERVED = 64;

/// Visits every particle system of a tree, inactive parts included. The calls change no list.
template <class F>
void ForEachParticleSystem(GameObject* pObject, F&& pCall) {
    for (const auto& component : pObject->components())
        if (auto* system = dynamic_cast<ParticleSystem*>(component.get())) pCall(*system);
    for (const auto& child : pObject->children())
        ForEachParticleSystem(child.get(), pCall);
}

} // namespace

// Creates the pool on first use, whereas Find only looks for it. Play and Prewarm need a pool to
// exist; queries and Release must not create one just to learn that it holds nothing.
EffectPool* EffectPool::Get() {
    Engine* engine = Engine::Current();
    if (engine == nullptr) return nullptr;
    if (EffectPool* pool = engine->FindSystem<EffectPool>()) return pool;
    EffectPool& pool = engine->GetSystem<EffectPool>();
    pool.mPending.reserve(PENDING_RESERVED);
    return &pool;
}

EffectPool* EffectPool::Find() {
    Engine* engine = Engine::Current();
    return engine != nullptr ? engine->FindSystem<EffectPool>() : nullptr;
}

// Matches by template pointer, not by content. The returned reference points into mEntries, so it
// is valid only until another template is added and the vector grows.
EffectPool::Entry& EffectPool::EntryFor(const std::shared_ptr<const Template>& pTemplate) {
    for (Entry& entry : mEntries)
        if (entry.Source == pTemplate) return entry;
    mEntries.push_back({pTemplate, {}});
    return mEntries.back();
}

GameObject* EffectPool::Build(Entry& pEntry, Transform* pParent) {
    // Instances die with their scene (or their parent): their slots are taken again before the
    // list grows.
    std::erase_if(pEntry.Instances, [](const Ref<GameObject>& pInstance) { return pInstance == nullptr; });
    ResolveContext ctx;
    std::unique_ptr<GameObject> root = ContentBuilder::Build(pEntry.Source->Root, ctx);
    // On failure root still owns the tree, so returning frees it and pEntry lists nothing.
    if (!ContentBuilder::Resolve(ctx)) {
        ContentBuilder::Report("EffectPool: '" + pEntry.Source->path() + "' cannot be built:", ctx.Errors);
        return nullptr;
    }
    // Built inactive, so nothing of it runs (no Awake, no random draw) until it is played.
    root->SetActive(false);
    ForEachParticleSystem(root.get(), [](ParticleSystem& pSystem) { pSystem.ReservePool(); });
    // Ownership passes to the scene here; the pool keeps just a Ref.
    GameObject* instance = GameObject::AttachDetached(std::move(root), pParent);
    if (instance != nullptr) pEntry.Instances.emplace_back(instance);
    return instance;
}

bool EffectPool::IsPending(const GameObject* pInstance) const {
    return std::any_of(mPending.begin(), mPending.end(), [pInstance](const PendingRelease& pRelease) {
        return pRelease.Instance == pInstance;
    });
}

bool EffectPool::IsIdle(const GameObject* pInstance) const {
    // An inactive instance with a release still pending is not idle: if it were played again, the
    // old release would come due and cut the new effect short.
    return pInstance != nullptr && !pInstance->activeSelf() && !pInstance->IsDestroyRequested() &&
           !IsPending(pInstance);
}

// An idle instance under pParent is returned at once, which spares Play a reparenting. Otherwise
// the first idle one found under another parent is handed out, and Play moves it.
GameObject* EffectPool::TakeIdle(Entry& pEntry, const Transform* pParent) {
    GameObject* elsewhere = nullptr;
    for (const Ref<GameObject>& ref : pEntry.Instances) {
        GameObject* instance = ref.Get();
        if (!IsIdle(instance)) continue;
        if (instance->transform()->parent() == pParent) return instance;
        if (elsewhere == nullptr) elsewhere = instance;
    }
    return elsewhere;
}

GameObject* EffectPool::Play(const std::shared_ptr<const Template>& pTemplate, const glm::vec3& pPosition,
                             const glm::quat& pRotation, Transform* pParent) {
    if (pTemplate == nullptr) {
        Log::Error("EffectPool: Play without a template");
        return nullptr;
    }
    EffectPool* pool = Get();
    if (pool == nullptr) {
        Log::Error("EffectPool: Play called without a running engine");
        return nullptr;
    }
    Entry& entry = pool->EntryFor(pTemplate);
    GameObject* instance = pool->TakeIdle(entry, pParent);
    if (instance == nullptr) instance = pool->Build(entry, pParent);
    if (instance == nullptr) return nullptr;
    Transform* t = instance->transform();
    // The parent must be settled first, as the local position and rotation below are computed
    // against it. With a parent turned 90 degrees about an axis and the same world rotation asked
    // for, the local rotation comes out as identity.
    if (t->parent() != pParent) t->SetParent(pParent, false);
    t->SetLocalPosition(pParent != nullptr ? pParent->InverseTransformPoint(pPosition) : pPosition);
    t->SetLocalRotation(pParent != nullptr ? glm::inverse(pParent->rotation()) * pRotation : pRotation);
    // A system that played before starts a stream of its own, as a new instance would.
    ForEachParticleSystem(instance, [](ParticleSystem& pSystem) {
        if (pSystem.IsAwake()) pSystem.Reseed();
    });
    // Activation comes last, so whatever it starts already sees the final place and seed.
    instance->SetActive(true);
    return instance;
}

void EffectPool::Prewarm(const std::shared_ptr<const Template>& pTemplate, int pCount, Transform* pParent) {
    if (pTemplate == nullptr || pCount <= 0) return;
    EffectPool* pool = Get();
    if (pool == nullptr) {
        Log::Error("EffectPool: Prewarm called without a running engine");
        return;
    }
    Entry& entry = pool->EntryFor(pTemplate);
    // Counts only idle instances directly under pParent; playing ones and those under other
    // parents are left out. With pCount 5 and 2 waiting, 3 are built; with 6 waiting, none.
    const auto waiting = std::count_if(
        entry.Instances.begin(), entry.Instances.end(), [pool, pParent](const Ref<GameObject>& pInstance) {
            const GameObject* instance = pInstance.Get();
            return pool->IsIdle(instance) && instance->transform()->parent() == pParent;
        });
    for (auto i = waiting; i < pCount; ++i)
        if (pool->Build(entry, pParent) == nullptr) return;
}

void EffectPool::Release(GameObject* pInstance, float pDelay) {
    if (pInstance == nullptr) return;
    EffectPool* pool = Find();
    if (pool == nullptr || !IsPooled(pInstance)) {
        Object::Destroy(pInstance, pDelay);
        return;
    }
    // A negative delay counts as zero. Even a zero delay leaves the instance active until the end
    // of the frame.
    const float at = Time::time() + std::max(0.f, pDelay);
    for (PendingRelease& pending : pool->mPending)
        if (pending.Instance == pInstance) {
            // The latest call wins, sooner or later, and an instance has one pending entry.
            // Released for 2 seconds at time 10 and again for 0.5 at time 11, it ends at 11.5, not
            // 12.
            pending.Time = at;
            return;
        }
    pool->mPending.push_back({pInstance, at});
}

bool EffectPool::IsPooled(const GameObject* pObject) {
    const EffectPool* pool = Find();
    if (pool == nullptr || pObject == nullptr) return false;
    for (const Entry& entry : pool->mEntries)
        for (const Ref<GameObject>& instance : entry.Instances)
            if (instance == pObject) return true;
    return false;
}

// Refs to dead instances stay listed until the next Build for that template, so they are skipped
// here rather than trusting the list's size.
int EffectPool::CountOf(const std::shared_ptr<const Template>& pTemplate) {
    const EffectPool* pool = Find();
    if (pool == nullptr) return 0;
    for (const Entry& entry : pool->mEntries)
        if (entry.Source == pTemplate)
            return static_cast<int>(
                std::count_if(entry.Instances.begin(), entry.Instances.end(),
                              [](const Ref<GameObject>& pInstance) { return pInstance != nullptr; }));
    return 0;
}

// Removal copies the last entry into the freed slot and leaves i where it is, so the moved entry
// is checked next: with A due in [A, B, C], the list becomes [C, B] and C is looked at. Entries
// whose instance has died are dropped whatever their time. The size is read again on each pass, so
// a release added by a callback is also examined in this call.
void EffectPool::OnEndOfFrame() {
    const float now = Time::time();
    for (size_t i = 0; i < mPending.size();) {
        GameObject* instance = mPending[i].Instance.Get();
        if (instance != nullptr && mPending[i].Time > now + TIME_EPSILON) {
            ++i;
            continue;
        }
        // Off the list before the switch: its callbacks may play or release effects.
        mPending[i] = mPending.back();
        mPending.pop_back();
        if (instance != nullptr) instance->SetActive(false);
    }
}

} // namespace rk
