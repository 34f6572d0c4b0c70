/*
 * Checks how an on-screen joystick turns a finger's position, or the keyboard axes, into a
 * deflection between -1 and 1. MakeStick builds the touch area, base and knob and runs one frame;
 * Press, Drag and Release then feed one finger and step the engine after each event. Positions are
 * offsets from the canvas centre, where the base starts, so with its radius of 100 an offset of 50
 * means half deflection.
 */
#include "platform/ui/Joystick.h"
#include "platform/ui/UiFixture.h"

namespace {

using uitest::UiFixture;

class JoystickTest : public UiFixture {
protected:
    /// A full-screen touch area with a joystick whose base (radius 100) sits at the screen centre.
    rk::Joystick* MakeStick(rk::JoystickType pType = rk::JoystickType::Fixed) {
        rk::Canvas* canvas = MakeCanvas();
        rk::Image* area = MakeFullGraphic("Area", canvas);
        rk::Joystick* stick = area->gameObject()->AddComponent<rk::Joystick>();
        stick->Type = pType;
        rk::RectTransform* bg =
            MakeRect("Background", area, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 200});
        rk::RectTransform* knob =
            MakeRect("Handle", bg, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {80, 80});
        // Set after AddComponent and before the first frame, so the stick has its parts when that
        // frame runs.
        stick->Background = bg;
        stick->Handle = knob;
        // The first frame has to run before a test looks at the stick; a floating one is expected
        // to have hidden its base by then.
        mEngine->StepFrame();
        return stick;
    }
    void Press(glm::vec2 pFromCentre) {
        // Press, Drag and Release share pointer id 3, so the three count as one finger.
        rk::UIInput::PointerDown(3, ScreenAt(pFromCentre));
        mEngine->StepFrame();
    }
    void Drag(glm::vec2 pFromCentre) {
        rk::UIInput::PointerMove(3, ScreenAt(pFromCentre));
        mEngine->StepFrame();
    }
    void Release() {
        // The finger goes up at the centre, wherever it was dragged. The tests expect a reset to
        // zero, which does not depend on that place.
        rk::UIInput::PointerUp(3, ScreenAt({0, 0}));
        mEngine->StepFrame();
    }
};

TEST_F(JoystickTest, DeflectionDeadZoneAxesAndSnappingShapeTheValues) {
    struct Case {
        const char* Name;
        float DeadZone;
        rk::AxisOptions Axes;
        bool SnapX, SnapY;
        glm::vec2 Pointer;
        glm::vec2 Expected;
    };
    // Values are the offset divided by 100. (300, 400) has length 5 and is cut to length 1, giving
    // (0.6, 0.8). With dead zone 0.2, (10, 10) has length 0.14 and gives zero, while 0.3 stays 0.3
    // and is not rescaled. Snapping turns an axis into -1, 0 or 1: (50, 10) is mostly sideways, so
    // y becomes 0, while (-30, 40) is diagonal enough to keep both.
    const Case cases[] = {
        {"half right", 0.f, rk::AxisOptions::Both, false, false, {50, 0}, {0.5f, 0.f}},
        {"full down", 0.f, rk::AxisOptions::Both, false, false, {0, -100}, {0.f, -1.f}},
        {"beyond the rim is clamped to length 1",
         0.f,
         rk::AxisOptions::Both,
         false,
         false,
         {300, 400},
         {0.6f, 0.8f}},
        {"inside the dead zone", 0.2f, rk::AxisOptions::Both, false, false, {10, 10}, {0.f, 0.f}},
        {"outside the dead zone keeps its size",
         0.2f,
         rk::AxisOptions::Both,
         false,
         false,
         {30, 0},
         {0.3f, 0.f}},
        {"horizontal only", 0.f, rk::AxisOptions::Horizontal, false, false, {50, 50}, {0.5f, 0.f}},
        {"vertical only", 0.f, rk::AxisOptions::Vertical, false, false, {50, -50}, {0.f, -0.5f}},
        {"snapped, mostly sideways", 0.f, rk::AxisOptions::Both, true, true, {50, 10}, {1.f, 0.f}},
        {"snapped, diagonal", 0.f, rk::AxisOptions::Both, true, true, {-30, 40}, {-1.f, 1.f}},
        {"snapped, mostly up", 0.f, rk::AxisOptions::Both, true, true, {5, 60}, {0.f, 1.f}},
        {"snapping one axis only", 0.f, rk::AxisOptions::Both, false, true, {-40, -30}, {-0.4f, -1.f}},
    };
    for (const Case& c : cases) {
        // A new stick for each case, so no option or held finger is left over from the one before.
        rk::Joystick* stick = MakeStick();
        stick->DeadZone = c.DeadZone;
        stick->Axes = c.Axes;
        stick->SnapX = c.SnapX;
        stick->SnapY = c.SnapY;
        Press(c.Pointer);
        EXPECT_TRUE(stick->IsHeld()) << c.Name;
        EXPECT_NEAR(stick->Horizontal(), c.Expected.x, 1e-4f) << c.Name;
        EXPECT_NEAR(stick->Vertical(), c.Expected.y, 1e-4f) << c.Name;
        Release();
        EXPECT_EQ(stick->Direction(), glm::vec2(0.f)) << c.Name;
        // The stick sits on the touch area, so the root is fetched to remove the canvas with
        // everything on it.
        rk::Object::DestroyImmediate(stick->gameObject()->transform()->root()->gameObject());
    }
}

