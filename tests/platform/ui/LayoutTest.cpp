/*
 * Checks where rectangles end up on the screen, given their anchors, pivot, position and size,
 * their parents and the canvas scale. Most tests build rectangles on a canvas and compare their
 * world corners with positions worked out by hand, with the origin at the lower left and y
 * pointing up. Corners are right as soon as a property has been set, without a frame, while the
 * last test steps the engine to see the positions written into the transforms.
 */
#include "platform/ui/UiFixture.h"

#include <glm/gtc/quaternion.hpp>

namespace {

using uitest::UiFixture;

// Compares the four corners with a lower-left and an upper-right point. Corners run clockwise from
// the lower left: 0 lower left, 1 upper left, 2 upper right, 3 lower right. This fits upright
// rectangles only, so the rotation test reads its corners itself.
void ExpectCorners(const rk::RectTransform* pRect, glm::vec2 pLow, glm::vec2 pHigh,
                   const std::string& pWhat) {
    glm::vec3 corners[4];
    pRect->GetWorldCorners(corners);
    constexpr float EPS = 1e-3f;
    EXPECT_NEAR(corners[0].x, pLow.x, EPS) << pWhat;
    EXPECT_NEAR(corners[0].y, pLow.y, EPS) << pWhat;
    EXPECT_NEAR(corners[2].x, pHigh.x, EPS) << pWhat;
    EXPECT_NEAR(corners[2].y, pHigh.y, EPS) << pWhat;
    // Upper-left and lower-right complete the rectangle.
    EXPECT_NEAR(corners[1].x, pLow.x, EPS) << pWhat;
    EXPECT_NEAR(corners[1].y, pHigh.y, EPS) << pWhat;
    EXPECT_NEAR(corners[3].x, pHigh.x, EPS) << pWhat;
    EXPECT_NEAR(corners[3].y, pLow.y, EPS) << pWhat;
}

class LayoutTest : public UiFixture {};

TEST_F(LayoutTest, AnchorsPivotsAndOffsetsPlaceTheRectangleInItsParent) {
    struct Case {
        const char* Name;
        // Size is added to the span between the anchors. With equal anchors it is the plain size;
        // with stretched ones it is the difference from the parent, so a negative size leaves a
        // margin.
        glm::vec2 AnchorMin, AnchorMax, Pivot, Position, Size;
        glm::vec2 Low, High;
    };
    // Parent: the 1080 x 1920 canvas.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {490, 935}, {590, 985}},
        {"centred, moved",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {10, -20},
         {100, 50},
         {500, 915},
         {600, 965}},
        {"lower-left pivot at lower-left anchor",
         {0, 0},
         {0, 0},
         {0, 0},
         {0, 0},
         {200, 100},
         {0, 0},
         {200, 100}},
        {"top-right anchor, top-right pivot",
         {1, 1},
         {1, 1},
         {1, 1},
         {-10, -10},
         {100, 100},
         {970, 1810},
         {1070, 1910}},
        {"top edge, pivot at the top",
         {0.5f, 1},
         {0.5f, 1},
         {0.5f, 1},
         {0, 0},
         {300, 80},
         {390, 1840},
         {690, 1920}},
        {"stretched full screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0}, {1080, 1920}},
        {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -60}, {20, 30}, {1060, 1890}},
        {"stretched width, fixed height at the bottom",
         {0, 0},
         {1, 0},
         {0.5f, 0},
         {0, 10},
         {0, 120},
         {0, 10},
         {1080, 130}},
        {"pivot off centre",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.25f, 0.75f},
         {0, 0},
         {100, 100},
         {515, 885},
         {615, 985}},
    };
    rk::Canvas* canvas = MakeCanvas();
    for (const Case& c : cases) {
        // With the margin case, the width is 1080 - 40 = 1040 around x 540, so it runs from 20 to
        // 1060. With the pivot at (0.25, 0.75), a 100 x 100 box puts that point on (540, 960), so
        // its lower left is at 540 - 25 = 515 and 960 - 75 = 885.
        rk::RectTransform* rt =
            MakeRect(c.Name, canvas, c.AnchorMin, c.AnchorMax, c.Pivot, c.Position, c.Size);
        ExpectCorners(rt, c.Low, c.High, c.Name);
    }
}

