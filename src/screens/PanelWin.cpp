/*
 * Builds the win screen once, around the role that GameManager offers next. With a role on offer,
 * the free button leads straight to OnClickNormalGet, while the advertisement button gets there
 * through OnClickAdGet and a granted OnGetDress. With none left, the panel shows the current role
 * and a closing caption instead. mHasGet guards the taking of the role and mLeaving the way out,
 * which runs through an interstitial to closeCallback.
 */
#include "screens/PanelWin.h"

#include "foundation/Consts.h"
#include "foundation/LanguageConfig.h"
#include "foundation/ResourceManager.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "progression/GameManager.h"
#include "screens/ScreenUtil.h"
#include "sdkbridge/ZRBSDKManager.h"

#include <string>

namespace {

constexpr const char* REWARD_POSITION = "get_new_shoes";

void ShowButton(const rk::Ref<rk::Button>& pButton, bool pShow) {
    if (rk::Button* button = pButton.Get()) button->gameObject()->SetActive(pShow);
}
void ShowImage(const rk::Ref<rk::Image>& pImage, bool pShow) {
    if (rk::Image* image = pImage.Get()) image->gameObject()->SetActive(pShow);
}
// Without a language config the key itself is shown, so the caption is never left empty for these
// keys.
std::string Localized(const char* pKey) {
    const LanguageConfig* config = LanguageConfig::Instance();
    return config != nullptr ? config->GetLang(pKey) : std::string(pKey);
}

} // namespace

void PanelWin::OnOpen() {
    BasePanel::OnOpen();
    if (mBuilt) return;
    mBuilt = true;
    // All the take buttons start hidden; only the branch with a role on offer shows one again,
    // through FinalShow.
    ShowGetBtn(false);
    GameManager* game = GameManager::Instance();
    mUnlockedRoleID = game->NextUnlockedRoleID();
    if (mUnlockedRoleID == -1) {
        mHasGet = false;
        SetLegImg(game->CurrentRoleID());
        ShowImage(mImgNewLegBG, true);
        ShowImage(mImgRandom, false);
        if (rk::Image* bar = mImgNewLegBar.Get()) bar->SetFillAmount(1.f);
        if (rk::Text* caption = mTxtPercent.Get()) caption->SetText(Localized("ToBeContinued"));
        if (DelayShow* next = mDSNextBtn.Get()) next->SetDelay(NO_ROLE_NEXT_DELAY);
    } else {
        SetLegImg(mUnlockedRoleID);
        mHasGet = true;
        if (rk::Image* bar = mImgNewLegBar.Get()) bar->SetFillAmount(1.f);
        if (rk::Text* caption = mTxtPercent.Get()) caption->SetText(Localized("NewSkin"));
        FinalShow();
    }
    // The level counter is read as already pointing at the next level: with CurrentLevel at 2,
    // level 1 is reported as won.
    Zorbel::ZRBSDKManager::Instance()->LevelEnd(game->CurrentLevel() - 1, Zorbel::StageResult::StageSucc);
}

void PanelWin::SetLegImg(int pRoleID) {
    // The pictures are loaded as soon as one of the three images exists; the loop below skips
    // those that are missing.
    if (mImgNewLegBar == nullptr && mImgNewLegBG == nullptr && mImgRandom == nullptr) return;
    ResourceManager* cache = ResourceManager::Instance();
    const std::string bar = std::string(ConstStr::PATH_LEG_PROGRESS) + ConstFunc::LegBarNameOfID(pRoleID);
    const std::string bg = std::string(ConstStr::PATH_LEG_PROGRESS) + ConstFunc::LegBgNameOfID(pRoleID);
    auto barSprite = cache->LoadRes<rk::Sprite>(bar);
    auto bgSprite = cache->LoadRes<rk::Sprite>(bg);
    if (barSprite == nullptr || bgSprite == nullptr)
        rk::Log::Errorf("PanelWin: role {} lacks its pictures '{}' / '{}'", pRoleID, bar, bg);
    // The bar and mImgRandom share the bar picture; only mImgNewLegBG gets the background one. The
    // native size is set after the sprite because it follows from the sprite.
    for (const auto& [image, sprite] :
         {std::pair{mImgNewLegBar.Get(), barSprite}, std::pair{mImgNewLegBG.Get(), bgSprite},
          std::pair{mImgRandom.Get(), barSprite}}) {
        if (image == nullptr) continue;
        image->sprite = sprite;
        image->SetNativeSize();
    }
}

void PanelWin::FinalShow() {
    ShowGet(mHasGet);
    if (DelayShow* next = mDSNextBtn.Get()) next->SetDelay(static_cast<float>(ConstInt::BUTTON_DELAY));
}

void PanelWin::ShowGet(bool /*pObtain*/) {
    ShowGetBtn(true);
    screens::SetShown(mGoObtain, true);
    screens::SetShown(mGoSpeedUp, false);
    ShowImage(mImgNewLegBG, false);
    ShowImage(mImgRandom, true);
    screens::SetShown(mGoNewEffect, false);
    Zorbel::ZRBSDKManager::Instance()->LogRewardAdBtnShow(REWARD_POSITION);
}

// Chooses the button by the level to be played next. At 2, after winning level 1, the free button
// and its mark show; at 3 and above the advertisement button shows; below 2 neither does. Passing
// false hides them all.
void PanelWin::ShowGetBtn(bool pShow) {
    const int next = GameManager::Instance()->CurrentLevel();
    ShowButton(mBtnNormalGet, pShow && next == 2);
    screens::SetShown(mGoForceGet, pShow && next == 2);
    ShowButton(mBtnAdGet, pShow && next > 2);
}

void PanelWin::OnClickAdGet() {
    // Two presses in one frame ask once; a refused or failed reward leaves the button as it was, so
    // the player may ask again in a later frame.
    if (!mHasGet || mLeaving || mAdRequestFrame == rk::Time::frameCount()) return;
    mAdRequestFrame = rk::Time::frameCount();
    rk::Ref<PanelWin> self(this);
    // The answer arrives through a callback, so the panel is looked up again through the Ref and
    // the answer is dropped if it is gone.
    Zorbel::ZRBSDKManager::Instance()->ShowRewardAd(Zorbel::ZRBRVPositionName::get_new_shoes, [self](bool s) {
        if (PanelWin* panel = self.Get()) panel->OnGetDress(s);
    });
}

void PanelWin::OnGetDress(bool s) {
    if (s) OnClickNormalGet();
}

void PanelWin::OnClickNormalGet() {
    if (!mHasGet) return;
    // Cleared before the role is handed over, so a second press or a later reward answer finds
    // nothing left to take.
    mHasGet = false;
    ShowGetBtn(false);
    ShowImage(mImgNewLegBG, true);
    ShowImage(mImgRandom, false);
    screens::SetShown(mGoNewEffect, true);
    GameManager::Instance()->GetNewRole(mUnlockedRoleID);
}

void PanelWin::OnClickNextlevel() {
    if (mLeaving) return;
    // Set before the advertisement is requested and not reset by this class, so further presses
    // cannot start a second level load. It also stops new reward requests.
    mLeaving = true;
    rk::Ref<PanelWin> self(this);
    Zorbel::ZRBSDKManager::Instance()->ShowInterstitialAd(Zorbel::ZRBIVAdPositionName::stage_end, [self] {
        if (PanelWin* panel = self.Get()) panel->closeCallback();
    });
}

void PanelWin::closeCallback() {
    GameManager::Instance()->LoadLevel();
}
