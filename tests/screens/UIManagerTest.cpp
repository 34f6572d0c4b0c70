/*
 * Checks how the UI manager finds panels by type, counts the open layers and hands out its camera
 * and joystick. The fixture puts the manager on a canvas root and then hangs an inactive probe
 * panel and an active second panel below it. The probe writes down its open and close hooks, and
 * the tests compare that list with the manager's count. The count belongs to the manager, so a
 * panel closed directly leaves it unchanged until it is reduced by hand.
 */
#include "screens/UIManager.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/UiFixture.h"
#include "screens/BasePanel.h"

#include <string>
#include <vector>

namespace {

/// Records its hooks, calling the base first as every panel does.
class PanelProbe : public BasePanel {
public:
    std::vector<std::string> Calls;
    void OnOpen() override {
        BasePanel::OnOpen();
        // The state is read after the base hook, so "open:active" shows that the object was
        // already switched on at that point.
        Calls.push_back(gameObject()->activeSelf() ? "open:active" : "open:inactive");
    }
    void OnClose() override {
        BasePanel::OnClose();
        Calls.push_back(gameObject()->activeSelf() ? "close:active" : "close:inactive");
    }
};
class OtherPanel : public BasePanel {};
// Absent from the fixture's tree, so a lookup of this type has to fail.
class AbsentPanel : public BasePanel {};

class UIManagerTest : public uitest::UiFixture {
protected:
    // The panels are added after the manager, so it cannot have found them when it was created; a
    // lookup has to search the tree later.
    UIManagerTest() {
        rk::Canvas* canvas = MakeCanvas("UIRoot");
        mRoot = canvas->gameObject();
        mCamera = rk::GameObject::Create("UICamera")->AddComponent<rk::Camera>();
        canvas->worldCamera = mCamera;
        mManager = mRoot->AddComponent<UIManager>();
        rk::GameObject* panels =
            MakeRect("Panels", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})->gameObject();
        rk::GameObject* main = MakeRect("PanelMain", panels->transform()->GetComponent<rk::RectTransform>(),
                                        {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
                                   ->gameObject();
        mPanel = main->AddComponent<PanelProbe>();
        // Left inactive so that a search limited to active objects would miss it.
        main->SetActive(false);
        rk::GameObject* other = rk::GameObject::Create("Other");
        other->transform()->SetParent(panels->transform(), false);
        mOther = other->AddComponent<OtherPanel>();
    }

    rk::GameObject* mRoot = nullptr;
    UIManager* mManager = nullptr;
    PanelProbe* mPanel = nullptr;
    OtherPanel* mOther = nullptr;
    rk::Camera* mCamera = nullptr;
};

TEST_F(UIManagerTest, PanelsAreFoundByTypeAmongInactiveDescendantsAndRemembered) {
    EXPECT_EQ(UIManager::Instance(), mManager);
    EXPECT_EQ(mManager->GetUI<PanelProbe>(), mPanel);
    EXPECT_EQ(mManager->GetUI<OtherPanel>(), mOther);
    // A panel added later under another type's name is not picked up: the first answer stays.
    EXPECT_EQ(mManager->GetUI<AbsentPanel>(), nullptr);
    rk::GameObject* late = rk::GameObject::Create("Late");
    late->transform()->SetParent(mRoot->transform(), false);
    late->AddComponent<AbsentPanel>();
    EXPECT_EQ(mManager->GetUI<AbsentPanel>(), nullptr);
}

TEST_F(UIManagerTest, OpeningCountsLayersAndRerunsTheOpenHook) {
    EXPECT_FALSE(mManager->IsUICovered());
    EXPECT_EQ(mManager->OpenUI<PanelProbe>(), mPanel);
    EXPECT_TRUE(mPanel->IsOpened());
    // A second open without a close between raises the count to 2, and the two closes below bring
    // it to 1 and then 0.
    mManager->OpenUI<PanelProbe>();
    EXPECT_EQ(mManager->CloseUI<PanelProbe>(), mPanel);
    EXPECT_FALSE(mPanel->IsOpened());
    EXPECT_TRUE(mManager->IsUICovered()) << "opened twice, closed once";
    mManager->CloseUI<PanelProbe>();
    EXPECT_FALSE(mManager->IsUICovered());
    // The hook runs again on a panel that is already open, so two opens and two closes leave four
    // entries.
    EXPECT_EQ(mPanel->Calls,
              (std::vector<std::string>{"open:active", "open:active", "close:inactive", "close:inactive"}));
    // A panel's own Close does not go through the count.
    mManager->OpenUI<PanelProbe>();
    // The open above made the count 1. Closing the panel directly leaves it at 1, and
    // ReduceUILayer then takes it to 0.
    mPanel->Close();
    EXPECT_TRUE(mManager->IsUICovered());
    mManager->ReduceUILayer();
    EXPECT_FALSE(mManager->IsUICovered());
}

TEST_F(UIManagerTest, IsOpenedFollowsThePanelsOwnFlagNotItsParents) {
    mPanel->Open();
    // Switching off the parent leaves the panel's own flag set, so it still counts as opened
    // although it is no longer shown.
    mPanel->transform()->parent()->gameObject()->SetActive(false);
    EXPECT_TRUE(mPanel->IsOpened());
    EXPECT_FALSE(mPanel->gameObject()->activeInHierarchy());
}

TEST_F(UIManagerTest, AMissingPanelIsReportedAndNothingIsCounted) {
    rk::LogCapture log;
    EXPECT_EQ(mManager->OpenUI<AbsentPanel>(), nullptr);
    EXPECT_EQ(mManager->CloseUI<AbsentPanel>(), nullptr);
    EXPECT_FALSE(mManager->IsUICovered());
    EXPECT_EQ(mManager->UILayerCount(), 0);
    // One line naming the type for the failed open and one for the failed close.
    EXPECT_EQ(log.Count("AbsentPanel"), 2);
}

TEST_F(UIManagerTest, TheCameraAndTheFirstActiveJoystickAreHandedOut) {
    EXPECT_EQ(mManager->UICamera(), mCamera);
    // This null is not remembered, unlike a panel lookup: the same call finds the stick added
    // below.
    EXPECT_EQ(mManager->GetJoyStick(), nullptr);
    rk::GameObject* hidden = rk::GameObject::Create("HiddenStick");
    hidden->transform()->SetParent(mRoot->transform(), false);
    hidden->AddComponent<rk::Joystick>();
    // The hidden stick was added first, so the manager must skip inactive objects to return the
    // other one.
    hidden->SetActive(false);
    rk::GameObject* shown = rk::GameObject::Create("Stick");
    shown->transform()->SetParent(mRoot->transform(), false);
    rk::Joystick* stick = shown->AddComponent<rk::Joystick>();
    EXPECT_EQ(mManager->GetJoyStick(), stick);
}

TEST_F(UIManagerTest, ASecondManagerRemovesItself) {
    rk::GameObject* copy = rk::GameObject::Create("UIRoot2");
    copy->AddComponent<UIManager>();
    EXPECT_EQ(UIManager::Instance(), mManager);
    // A frame runs before the check, which leaves room for a removal that takes effect at the end
    // of the frame.
    mEngine->StepFrame();
    EXPECT_EQ(rk::GameObject::Find("UIRoot2"), nullptr);
}

} // namespace
