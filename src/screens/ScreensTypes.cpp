#include "screens/ScreensTypes.h"

#include "platform/assets/TypeRegistry.h"
#include "screens/BasePanel.h"
#include "screens/BossWanted.h"
#include "screens/Hole.h"
#include "screens/HoleImage.h"
#include "screens/LangImage.h"
#include "screens/LangText.h"
#include "screens/PanelGame.h"
#include "screens/PanelLose.h"
#include "screens/PanelMain.h"
#include "screens/PanelWin.h"
#include "screens/UIManager.h"
#include "screens/XAdaptor.h"

void RegisterScreensTypes() {
    auto& registry = rk::TypeRegistry::Instance();
    registry.Component<UIManager>("UIManager");
    registry.Component<BasePanel>("BasePanel");
    registry.Component<PanelMain>("PanelMain").Base<BasePanel>();
    registry.Component<PanelGame>("PanelGame").Base<BasePanel>();
    registry.Component<PanelWin>("PanelWin").Base<BasePanel>();
    registry.Component<PanelLose>("PanelLose").Base<BasePanel>();
    registry.Component<BossWanted>("BossWanted");
    registry.Component<XAdaptor>("XAdaptor").Field("OffsetY", &XAdaptor::OffsetY);
    registry.Component<Hole>("Hole").Base<rk::Mask>();
    registry.Component<HoleImage>("HoleImage").Base<rk::Image>();
    registry.Component<LangText>("LangText").Field("Key", &LangText::Key);
    registry.Component<LangImage>("LangImage").Field("mSpriteLang", &LangImage::mSpriteLang);
}
