#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

#include <array>
#include <functional>
#include <memory>

class CDTimer;

namespace rk {
class PostProcessLayer;
class PostProcessProfile;
class PostProcessVolume;
struct ChromaticAberration;
struct LensDistortion;
} // namespace rk

/// The slow motion after a boss's death: ramps the time scale down to 0.05 within half a second,
/// fades a colour-fringe and a lens-bulge effect in, snaps back to normal speed one second after entry
/// and fades the effects out; one second later bullet time is over and DelExit is raised. The whole
/// sequence runs on real time, so it takes as long whatever the time scale.
class BulletTimeController : public rk::Behaviour {
public:
    /// Raised once per sequence, when bullet time has fully ended (the player drops its target).
    std::function<void()> DelExit;
    /// Lens-distortion intensity at full effect.
    float LDIntensity = 30.f;
    /// The camera's post-processing layer; on only during bullet time (handed over at bootstrap).
    rk::Ref<rk::PostProcessLayer> mPPlayer;
    /// The volume whose profile holds the two effects; on only during bullet time.
    rk::Ref<rk::PostProcessVolume> mPPVolume;

    /// Time scale of each ramp stage; stage 5 is normal speed.
    static constexpr std::array<float, 6> STAGE_SCALES{0.05f, 0.1f, 0.3f, 0.5f, 0.8f, 1.f};
    /// Physics step length at time scale 1.
    static constexpr float NORMAL_FIXED_STEP = 0.02f;

    /// In bullet time, from entry until the final exit.
    bool IsInBT() const { return mHasEnteredBT; }
    /// Starts the sequence; ignored while one runs.
    void EnterBT();
    /// Sets the global time scale and a physics step that keeps 50 steps per real second.
    static void ScaleTime(float pScale);
    /// Hands over the camera's post-processing layer and volume (they live in the scene, the player
    /// is spawned at run time) and takes the two effects' settings from the volume.
    void SetPostProcess(rk::PostProcessLayer* pLayer, rk::PostProcessVolume* pVolume);
    /// Current effect intensities (what the profile's chromatic aberration and lens distortion get).
    float ChromaticAberrationIntensity() const { return mCAIntensity; }
    float LensDistortionIntensity() const { return mLDIntensity; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void StageScaleTime();
    void ForceEnd();
    void ExitBT();
    void FinalExit();
    void ResetForce();
    void SwitchEffects(bool pOn);
    void TweenEffects(float pCATo, float pLDTo, float pDuration);
    void ApplyEffects();
    void TakeEffectSettings();

    CDTimer* mBTTimer = nullptr;
    CDTimer* mEndTimer = nullptr;
    int mBTStage = 5;
    int mBTDirection = 1;
    bool mHasEnteredBT = false;
    // The volume's own copies of the two effects (its profile is copied on first use, so other
    // volumes sharing the profile asset are not touched); null without a volume.
    rk::ChromaticAberration* mPPCA = nullptr;
    rk::LensDistortion* mPPLD = nullptr;
    std::shared_ptr<rk::PostProcessProfile> mProfile;
    float mCAIntensity = 0.f;
    float mLDIntensity = 0.f;
    rk::Tween mCATween;
    rk::Tween mLDTween;
};