TEST_F(JoystickTest, DraggingMovesTheKnobAndReleasingCentresIt) {
    rk::Joystick* stick = MakeStick();
    stick->HandleRange = 0.5f;
    Press({20, 0});
    // The value follows the finger's present position and does not add up: the x of 20 from the
    // press is gone afterwards.
    Drag({0, 80});
    EXPECT_NEAR(stick->Vertical(), 0.8f, 1e-4f);
    EXPECT_NEAR(stick->Horizontal(), 0.f, 1e-4f);
    // The knob travels half the radius at full deflection.
    EXPECT_NEAR(stick->Handle->anchoredPosition().y, 40.f, 1e-3f);
    Release();
    EXPECT_EQ(stick->Handle->anchoredPosition(), glm::vec2(0.f));
}

TEST_F(JoystickTest, AFloatingBaseAppearsUnderTheFingerAndHidesOnRelease) {
    rk::Joystick* stick = MakeStick(rk::JoystickType::Floating);
    rk::GameObject* bg = stick->Background->gameObject();
    EXPECT_FALSE(bg->activeSelf());
    // Far from the centre, where a fixed base would show full deflection. The floating base moves
    // to the finger, so the value starts at zero.
    Press({-300, -500});
    EXPECT_TRUE(bg->activeSelf());
    EXPECT_NEAR(stick->Horizontal(), 0.f, 1e-4f);
    // Values count from where the finger went down.
    Drag({-300 + 50, -500});
    EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-4f);
    Release();
    EXPECT_FALSE(bg->activeSelf());
}

TEST_F(JoystickTest, TheKeyboardDrivesTheStickWhileNoFingerHoldsIt) {
    rk::Joystick* stick = MakeStick();
    // The axes are read when the stick is asked, so no frame is needed in between.
    rk::UIInput::SetKeyAxis(1.f, 0.f);
    EXPECT_FLOAT_EQ(stick->Horizontal(), 1.f);
    // Two keys at once give a unit diagonal, as the stick's rim does.
    rk::UIInput::SetKeyAxis(-1.f, 1.f);
    // (-1, 1) has length 1.414, and dividing by it gives 0.7071 on each axis.
    EXPECT_NEAR(stick->Horizontal(), -0.70710678f, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), 0.70710678f, 1e-5f);
    // The keys are still at (-1, 1) here, so the values below show that a finger takes precedence
    // over them.
    Press({0, -50});
    EXPECT_NEAR(stick->Horizontal(), 0.f, 1e-5f);
    EXPECT_NEAR(stick->Vertical(), -0.5f, 1e-5f);
    Release();
    // Cleared before the check, because after the release the keys would drive the stick again.
    rk::UIInput::SetKeyAxis(0.f, 0.f);
    EXPECT_EQ(stick->Direction(), glm::vec2(0.f));
}

TEST_F(JoystickTest, DeactivatingTheStickDropsItsInput) {
    rk::Joystick* stick = MakeStick();
    Press({50, 0});
    stick->gameObject()->SetActive(false);
    // Checked without a release or another frame: deactivating has to drop the finger at once.
    EXPECT_FALSE(stick->IsHeld());
    EXPECT_EQ(stick->Direction(), glm::vec2(0.f));
}

} // namespace
