/*
 * Runs the slow motion with two timers and two tweens. EnterBT starts the stage timer, the end
 * timer and the fade-in; the end timer leads through ForceEnd to ExitBT, which restores normal
 * speed, fades out and reuses the stage timer to reach FinalExit. mHasEnteredBT stays set
 * throughout and turns away a second entry. The tweens change the two stored intensities, which
 * ApplyEffects copies into the volume's profile.
 */
#include "levelplay/BulletTimeController.h"

#include "foundation/CDTimer.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/PostProcessProfile.h"
#include "platform/render/PostProcessVolume.h"
#include "platform/tween/Tweens.h"

#include <algorithm>

namespace {
constexpr float STAGE_INTERVAL = 0.1f;
constexpr int STAGE_COUNT = 5;
constexpr float FADE_IN = 0.5f;
constexpr float FADE_OUT = 0.3f;
constexpr float SLOW_SPAN = 1.f;
constexpr float LEAVE_SPAN = 1.f;
} // namespace

void BulletTimeController::Awake() {
    mBTTimer = gameObject()->AddComponent<CDTimer>();
    mEndTimer = gameObject()->AddComponent<CDTimer>();
    TakeEffectSettings();
}

void BulletTimeController::TakeEffectSettings() {
    // Cleared ahead of the volume check, so no pointer into the old profile remains once that
    // profile is released.
    mPPCA = nullptr;
    mPPLD = nullptr;
    mProfile.reset();
    rk::PostProcessVolume* volume = mPPVolume.Get();
    if (volume == nullptr) return;
    std::shared_ptr<rk::PostProcessProfile> profile = volume->profile();
    // Both effects take part in blending only when the profile says it sets them.
    profile->hasChromaticAberration = true;
    profile->hasLensDistortion = true;
    mPPCA = &profile->chromaticAberration;
    mPPLD = &profile->lensDistortion;
    mProfile = profile;
}

void BulletTimeController::OnDestroy() {
    // A controller destroyed mid-sequence (its player removed) must not leave the world slowed down.
    if (mHasEnteredBT) ScaleTime(1.f);
    // Both tweens call back into this object and must not outlive it.
    mCATween.Kill();
    mLDTween.Kill();
}

void BulletTimeController::SetPostProcess(rk::PostProcessLayer* pLayer, rk::PostProcessVolume* pVolume) {
    mPPlayer = pLayer;
    mPPVolume = pVolume;
    TakeEffectSettings();
    // A volume handed over in mid-sequence is switched on at once and gets the current
    // intensities.
    if (mHasEnteredBT) SwitchEffects(true);
    ApplyEffects();
}

void BulletTimeController::ScaleTime(float pScale) {
    rk::Time::SetTimeScale(pScale);
    // At scale 0.05 the step is 0.001 s of game time, which again lasts 0.02 s of real time.
    rk::Time::SetFixedDeltaTime(pScale * NORMAL_FIXED_STEP);
}

void BulletTimeController::EnterBT() {
    if (mHasEnteredBT) return;
    ResetForce();
    mHasEnteredBT = true;
    // From stage 5 the five timer calls move to stages 4, 3, 2, 1 and 0, giving scales 0.8, 0.5,
    // 0.3, 0.1 and 0.05.
    mBTStage = 5;
    mBTDirection = -1;
    mBTTimer->StartCD([this] { StageScaleTime(); }, STAGE_INTERVAL, STAGE_COUNT, true);
    SwitchEffects(true);
    mCAIntensity = 0.f;
    mLDIntensity = 0.f;
    ApplyEffects();
    TweenEffects(1.f, LDIntensity, FADE_IN);
}

void BulletTimeController::ResetForce() {
    // Counted from entry, not from the end of the ramp, so about half of this second is spent at
    // the slowest scale.
    mEndTimer->StartCD([this] { ForceEnd(); }, SLOW_SPAN, 1, true);
}

void BulletTimeController::StageScaleTime() {
    mBTStage = std::clamp(mBTStage + mBTDirection, 0, static_cast<int>(STAGE_SCALES.size()) - 1);
    ScaleTime(STAGE_SCALES[static_cast<size_t>(mBTStage)]);
}

void BulletTimeController::ForceEnd() {
    ExitBT();
}

void BulletTimeController::ExitBT() {
    if (!mHasEnteredBT) return;
    mEndTimer->CancelCD();
    ScaleTime(1.f);
    TweenEffects(0.f, 0.f, FADE_OUT);
    // The ramp has used up its calls by now, so its timer is free. The wait outlasts the 0.3 s
    // fade, so the effects are switched off only after reaching zero.
    mBTTimer->StartCD([this] { FinalExit(); }, LEAVE_SPAN, 1, true);
}

void BulletTimeController::FinalExit() {
    SwitchEffects(false);
    // Cleared before the callback, which therefore sees bullet time as over.
    mHasEnteredBT = false;
    if (DelExit) DelExit();
}

void BulletTimeController::SwitchEffects(bool pOn) {
    if (rk::PostProcessLayer* layer = mPPlayer.Get()) layer->SetEnabled(pOn);
    if (rk::PostProcessVolume* volume = mPPVolume.Get()) volume->SetEnabled(pOn);
}

void BulletTimeController::TweenEffects(float pCATo, float pLDTo, float pDuration) {
    // A fade still running would go on writing the same intensities as the new one.
    mCATween.Kill();
    mLDTween.Kill();
    mCATween = rk::Tweens::To([this] { return mCAIntensity; },
                              [this](float pValue) {
                                  mCAIntensity = pValue;
                                  ApplyEffects();
                              },
                              pCATo, pDuration)
                   .SetUpdate(true)
                   .SetTarget(this);
    mLDTween = rk::Tweens::To([this] { return mLDIntensity; },
                              [this](float pValue) {
                                  mLDIntensity = pValue;
                                  ApplyEffects();
                              },
                              pLDTo, pDuration)
                   .SetUpdate(true)
                   .SetTarget(this);
}

void BulletTimeController::ApplyEffects() {
    // mProfile keeps the settings alive even when their volume is gone.
    if (mPPCA != nullptr) mPPCA->intensity = mCAIntensity;
    if (mPPLD != nullptr) mPPLD->intensity = mLDIntensity;
}