TEST_F(LayoutTest, OffsetsMoveOneEdgeAndKeepTheOther) {
    rk::Canvas* canvas = MakeCanvas();
    // A top bar stretched across the screen, 200 high, its top on the screen's top.
    rk::RectTransform* bar = MakeRect("Bar", canvas, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 200});
    // offsetMax is the upper-right corner measured from the upper anchor, offsetMin the lower-left
    // corner from the lower anchor. Both anchors are on the top edge here, so a bar 200 high has
    // its bottom at -200.
    EXPECT_EQ(bar->offsetMax(), glm::vec2(0.f, 0.f));
    EXPECT_EQ(bar->offsetMin(), glm::vec2(0.f, -200.f));
    // The top goes to 1920 - 65 = 1855. The bottom has to stay at 1720, so the height shrinks to
    // 135 and the position is adjusted with it.
    bar->SetOffsetMax({bar->offsetMax().x, -65.f});
    ExpectCorners(bar, {0, 1720}, {1080, 1855}, "top edge moved down, bottom edge kept");
    bar->SetOffsetMin({30.f, bar->offsetMin().y});
    ExpectCorners(bar, {30, 1720}, {1080, 1855}, "left edge moved right");
}

TEST_F(LayoutTest, NestedRectanglesFollowParentAnchorsScaleAndRotation) {
    rk::Canvas* canvas = MakeCanvas();
    // Covers (100, 200) to (500, 500), with its pivot at the lower left. Scale and rotation below
    // turn about that point.
    rk::RectTransform* panel = MakeRect("Panel", canvas, {0, 0}, {0, 0}, {0, 0}, {100, 200}, {400, 300});
    rk::RectTransform* child = MakeRect("Child", panel, {1, 1}, {1, 1}, {1, 1}, {0, 0}, {50, 50});
    ExpectCorners(child, {450, 450}, {500, 500}, "child in the parent's top-right corner");
    panel->transform()->SetLocalScale({2.f, 2.f, 1.f});
    // Measured from the panel's pivot the child spans (350, 250) to (400, 300). Doubled and added
    // to (100, 200), this gives (800, 700) to (900, 800).
    ExpectCorners(child, {800, 700}, {900, 800}, "parent scaled about its pivot");
    // Back to 1, so the rotation is checked without the scale.
    panel->transform()->SetLocalScale({1.f, 1.f, 1.f});
    panel->transform()->SetLocalRotation(glm::angleAxis(glm::radians(90.f), glm::vec3(0, 0, 1)));
    glm::vec3 corners[4];
    child->GetWorldCorners(corners);
    // A quarter turn counter-clockwise maps the parent's (400, 300) corner to (-300, 400) from its pivot.
    EXPECT_NEAR(corners[2].x, 100.f - 300.f, 1e-3f);
    EXPECT_NEAR(corners[2].y, 200.f + 400.f, 1e-3f);
}

