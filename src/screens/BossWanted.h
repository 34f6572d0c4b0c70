#pragma once

#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

#include <string>

/// The wanted poster of a period's boss: shown on the main screen's boss spot, carried into the
/// in-game display during a boss level and taken down when the level is cleared.
class BossWanted : public rk::Behaviour {
public:
    /// Seconds the poster takes to glide into the display's boss slot.
    static constexpr float HUNTING_SECONDS = 0.5f;

    /// Plays the states "in" and "finish".
    rk::Ref<rk::Animator> mAnimator;
    /// The boss picture.
    rk::Ref<rk::Image> mImgBossIcon;
    /// The taken mark; the "finish" state shows it, no code switches it.
    rk::Ref<rk::GameObject> mGoTakenSign;

    /// Plays "in" on a period's first level, then shows the boss picture.
    void InitBoss(bool pIsFirstShow, const std::string& pBossIcon);
    /// Moves the poster under pHuntingTrans, keeping its place on screen, then glides it to the anchor.
    void StartHunting(rk::RectTransform* pHuntingTrans);
    /// Plays "finish".
    void TakeDown();

protected:
    void Awake() override;

private:
    void Play(const char* pState);
    rk::Ref<rk::RectTransform> mRect;
};
