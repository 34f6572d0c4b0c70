/*
 * Describes the screens' enums and components to the type registry in one pass. Each entry ties a
 * string name to a C++ type, and the chained calls add its base, fields, events and methods by
 * member pointer. The compiler checks the pointers but not the strings, so renaming a member
 * leaves its registered name as it was until the string is changed too. Members left out here are
 * the ones the code sets or calls itself, such as the state a panel works out on opening.
 */
#include "screens/ScreensTypes.h"

#include "platform/assets/TypeRegistry.h"
#include "screens/BasePanel.h"
#include "screens/BossWanted.h"
#include "screens/Hole.h"
#include "screens/HoleImage.h"
#include "screens/InputCell.h"
#include "screens/LangImage.h"
#include "screens/LangText.h"
#include "screens/LevelSpot.h"
#include "screens/PanelDebug.h"
#include "screens/PanelGame.h"
#include "screens/PanelLose.h"
#include "screens/PanelMain.h"
#include "screens/PanelSettings.h"
#include "screens/PanelWin.h"
#include "screens/ToggleCell.h"
#include "screens/UIManager.h"
#include "screens/UIToggleSwap.h"
#include "screens/ValueCell.h"
#include "screens/XAdaptor.h"

void RegisterScreensTypes() {
    auto& registry = rk::TypeRegistry::Instance();
    // These names serve the key fields of ValueCell and ToggleCell below. The lists are written
    // out by hand, so a new enumerator needs its own pair here.
    registry.Enum<ValueKey>("ValueKey", {{"MoveSpeed", ValueKey::MoveSpeed}});
    registry.Enum<ToggleKey>("ToggleKey",
                             {{"LockEnemy", ToggleKey::LockEnemy}, {"BulletTime", ToggleKey::BulletTime}});

    // Nothing to fill in: the manager looks up its panels, joystick and camera at run time.
    registry.Component<UIManager>("UIManager");
    // Open and Close are registered once here; the panels below refer to this type through Base
    // instead of repeating them.
    registry.Component<BasePanel>("BasePanel")
        .Method("Open", &BasePanel::Open)
        .Method("Close", &BasePanel::Close);
    registry.Component<BossWanted>("BossWanted")
        .Field("mAnimator", &BossWanted::mAnimator)
        .Field("mImgBossIcon", &BossWanted::mImgBossIcon)
        .Field("mGoTakenSign", &BossWanted::mGoTakenSign)
        .Method("TakeDown", &BossWanted::TakeDown);
    registry.Component<LevelSpot>("LevelSpot")
        .Field("mDTCurrent", &LevelSpot::mDTCurrent)
        .Field("mGoPassedSign", &LevelSpot::mGoPassedSign)
        .Field("mGoNormalSpot", &LevelSpot::mGoNormalSpot)
        .Field("mGoBossSpot", &LevelSpot::mGoBossSpot)
        .Field("mBoss", &LevelSpot::mBoss);
    // CurrentBoss and the list of spots are left out because they are filled at run time. Only the
    // two click handlers are listed, while InitLevel and RefreshRole are for calls from code.
    registry.Component<PanelMain>("PanelMain")
        .Base<BasePanel>()
        .Field("mTxtLevel", &PanelMain::mTxtLevel)
        .Field("mTxtRoleIndex", &PanelMain::mTxtRoleIndex)
        .Field("mImgLegIcon", &PanelMain::mImgLegIcon)
        .Field("mBtnChangeSkin", &PanelMain::mBtnChangeSkin)
        .Field("mConSpots", &PanelMain::mConSpots)
        .Method("OnClickSettings", &PanelMain::OnClickSettings)
        .Method("OnClickChangeSkin", &PanelMain::OnClickChangeSkin);
    registry.Component<PanelGame>("PanelGame")
        .Base<BasePanel>()
        .Field("mGoHitMask", &PanelGame::mGoHitMask)
        .Field("mGoEnemyCount", &PanelGame::mGoEnemyCount)
        .Field("mGoToNextRoom", &PanelGame::mGoToNextRoom)
        .Field("mGoBTIndicator", &PanelGame::mGoBTIndicator)
        .Field("mGoTap", &PanelGame::mGoTap)
        .Field("mBtnDebug", &PanelGame::mBtnDebug)
        .Field("mTxtEnemyCount", &PanelGame::mTxtEnemyCount)
        .Field("mImgBTBar", &PanelGame::mImgBTBar)
        .Field("mRectBoss", &PanelGame::mRectBoss);
    // mUnlockedRoleID and mHasGet are public but not registered, since OnOpen works them out.
    // OnGetDress and closeCallback are also left out: they are reached from the advertisement
    // callbacks, not from a button.
    registry.Component<PanelWin>("PanelWin")
        .Base<BasePanel>()
        .Field("mImgNewLegBG", &PanelWin::mImgNewLegBG)
        .Field("mImgNewLegBar", &PanelWin::mImgNewLegBar)
        .Field("mImgRandom", &PanelWin::mImgRandom)
        .Field("mTxtPercent", &PanelWin::mTxtPercent)
        .Field("mGoObtain", &PanelWin::mGoObtain)
        .Field("mGoSpeedUp", &PanelWin::mGoSpeedUp)
        .Field("mGoNewEffect", &PanelWin::mGoNewEffect)
        .Field("mGoForceGet", &PanelWin::mGoForceGet)
        .Field("mBtnNormalGet", &PanelWin::mBtnNormalGet)
        .Field("mBtnAdGet", &PanelWin::mBtnAdGet)
        .Field("mDSNextBtn", &PanelWin::mDSNextBtn)
        .Method("OnClickNormalGet", &PanelWin::OnClickNormalGet)
        .Method("OnClickAdGet", &PanelWin::OnClickAdGet)
        .Method("OnClickNextlevel", &PanelWin::OnClickNextlevel);
    registry.Component<PanelLose>("PanelLose")
        .Base<BasePanel>()
        .Field("mDSNoBtn", &PanelLose::mDSNoBtn)
        .Method("OnCLickReborn", &PanelLose::OnCLickReborn)
        .Method("OnClickNo", &PanelLose::OnClickNo);
    // UIToggleSwap::Awake already subscribes OnClick to the button on its own object. Binding the
    // same click to this method as well would flip the switch twice, for example off to on and
    // back to off, and raise OnSwitch both times.
    registry.Component<UIToggleSwap>("UIToggleSwap")
        .Field("mSignOn", &UIToggleSwap::mSignOn)
        .Field("mSignOff", &UIToggleSwap::mSignOff)
        .Event("OnSwitch", &UIToggleSwap::OnSwitch)
        .Method("OnClick", &UIToggleSwap::OnClick);
    // OnToggleSound and OnToggleVibrate are not listed because OnOpen subscribes them in code; a
    // second binding would store each change twice.
    registry.Component<PanelSettings>("PanelSettings")
        .Base<BasePanel>()
        .Field("mTglSound", &PanelSettings::mTglSound)
        .Field("mTglVibrate", &PanelSettings::mTglVibrate)
        .Method("OnClickPrivacy", &PanelSettings::OnClickPrivacy)
        .Method("OnClickClose", &PanelSettings::OnClickClose);
    // Each row is set up by its own key, range and default; without other values the class starts
    // with the range 0 to 1 and a default of 0. Init and SetValue stay out, as does the listener
    // id that keeps Init from subscribing twice.
    registry.Component<ValueCell>("ValueCell")
        .Field("valueBar", &ValueCell::valueBar)
        .Field("valueText", &ValueCell::valueText)
        .Field("key", &ValueCell::key)
        .Field("defaultVal", &ValueCell::defaultVal)
        .Field("min", &ValueCell::min)
        .Field("max", &ValueCell::max)
        .Method("SetDefault", &ValueCell::SetDefault);
    // The key is the only setting: the check box itself is fetched from the same object in Start.
    registry.Component<ToggleCell>("ToggleCell").Field("myToggleKey", &ToggleCell::myToggleKey);
    registry.Component<InputCell>("InputCell")
        .Field("mInput", &InputCell::mInput)
        .Method("OnClickDone", &InputCell::OnClickDone);
    registry.Component<PanelDebug>("PanelDebug")
        .Base<BasePanel>()
        .Field("ValueRoot", &PanelDebug::ValueRoot)
        .Field("mRoleInput", &PanelDebug::mRoleInput)
        .Field("mLevelInput", &PanelDebug::mLevelInput)
        .Method("SetDefault", &PanelDebug::SetDefault)
        .Method("ClearPrefs", &PanelDebug::ClearPrefs)
        .Method("Restart", &PanelDebug::Restart)
        .Method("GetAllRoles", &PanelDebug::GetAllRoles)
        .Method("ChooseRole", &PanelDebug::ChooseRole)
        .Method("ChooseLevel", &PanelDebug::ChooseLevel)
        .Method("OnClickClose", &PanelDebug::OnClickClose);
    // Only the inset is configurable; the rectangle is taken from the component's own object in
    // Awake.
    registry.Component<XAdaptor>("XAdaptor").Field("OffsetY", &XAdaptor::OffsetY);
    // Hole and HoleImage name platform components as their bases, and this function does not
    // register those itself.
    registry.Component<Hole>("Hole").Base<rk::Mask>();
    registry.Component<HoleImage>("HoleImage").Base<rk::Image>();
    registry.Component<LangText>("LangText").Field("Key", &LangText::Key);
    registry.Component<LangImage>("LangImage").Field("mSpriteLang", &LangImage::mSpriteLang);
}
