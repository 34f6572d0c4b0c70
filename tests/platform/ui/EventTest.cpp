/*
 * Checks how pointer input finds its way to buttons and click handlers, and how events call their
 * listeners. Clicks are aimed at positions relative to the canvas centre, converted to screen
 * positions, and counted by listeners or handlers. The tests cover which graphic wins a hit, by
 * sibling order, canvas order, raycast flag and mask, then which button or handler reacts. Input
 * given through UIInput directly is followed by an engine step before the outcome is checked.
 */
#include "platform/ui/Button.h"
#include "platform/ui/Mask.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/UiEvent.h"
#include "platform/ui/UiFixture.h"

#include <vector>

namespace {

using uitest::UiFixture;

class EventTest : public UiFixture {
protected:
    /// A button with its own image, counting its clicks into pCount.
    rk::Button* MakeButton(const std::string& pName, rk::Component* pParent, glm::vec2 pPosition,
                           glm::vec2 pSize, int& pCount) {
        // The image gives the button its area: a press lands on the graphic and is handled by the
        // button on the same object.
        rk::Image* image = MakeGraphic(pName, pParent, pPosition, pSize);
        rk::Button* button = image->gameObject()->AddComponent<rk::Button>();
        // The counter is captured by reference, so it has to outlive the button or at least the
        // last click on it.
        button->onClick.AddListener([&pCount] { ++pCount; });
        return button;
    }
};

TEST_F(EventTest, AClickReachesOnlyTheTopmostTarget) {
    rk::Canvas* canvas = MakeCanvas();
    int below = 0, above = 0;
    MakeButton("Below", canvas, {0, 0}, {400, 400}, below);
    // The later sibling draws over the earlier one.
    MakeButton("Above", canvas, {100, 0}, {400, 400}, above);
    // Below spans x -200 to 200 and Above x -100 to 300. The centre lies in both, while -150 lies
    // in Below alone.
    ClickAt(ScreenAt({0, 0}));
    EXPECT_EQ(above, 1);
    EXPECT_EQ(below, 0);
    // Where only the lower button is, it gets the click.
    ClickAt(ScreenAt({-150, 0}));
    EXPECT_EQ(below, 1);
    EXPECT_EQ(above, 1);
    // Outside both, nothing.
    ClickAt(ScreenAt({0, 500}));
    // The total is still 2, so neither counter has moved.
    EXPECT_EQ(below + above, 2);
}

TEST_F(EventTest, WhatCoversATargetDecidesWhetherTheClickGetsThrough) {
    struct Case {
        const char* Name;
        bool CoverRaycastTarget;
        bool CoverActive;
        // Makes the cover a child of the button instead of a sibling drawn after it.
        bool CoverIsChildOfButton;
        int ExpectedClicks;
    };
    const Case cases[] = {
        {"an opaque cover blocks", true, true, false, 0},
        {"a cover that is no raycast target lets through", false, true, false, 1},
        {"an inactive cover lets through", true, false, false, 1},
        // A child's graphic bubbles the press up to the button it belongs to.
        {"a label inside the button clicks the button", true, true, true, 1},
    };
    for (const Case& c : cases) {
        rk::Canvas* canvas = MakeCanvas();
        int clicks = 0;
        rk::Button* button = MakeButton("Button", canvas, {0, 0}, {300, 300}, clicks);
        // The cast gives both branches the common type rk::Component*.
        rk::Component* coverParent = c.CoverIsChildOfButton ? static_cast<rk::Component*>(button) : canvas;
        rk::Image* cover = MakeGraphic("Cover", coverParent, {0, 0}, {200, 200});
        cover->raycastTarget = c.CoverRaycastTarget;
        cover->gameObject()->SetActive(c.CoverActive);
        ClickAt(ScreenAt({0, 0}));
        EXPECT_EQ(clicks, c.ExpectedClicks) << c.Name;
        // Removed at once, so this canvas cannot cover the next case's button. It also has to go
        // before clicks leaves scope, because the listener refers to it.
        rk::Object::DestroyImmediate(canvas->gameObject());
    }
}

TEST_F(EventTest, CanvasSortingOrderDecidesWhichCanvasIsOnTop) {
    // The canvas with the higher order is created first, so creation order alone would put the
    // other one on top.
    rk::Canvas* high = MakeCanvas("High", 5);
    rk::Canvas* low = MakeCanvas("Low", 0);
    int highClicks = 0, lowClicks = 0;
    MakeButton("OnHigh", high, {0, 0}, {200, 200}, highClicks);
    MakeButton("OnLow", low, {0, 0}, {200, 200}, lowClicks);
    ClickAt(ScreenAt({0, 0}));
    EXPECT_EQ(highClicks, 1);
    EXPECT_EQ(lowClicks, 0);
    // Now below the other canvas's 0, so the same click has to change its target: the order is not
    // fixed at creation.
    high->sortingOrder = -1;
    ClickAt(ScreenAt({0, 0}));
    EXPECT_EQ(lowClicks, 1);
}

TEST_F(EventTest, AMaskHidesItsChildrenFromPointersOutsideItsRectangle) {
    rk::Canvas* canvas = MakeCanvas();
    int clicks = 0;
    rk::Image* window = MakeGraphic("Window", canvas, {0, 0}, {100, 100});
    // The window takes no clicks itself, so what is tested is its mask and not its own graphic in
    // the way.
    window->raycastTarget = false;
    window->gameObject()->AddComponent<rk::Mask>();
    MakeButton("Wide", window, {0, 0}, {600, 600}, clicks);
    // The button reaches 300 to each side but the mask only 50, so x 200 is on the button and
    // outside the mask. The point (20, 20) is inside both.
    ClickAt(ScreenAt({200, 0}));
    EXPECT_EQ(clicks, 0) << "outside the mask";
    ClickAt(ScreenAt({20, 20}));
    EXPECT_EQ(clicks, 1) << "inside the mask";
}

TEST_F(EventTest, PressAndReleaseMustMeetOnTheSameEnabledButton) {
    rk::Canvas* canvas = MakeCanvas();
    int left = 0, right = 0;
    rk::Button* leftButton = MakeButton("Left", canvas, {-200, 0}, {200, 200}, left);
    MakeButton("Right", canvas, {200, 0}, {200, 200}, right);
    // Down on one button, up on the other: neither clicks.
    rk::UIInput::PointerDown(0, ScreenAt({-200, 0}));
    // The press is processed in a frame of its own, so the pressed state can be seen before the
    // release comes.
    mEngine->StepFrame();
    EXPECT_TRUE(leftButton->isPressed());
    rk::UIInput::PointerUp(0, ScreenAt({200, 0}));
    mEngine->StepFrame();
    EXPECT_FALSE(leftButton->isPressed());
    EXPECT_EQ(left + right, 0);
    // A button that is not interactable ignores clicks and Press.
    leftButton->SetInteractable(false);
    ClickAt(ScreenAt({-200, 0}));
    // Press reports whether it clicked. On a button that is not interactable it returns false and
    // calls no listener.
    EXPECT_FALSE(leftButton->Press());
    EXPECT_EQ(left, 0);
    leftButton->SetInteractable(true);
    // Runs the listeners directly, without a pointer or a frame, so the count is up on the next
    // line.
    EXPECT_TRUE(leftButton->Press());
    EXPECT_EQ(left, 1);
    // A disabled button component no longer handles the click, and nothing else does.
    leftButton->SetEnabled(false);
    ClickAt(ScreenAt({-200, 0}));
    EXPECT_EQ(left, 1);
}

TEST_F(EventTest, WithMultiTouchOffOnlyTheFirstFingerCounts) {
    for (bool multiTouch : {true, false}) {
        rk::Device::SetMultiTouchEnabled(multiTouch);
        rk::Canvas* canvas = MakeCanvas();
        int a = 0, b = 0;
        MakeButton("A", canvas, {-200, 0}, {200, 200}, a);
        MakeButton("B", canvas, {200, 0}, {200, 200}, b);
        // The second finger goes down and up while the first is still held, and all four events
        // are given before one step. With multi-touch off, the second finger's whole click is
        // dropped and the first one still counts.
        rk::UIInput::PointerDown(1, ScreenAt({-200, 0}));
        rk::UIInput::PointerDown(2, ScreenAt({200, 0}));
        rk::UIInput::PointerUp(2, ScreenAt({200, 0}));
        rk::UIInput::PointerUp(1, ScreenAt({-200, 0}));
        mEngine->StepFrame();
        EXPECT_EQ(a, 1) << multiTouch;
        EXPECT_EQ(b, multiTouch ? 1 : 0) << multiTouch;
        rk::Object::DestroyImmediate(canvas->gameObject());
    }
}

/// Counts its clicks; optionally destroys itself at once in the first one.
class ClickCounter : public rk::Behaviour, public rk::IPointerClickHandler {
public:
    // Static, so that the count survives a handler that destroys itself. It is shared by all
    // instances, and a test has to reset it before use.
    static int& Clicks() {
        static int sClicks = 0;
        return sClicks;
    }
    bool QuitOnClick = false;
    void OnPointerClick(const rk::PointerEventData&) override {
        ++Clicks();
        // Comes last, after the count: the object is gone once this returns, and no member may be
        // touched any more.
        if (QuitOnClick) rk::Object::DestroyImmediate(this);
    }
};

TEST_F(EventTest, AHandlerDestroyingItselfDoesNotHideTheNextOneFromTheClick) {
    rk::Canvas* canvas = MakeCanvas();
    rk::GameObject* target = MakeGraphic("Target", canvas, {0, 0}, {200, 200})->gameObject();
    ClickCounter::Clicks() = 0;
    // The handler that destroys itself is added first, so its removal happens while the second one
    // is still waiting for the same click.
    target->AddComponent<ClickCounter>()->QuitOnClick = true;
    target->AddComponent<ClickCounter>();
    ClickAt(ScreenAt({0, 0}));
    EXPECT_EQ(ClickCounter::Clicks(), 2) << "both handlers hear the click";
    EXPECT_EQ(target->GetComponents<ClickCounter>().size(), 1u);
    ClickAt(ScreenAt({0, 0}));
    // Two from the first click plus one from the handler that is left.
    EXPECT_EQ(ClickCounter::Clicks(), 3);
}

TEST_F(EventTest, ListenersMayUnbindThemselvesWhileTheEventIsRaised) {
    rk::UiEvent<int> event;
    std::vector<std::string> calls;
    // Declared before the listener, which captures it by reference. The id is known only after
    // AddListener returns, and the listener reads it later, during Invoke.
    int selfId = 0;
    selfId = event.AddListener([&](int v) {
        calls.push_back("once " + std::to_string(v));
        event.RemoveListener(selfId);
    });
    event.AddListener([&](int v) {
        calls.push_back("always " + std::to_string(v));
        // Added while raising: runs from the next call on.
        if (v == 1) event.AddListener([&](int w) { calls.push_back("late " + std::to_string(w)); });
    });
    // The first call runs "once", which removes itself, then "always", which adds "late". The
    // second call runs "always" and "late", so two listeners remain.
    event.Invoke(1);
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"once 1", "always 1", "always 2", "late 2"}));
    EXPECT_EQ(event.ListenerCount(), 2);
    event.RemoveAllListeners();
    event.Invoke(3);
    // Still the four entries from before, so the third call reached nobody.
    EXPECT_EQ(calls.size(), 4u);
}

} // namespace
