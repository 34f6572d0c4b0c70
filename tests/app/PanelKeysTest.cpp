#include "app/PanelKeys.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiFixture.h"
#include "screens/BasePanel.h"
#include "screens/UIManager.h"

namespace {

/// A UI manager with two panels; the second one, drawn later, lies on top when open.
class PanelKeysTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        rk::Canvas* canvas = MakeCanvas();
        canvas->gameObject()->AddComponent<UIManager>();
        mLower = MakePanel(canvas, "PanelMain");
        mUpper = MakePanel(canvas, "PanelSettings");
        mLowerPlay = MakeButton(mLower, "BtnPlay");
        mUpperOk = MakeButton(mUpper, "BtnOk");
        mUpperClose = MakeButton(mUpper, "BtnClose");
        mEngine->StepFrame();
    }

    BasePanel* MakePanel(rk::Component* pParent, const char* pName) {
        rk::RectTransform* rt = MakeRect(pName, pParent, glm::vec2(0.f), glm::vec2(1.f), glm::vec2(0.5f),
                                         glm::vec2(0.f), glm::vec2(0.f));
        return rt->gameObject()->AddComponent<BasePanel>();
    }
    rk::Button* MakeButton(rk::Component* pPanel, const char* pName) {
        rk::Image* image = MakeGraphic(pName, pPanel, {0.f, 0.f}, {100.f, 100.f});
        rk::Button* button = image->gameObject()->AddComponent<rk::Button>();
        button->onClick.AddListener([this, button] { mPressed.push_back(button); });
        return button;
    }

    BasePanel* mLower = nullptr;
    BasePanel* mUpper = nullptr;
    rk::Button* mLowerPlay = nullptr;
    rk::Button* mUpperOk = nullptr;
    rk::Button* mUpperClose = nullptr;
    std::vector<rk::Button*> mPressed;
};

TEST_F(PanelKeysTest, KeysPressTheButtonsOfTheTopOpenPanel) {
    // Both open: the later one is on top; its first button is the default, "Close…" is the way back.
    EXPECT_TRUE(PressDefaultButton());
    EXPECT_TRUE(PressBackButton());
    ASSERT_EQ(mPressed.size(), 2u);
    EXPECT_EQ(mPressed[0], mUpperOk);
    EXPECT_EQ(mPressed[1], mUpperClose);

    // With it closed, the panel below takes the keys; it has nothing to go back with.
    mUpper->Close();
    mPressed.clear();
    EXPECT_TRUE(PressDefaultButton());
    EXPECT_FALSE(PressBackButton());
    ASSERT_EQ(mPressed.size(), 1u);
    EXPECT_EQ(mPressed[0], mLowerPlay);

    // A button that cannot be pressed is passed over.
    mLowerPlay->SetInteractable(false);
    EXPECT_FALSE(PressDefaultButton());
}

} // namespace
