/*
 * Runs a state machine per controller layer and writes the sampled clip values to the objects
 * below the animator. EnsureBound turns the controller into run data, trigger flags and bindings,
 * indexed in parallel with the controller's own lists; the calls that change state go through it
 * first, while the const queries do not bind. Advance then picks at most one transition per layer,
 * moves the clocks and poses through ApplyState. Trigger flags are shared by the layers, so a
 * transition in an earlier layer uses one up before later layers see it.
 */
#include "platform/anim/Animator.h"

#include "platform/anim/AnimatorSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/PropertyRegistry.h"

#include <glm/common.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace rk {

// Compares hashes rather than text, so the info stays usable without the controller it came from.
bool AnimatorStateInfo::IsName(std::string_view pName) const {
    const int32_t h = AnimatorStringToHash(pName);
    return h == FullPathHash || h == NameHash;
}

void Animator::OnEnable() {
    if (Engine* engine = Engine::Current()) engine->GetSystem<AnimatorSystem>().Register(this);
    // Binding right away lets the current state be queried before the first Advance.
    EnsureBound();
}

// Run data and bindings are kept, so enabling again with the same controller resumes each layer
// where it stopped.
void Animator::OnDisable() {
    Engine* engine = Engine::Current();
    if (AnimatorSystem* system = engine != nullptr ? engine->FindSystem<AnimatorSystem>() : nullptr)
        system->Unregister(this);
}

// Compares the controller's address with the one bound last and returns early when they match,
// which keeps it cheap enough to call in each Advance. A change rebuilds everything: layers
// restart in their default states and set triggers are lost. Objects added below the animator
// later are not picked up while the controller stays the same.
bool Animator::EnsureBound() {
    const AnimatorController* controller = Controller.get();
    if (controller == mBound) return controller != nullptr;
    mBound = controller;
    mLayers.clear();
    mTriggers.clear();
    mBindings.clear();
    if (controller == nullptr) return false;
    mTriggers.assign(controller->Parameters.size(), 0);
    mLayers.resize(controller->Layers.size());
    mBindings.resize(controller->Layers.size());
    for (size_t l = 0; l < controller->Layers.size(); ++l) {
        const AnimatorLayer& layer = controller->Layers[l];
        mLayers[l].Current = layer.DefaultState;
        mBindings[l].resize(layer.States.size());
        for (size_t s = 0; s < layer.States.size(); ++s) {
            const AnimationClip* clip = layer.States[s].Clip.get();
            if (clip == nullptr) continue;
            for (const AnimTrack& track : clip->Tracks) {
                Binding b;
                Transform* target = track.Path.empty() ? transform() : transform()->Find(track.Path);
                if (target == nullptr) {
                    Log::Warningf(
                        "Animator on '{}': state '{}' animates '{}', which is not below it; the track is "
                        "skipped",
                        name(), layer.States[s].FullPath, track.Path);
                } else if (track.Kind == AnimTrackKind::Float) {
                    b.Property = PropertyRegistry::Instance().Find(track.Component, track.Property);
                    rk::Component* owner =
                        b.Property != nullptr
                            ? PropertyRegistry::FindComponent(*target->gameObject(), track.Component)
                            : nullptr;
                    if (owner == nullptr) {
                        Log::Warningf(
                            "Animator on '{}': state '{}' animates {}.{} on '{}', which {}; the track is "
                            "skipped",
                            name(), layer.States[s].FullPath, track.Component, track.Property, track.Path,
                            b.Property == nullptr ? "is no registered property" : "lacks that component");
                        // Cleared only after logging, because the message uses it to tell an
                        // unknown property from a missing component.
                        b.Property = nullptr;
                    } else {
                        b.Target = target;
                        b.Owner = owner;
                    }
                } else {
                    b.Target = target;
                }
                // Pushed even when the lookup failed, because ApplyState pairs bindings with
                // tracks by index. Leaving one out would shift the later tracks onto the wrong
                // targets.
                mBindings[l][s].push_back(b);
            }
        }
    }
    return true;
}

// Binding comes first because the flags are sized from the controller's parameters, and a later
// rebind would wipe a flag set before it.
void Animator::SetTrigger(std::string_view pName) {
    if (!EnsureBound()) {
        Log::Warningf("Animator on '{}': SetTrigger('{}') without a controller", name(), pName);
        return;
    }
    const int index = mBound->FindParameter(pName);
    if (index < 0) {
        Log::Warningf("Animator on '{}': the controller has no parameter '{}'", name(), pName);
        return;
    }
    mTriggers[static_cast<size_t>(index)] = 1;
}

void Animator::ResetTrigger(std::string_view pName) {
    if (!EnsureBound()) return;
    const int index = mBound->FindParameter(pName);
    if (index < 0) {
        Log::Warningf("Animator on '{}': the controller has no parameter '{}'", name(), pName);
        return;
    }
    mTriggers[static_cast<size_t>(index)] = 0;
}

