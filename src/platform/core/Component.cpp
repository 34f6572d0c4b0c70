/*
 * Connects components to their game object and to the running engine. Names, tags and the
 * transform come from the object, while enabling, delayed calls and coroutines are passed on to
 * Engine::Current(). Without an engine those requests do nothing, though SetEnabled still stores
 * its flag. The base Update, LateUpdate and FixedUpdate take the behaviour off the engine's
 * matching dispatch list.
 */
#include "platform/core/Component.h"

#include "platform/core/Coroutine.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace rk {

Transform* Component::transform() const {
    return mGameObject != nullptr ? mGameObject->transform() : nullptr;
}

const std::string& Component::name() const {
    return mGameObject != nullptr ? mGameObject->name() : Object::name();
}

void Component::SetName(std::string pName) {
    if (mGameObject != nullptr) mGameObject->SetName(std::move(pName));
}

const std::string& Component::tag() const {
    return mGameObject->tag();
}
bool Component::CompareTag(std::string_view pTag) const {
    return mGameObject->CompareTag(pTag);
}

bool Behaviour::isActiveAndEnabled() const {
    return mEnabled && gameObject() != nullptr && gameObject()->activeInHierarchy();
}

void Behaviour::SetEnabled(bool pEnabled) {
    if (mEnabled == pEnabled) return;
    // Stored before the engine is told, so OnEnable and OnDisable already see the new value.
    mEnabled = pEnabled;
    if (Engine* engine = Engine::Current()) engine->OnBehaviourEnabledChanged(this, pEnabled);
}

void Behaviour::Update() {
    Engine* engine = Engine::Current();
    if (engine != nullptr && mUpdateSlot >= 0) {
        // The engine is walking this list by index, so the slot is emptied, not erased; Compact
        // closes the gap after the pass and renumbers the rest.
        engine->mUpdateList[static_cast<size_t>(mUpdateSlot)] = nullptr;
        mUpdateSlot = -1;
        engine->mListsDirty = true;
    }
}

void Behaviour::LateUpdate() {
    Engine* engine = Engine::Current();
    if (engine != nullptr && mLateUpdateSlot >= 0) {
        engine->mLateUpdateList[static_cast<size_t>(mLateUpdateSlot)] = nullptr;
        mLateUpdateSlot = -1;
        engine->mListsDirty = true;
    }
}

void Behaviour::FixedUpdate() {
    Engine* engine = Engine::Current();
    if (engine != nullptr && mFixedUpdateSlot >= 0) {
        engine->mFixedUpdateList[static_cast<size_t>(mFixedUpdateSlot)] = nullptr;
        mFixedUpdateSlot = -1;
        engine->mListsDirty = true;
    }
}

void Behaviour::Invoke(std::string_view pName, float pDelay, std::function<void()> pAction) {
    // A rate of -1 marks a single call: RunInvokes repeats only entries whose rate is above 0.
    if (Engine* engine = Engine::Current()) engine->AddInvoke(this, pName, pDelay, -1.f, std::move(pAction));
}

void Behaviour::InvokeRepeating(std::string_view pName, float pDelay, float pRepeatRate,
                                std::function<void()> pAction) {
    // Written as a negation so that NaN is refused too. A delay of 2 and a rate of 0.5 fall due 2,
    // 2.5 and 3 seconds from now.
    if (!(pRepeatRate > 0.f)) {
        Log::Errorf("InvokeRepeating '{}' on '{}': the repeat rate must be above 0; not scheduled", pName,
                    name());
        return;
    }
    if (Engine* engine = Engine::Current())
        engine->AddInvoke(this, pName, pDelay, pRepeatRate, std::move(pAction));
}

void Behaviour::CancelInvoke(std::string_view pName) {
    if (Engine* engine = Engine::Current()) engine->CancelInvokes(this, pName);
}

void Behaviour::CancelInvoke() {
    if (Engine* engine = Engine::Current()) engine->CancelInvokes(this, std::nullopt);
}

bool Behaviour::IsInvoking(std::string_view pName) const {
    Engine* engine = Engine::Current();
    return engine != nullptr && engine->HasInvoke(this, pName);
}

bool Behaviour::IsInvoking() const {
    Engine* engine = Engine::Current();
    return engine != nullptr && engine->HasInvoke(this, std::nullopt);
}

CoroutineHandle Behaviour::StartCoroutine(Coroutine pRoutine) {
    Engine* engine = Engine::Current();
    // pRoutine still owns its frame here and frees it on return; the caller gets a handle with Id
    // 0.
    if (engine == nullptr) return {};
    return engine->StartRoutine(this, std::move(pRoutine));
}

void Behaviour::StopCoroutine(CoroutineHandle pHandle) {
    // The id alone decides, so a handle to another behaviour's routine works too.
    if (Engine* engine = Engine::Current()) engine->StopRoutine(pHandle.Id);
}

void Behaviour::StopAllCoroutines() {
    if (Engine* engine = Engine::Current()) engine->StopRoutinesOf(this);
}

} // namespace rk
