/*
 * Takes one poster through its stages: InitBoss sets the picture, StartHunting moves the poster
 * into another rectangle, and TakeDown plays the closing state. StartHunting moves the rectangle
 * that Awake caches, so Awake must have run before it.
 */
#include "screens/BossWanted.h"

#include "foundation/Consts.h"
#include "foundation/ResourceManager.h"
#include "platform/core/Log.h"
#include "platform/tween/Tweens.h"

void BossWanted::Awake() {
    mRect = GetComponent<rk::RectTransform>();
}

void BossWanted::InitBoss(bool pIsFirstShow, const std::string& pBossIcon) {
    if (pIsFirstShow) Play("in");
    rk::Image* icon = mImgBossIcon.Get();
    if (icon == nullptr) {
        rk::Log::Errorf("BossWanted '{}': mImgBossIcon is not set", name());
        return;
    }
    const std::string path = std::string(ConstStr::PATH_BOSS_ICON) + pBossIcon;
    icon->sprite = ResourceManager::Instance()->LoadRes<rk::Sprite>(path);
    if (icon->sprite == nullptr) rk::Log::Errorf("BossWanted '{}': no boss picture at '{}'", name(), path);
}

void BossWanted::StartHunting(rk::RectTransform* pHuntingTrans) {
    rk::RectTransform* rect = mRect.Get();
    if (rect == nullptr || pHuntingTrans == nullptr) {
        rk::Log::Errorf("BossWanted '{}': StartHunting needs the poster's and the slot's rectangles", name());
        return;
    }
    // Keeping the world position leaves an offset from the new parent's anchor, which the tween
    // below brings down to zero.
    rect->SetParent(pHuntingTrans, true);
    // A glide still running on this rectangle would write the same position and compete with the
    // new one.
    rk::Tweens::Kill(rect);
    // The tween can outlast the poster, so its callbacks check this reference before they touch
    // the rectangle.
    rk::Ref<rk::RectTransform> weak(rect);
    rk::Tweens::To([weak] { return weak ? weak->anchoredPosition() : glm::vec2(0.f); },
                   [weak](glm::vec2 pValue) {
                       if (weak) weak->SetAnchoredPosition(pValue);
                   },
                   glm::vec2(0.f), HUNTING_SECONDS)
        .SetTarget(rect);
}

void BossWanted::TakeDown() {
    Play("finish");
}

void BossWanted::Play(const char* pState) {
    if (rk::Animator* animator = mAnimator.Get())
        animator->Play(pState);
    else
        rk::Log::Errorf("BossWanted '{}': no animator to play \"{}\"", name(), pState);
}