bool Animator::IsTriggerSet(std::string_view pName) const {
    // After a controller swap that is not bound yet, the flags still belong to the old controller,
    // so the answer is false instead of a stale flag.
    if (mBound == nullptr || mBound != Controller.get()) return false;
    const int index = mBound->FindParameter(pName);
    return index >= 0 && mTriggers[static_cast<size_t>(index)] != 0;
}

// Uses the first searched layer that has the state, so with -1 a name present in two layers plays
// only in the one with the lower index. The pose itself changes at the next Advance. An unknown
// name leaves the running states alone.
void Animator::Play(std::string_view pState, int pLayer, float pNormalizedTime) {
    if (!EnsureBound()) {
        Log::Warningf("Animator on '{}': Play('{}') without a controller", name(), pState);
        return;
    }
    for (int l = 0; l < static_cast<int>(mLayers.size()); ++l) {
        if (pLayer >= 0 && l != pLayer) continue;
        const int state = mBound->FindState(l, pState);
        if (state < 0) continue;
        LayerRun& run = mLayers[static_cast<size_t>(l)];
        const AnimationClip* clip =
            mBound->Layers[static_cast<size_t>(l)].States[static_cast<size_t>(state)].Clip.get();
        run.Current = state;
        // Turns the fraction into seconds: 0.5 in a clip of 2 seconds starts at 1.
        run.Time = pNormalizedTime * (clip != nullptr ? clip->Length : 0.f);
        // Ends a running cross-fade, which would otherwise go on blending from the state being
        // left.
        run.Previous = -1;
        run.Fade = run.FadeDuration = 0.f;
        return;
    }
    Log::Warningf("Animator on '{}': Play: no state '{}'", name(), pState);
}

// Asks Controller directly rather than the bound data, so it also works before the first binding.
bool Animator::HasState(int pLayer, int32_t pStateHash) const {
    return Controller != nullptr && Controller->FindState(pLayer, pStateHash) >= 0;
}

bool Animator::HasState(int pLayer, std::string_view pFullPath) const {
    return Controller != nullptr && Controller->FindState(pLayer, pFullPath) >= 0;
}

// Maps a state's running time to a point inside the clip. With a length of 2, a time of 5 gives 1
// when looping and 2 when not. Negative times, which a negative state speed can produce, give 0
// either way.
float Animator::ClipTime(const AnimatorState& pState, float pTime) const {
    const AnimationClip* clip = pState.Clip.get();
    if (clip == nullptr || clip->Length <= 0.f) return 0.f;
    if (clip->Loop) return std::fmod(std::max(0.f, pTime), clip->Length);
    return std::clamp(pTime, 0.f, clip->Length);
}

// Neither wrapped nor clamped: a time of 5 in a clip of 2 seconds gives 2.5. A state without a
// clip or with zero length counts as 1, so an exit time up to 1 passes at once and a larger one is
// never reached.
float Animator::Normalized(const AnimatorState& pState, float pTime) const {
    const AnimationClip* clip = pState.Clip.get();
    return clip == nullptr || clip->Length <= 0.f ? 1.f : pTime / clip->Length;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int pLayer) const {
    AnimatorStateInfo info;
    // An unbound animator or a layer out of range gives the default info with zero hashes.
    if (mBound == nullptr || pLayer < 0 || pLayer >= static_cast<int>(mLayers.size())) return info;
    const LayerRun& run = mLayers[static_cast<size_t>(pLayer)];
    const AnimatorState& state =
        mBound->Layers[static_cast<size_t>(pLayer)].States[static_cast<size_t>(run.Current)];
    info.FullPathHash = state.FullPathHash;
    info.NameHash = state.NameHash;
    info.NormalizedTime = Normalized(state, run.Time);
    return info;
}

// Previous doubles as the fade marker: it is -1 whenever no cross-fade runs.
bool Animator::IsInTransition(int pLayer) const {
    return pLayer >= 0 && pLayer < static_cast<int>(mLayers.size()) &&
           mLayers[static_cast<size_t>(pLayer)].Previous >= 0;
}

