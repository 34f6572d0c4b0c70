#pragma once

#include "platform/anim/AnimatorController.h"
#include "platform/core/Component.h"

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace rk {

class Transform;
struct FloatProperty;

/// Which clock an animator runs on.
enum class AnimatorUpdateMode {
    /// Game time: slows with the time scale.
    Normal,
    /// Real time: a character animates at normal pace in bullet time.
    UnscaledTime,
};

/// Where a layer's state machine is.
struct AnimatorStateInfo {
    int32_t FullPathHash = 0;
    int32_t NameHash = 0;
    /// Time in the state over the clip length (1 = one play; grows past 1 while looping).
    float NormalizedTime = 0.f;
    /// True when pName is the state's name or full path ("Base Layer.Idle").
    bool IsName(std::string_view pName) const;
};

/// Runs a controller's state machine and poses the objects below it from the states' clips
/// (updated after Update, in OnAnimators). Transitions fire on triggers (also from Any State) or
/// exit times and cross-fade over their duration. Switched off, it leaves the pose alone.
class Animator final : public Behaviour {
public:
    std::shared_ptr<const AnimatorController> Controller;
    AnimatorUpdateMode UpdateMode = AnimatorUpdateMode::Normal;
    /// Playback speed factor.
    float Speed = 1.f;

    /// Sets a trigger; it stays set until a transition uses it or ResetTrigger clears it.
    void SetTrigger(std::string_view pName);
    void ResetTrigger(std::string_view pName);
    /// True while the trigger is set.
    bool IsTriggerSet(std::string_view pName) const;
    /// Jumps to a state (name or full path) at once, without blending; pLayer -1 searches every layer.
    void Play(std::string_view pState, int pLayer = -1, float pNormalizedTime = 0.f);
    /// True when the layer has a state with this full-path (or name) hash, or this full path or name.
    bool HasState(int pLayer, int32_t pStateHash) const;
    bool HasState(int pLayer, std::string_view pFullPath) const;
    /// The hash HasState and AnimatorStateInfo use.
    static int32_t StringToHash(std::string_view pText) { return AnimatorStringToHash(pText); }
    /// The state a layer is in (the one faded to, during a transition).
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int pLayer) const;
    /// True while a layer cross-fades.
    bool IsInTransition(int pLayer) const;
    int layerCount() const { return static_cast<int>(mLayers.size()); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimatorSystem;
    struct Binding {
        Ref<Transform> Target;
        Ref<rk::Component> Owner;
        const FloatProperty* Property = nullptr;
    };
    struct LayerRun {
        int Current = -1;
        float Time = 0.f;
        int Previous = -1;
        float PreviousTime = 0.f;
        float Fade = 0.f;
        float FadeDuration = 0.f;
    };

    /// Steps every layer by pDeltaTime seconds (already scaled by the update mode and Speed).
    void Advance(float pDeltaTime);
    /// Resolves the controller's tracks to objects of this tree (again when the controller changed).
    bool EnsureBound();
    void ApplyState(int pLayer, int pState, float pTime, float pWeight);
    float ClipTime(const AnimatorState& pState, float pTime) const;
    float Normalized(const AnimatorState& pState, float pTime) const;

    const AnimatorController* mBound = nullptr;
    std::vector<LayerRun> mLayers;
    std::vector<char> mTriggers;
    // Per layer, per state, one binding per clip track.
    std::vector<std::vector<std::vector<Binding>>> mBindings;
};

} // namespace rk