TEST_F(LayoutTest, TheCanvasScalesTheReferenceLayoutToTheScreen) {
    struct Case {
        glm::ivec2 Screen;
        // 0 follows the screen's width, 1 its height, and values in between blend the two.
        float Match;
        float Scale;
    };
    const Case cases[] = {
        {{1080, 1920}, 0.f, 1.f},
        {{540, 960}, 0.f, 0.5f},
        {{2160, 3840}, 1.f, 2.f},
        {{1080, 2340}, 0.f, 1.f},
        {{1080, 2340}, 1.f, 2340.f / 1920.f},
        // Half way between width and height blends the two logarithmically.
        {{1080, 3840}, 0.5f, 1.41421356f},
    };
    for (const Case& c : cases) {
        // Set before the canvas is made, so the canvas is created for this screen.
        rk::Device::SetScreenSize(c.Screen);
        rk::Canvas* canvas = MakeCanvas();
        canvas->GetComponent<rk::CanvasScaler>()->matchWidthOrHeight = c.Match;
        // In the blended case the width ratio is 1 and the height ratio 2. Halfway between their
        // logarithms is the square root of 2, about 1.414, where a plain average would give 1.5.
        EXPECT_NEAR(canvas->scaleFactor(), c.Scale, 1e-4f) << c.Screen.x << "x" << c.Screen.y;
        rk::RectTransform* full = MakeRect("Full", canvas, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
        // The canvas fills the screen at any scale, even where the aspect differs from the
        // reference; its size in reference units changes instead.
        ExpectCorners(full, {0, 0}, glm::vec2(c.Screen), "the canvas fills the screen");
        rk::RectTransform* box = MakeRect("Box", canvas, {0, 0}, {0, 0}, {0, 0}, {100, 100}, {100, 100});
        // At scale 0.5 the box from 100 to 200 covers 50 to 100 on the screen: both position and
        // size are scaled.
        ExpectCorners(box, glm::vec2(100.f * c.Scale), glm::vec2(200.f * c.Scale), "reference units scale");
        rk::Object::DestroyImmediate(canvas->gameObject());
    }
}

TEST_F(LayoutTest, ReparentingKeepsThePivotOnScreen) {
    rk::Canvas* canvas = MakeCanvas();
    // The two parents differ in anchor, pivot and size, so keeping the old local values would
    // visibly move the poster.
    rk::RectTransform* from = MakeRect("From", canvas, {0, 1}, {0, 1}, {0, 1}, {40, -40}, {300, 300});
    rk::RectTransform* to = MakeRect("To", canvas, {1, 0}, {1, 0}, {1, 0}, {-100, 100}, {200, 200});
    rk::RectTransform* poster =
        MakeRect("Poster", from, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {80, 60});
    glm::vec3 before[4];
    poster->GetWorldCorners(before);
    // With true the poster stays where it is on the screen, and its anchored position is worked
    // out anew for the new parent.
    poster->SetParent(to, true);
    EXPECT_EQ(poster->transform()->parent(), to->transform());
    glm::vec3 after[4];
    poster->GetWorldCorners(after);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(after[i].x, before[i].x, 1e-3f);
        EXPECT_NEAR(after[i].y, before[i].y, 1e-3f);
    }
    // Gliding the anchored position to zero ends on the new parent's centre.
    poster->SetAnchoredPosition({0.f, 0.f});
    // The new parent covers (780, 100) to (980, 300), so its centre is (880, 200). The 80 x 60
    // poster reaches 40 and 30 to each side of it.
    ExpectCorners(poster, {840, 170}, {920, 230}, "at the new anchor");
    // Without keeping the world position the local values stay.
    poster->SetAnchoredPosition({5.f, 5.f});
    poster->SetParent(from, false);
    // The numbers are the same but now count from the other parent's centre, so the poster does
    // move on the screen.
    EXPECT_EQ(poster->anchoredPosition(), glm::vec2(5.f, 5.f));
}

TEST_F(LayoutTest, TheLayoutPassWritesScreenPositionsIntoTransforms) {
    rk::Canvas* canvas = MakeCanvas();
    rk::RectTransform* box = MakeRect("Box", canvas, {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 10});
    // The layout pass runs as part of the frame, so the transform is read only after this step.
    mEngine->StepFrame();
    const glm::vec3 world = box->transform()->position();
    // The transform's position is the pivot, here the lower-left corner, so it equals the anchored
    // position at scale 1.
    EXPECT_NEAR(world.x, 100.f, 1e-3f);
    EXPECT_NEAR(world.y, 50.f, 1e-3f);
}

} // namespace