// A weight of 1 overwrites the targets; a lower one blends from whatever they hold at that moment,
// so the state being left has to be applied first. Objects that no track names are not touched.
void Animator::ApplyState(int pLayer, int pState, float pTime, float pWeight) {
    const AnimatorState& state =
        mBound->Layers[static_cast<size_t>(pLayer)].States[static_cast<size_t>(pState)];
    const AnimationClip* clip = state.Clip.get();
    if (clip == nullptr) return;
    const float t = ClipTime(state, pTime);
    const auto& bindings = mBindings[static_cast<size_t>(pLayer)][static_cast<size_t>(pState)];
    const bool full = pWeight >= 1.f;
    for (size_t i = 0; i < clip->Tracks.size() && i < bindings.size(); ++i) {
        const AnimTrack& track = clip->Tracks[i];
        Transform* target = bindings[i].Target.Get();
        if (target == nullptr) continue;
        const glm::vec4 v = track.Sample(t);
        switch (track.Kind) {
        // A pose a track holds still (a constant track, a clip past its end) is not written again:
        // every write marks the bone's subtree moved, and the physics sync re-reads every moved bone.
        case AnimTrackKind::LocalPosition: {
            const glm::vec3 current = target->localPosition();
            const glm::vec3 wanted = full ? glm::vec3(v) : glm::mix(current, glm::vec3(v), pWeight);
            if (wanted != current) target->SetLocalPosition(wanted);
            break;
        }
        case AnimTrackKind::LocalScale: {
            const glm::vec3 current = target->localScale();
            const glm::vec3 wanted = full ? glm::vec3(v) : glm::mix(current, glm::vec3(v), pWeight);
            if (wanted != current) target->SetLocalScale(wanted);
            break;
        }
        case AnimTrackKind::LocalRotation: {
            const glm::quat current = target->localRotation();
            const glm::quat q(v.w, v.x, v.y, v.z);
            const glm::quat wanted = full ? q : glm::slerp(current, q, pWeight);
            // Compared as the Transform stores it (normalised), and handed over as before.
            if (glm::normalize(wanted) != current) target->SetLocalRotation(wanted);
            break;
        }
        case AnimTrackKind::Float: {
            rk::Component* owner = bindings[i].Owner.Get();
            const FloatProperty* property = bindings[i].Property;
            if (owner == nullptr || property == nullptr) break;
            // At weight 0.25, a current value of 0 and a sampled value of 8 give 2.
            property->Set(*owner, full ? v.x : glm::mix(property->Get(*owner), v.x, pWeight));
            break;
        }
        }
    }
}

// The order within a layer matters: transitions are tested against the clock the previous call
// left, then the clocks move, then the pose is written. Layers run in index order, so a later one
// writes on top of an earlier one where both drive the same target.
void Animator::Advance(float pDeltaTime) {
    if (!EnsureBound()) return;
    const AnimatorController& controller = *mBound;
    for (size_t l = 0; l < mLayers.size(); ++l) {
        LayerRun& run = mLayers[l];
        const AnimatorLayer& layer = controller.Layers[l];
        // One transition per layer and frame; Any State ones are looked at first.
        for (int pass = 0; pass < 2; ++pass) {
            bool fired = false;
            for (const AnimatorTransition& t : layer.Transitions) {
                // Pass 0 looks at Any State transitions and pass 1 at those leaving the current
                // state. Within a pass the first that qualifies wins, so list order is priority.
                if ((pass == 0) != (t.From == AnimatorController::ANY_STATE)) continue;
                if (pass == 1 && t.From != run.Current) continue;
                // A transition with both a trigger and an exit time needs both. The trigger stays
                // set while the exit time is awaited, since it is cleared only after all tests
                // pass.
                if (t.Trigger >= 0 && mTriggers[static_cast<size_t>(t.Trigger)] == 0) continue;
                if (t.HasExitTime &&
                    Normalized(layer.States[static_cast<size_t>(run.Current)], run.Time) < t.ExitTime)
                    continue;
                if (t.Trigger >= 0) mTriggers[static_cast<size_t>(t.Trigger)] = 0;
                // A zero duration makes a hard cut. A transition that fires during a fade replaces
                // it: the state being entered becomes the one being left, and the older one is
                // dropped.
                run.Previous = t.Duration > 0.f ? run.Current : -1;
                // Must be saved before Time is reset, so the old clip keeps moving during the
                // fade.
                run.PreviousTime = run.Time;
                run.Current = t.To;
                run.Time = 0.f;
                run.Fade = 0.f;
                run.FadeDuration = t.Duration;
                fired = true;
                break;
            }
            if (fired) break;
        }
        const float speed = layer.States[static_cast<size_t>(run.Current)].Speed;
        run.Time += pDeltaTime * speed;
        float weight = 1.f;
        if (run.Previous >= 0) {
            run.PreviousTime += pDeltaTime * layer.States[static_cast<size_t>(run.Previous)].Speed;
            // The state speeds do not affect the fade: steps of 0.1 over a duration of 0.4 give
            // weights of 0.25, 0.5, 0.75 and 1.
            run.Fade += pDeltaTime;
            weight = run.FadeDuration > 0.f ? std::min(1.f, run.Fade / run.FadeDuration) : 1.f;
            // The old state is laid down in full and the new one is blended over it below. In the
            // reverse order the old pose would overwrite the blend.
            ApplyState(static_cast<int>(l), run.Previous, run.PreviousTime, 1.f);
            if (weight >= 1.f) run.Previous = -1;
        }
        ApplyState(static_cast<int>(l), run.Current, run.Time, weight);
    }
}

} // namespace rk
