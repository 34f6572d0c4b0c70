/*
 * Builds a small layout and checks which graphic is visible at chosen pixels when a HoleImage lies
 * under a Hole, and which control a click reaches there. VisibleAt replays the frame's draw list
 * against a one-byte stencil, so the picture is worked out from the draw commands alone. Build has
 * to run first in a test, because the member pointers stay null until it has created the layout
 * and stepped one frame. The tests then read the draw list, the overlay's material or the click
 * count.
 */
#include "screens/Hole.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiFixture.h"
#include "screens/HoleImage.h"

#include <optional>

namespace {

/// What a stencil-buffered renderer would leave at one pixel after drawing the list: the source of the
/// last draw that wrote colour there, or nothing. Rectangles only (enough for these layouts).
const rk::Graphic* VisibleAt(const rk::DrawList& pList, glm::vec2 pPixel) {
    // The stencil starts at 0, as after a clear. Commands are replayed in list order because each
    // may change the value that later ones are tested against.
    uint8_t stencil = 0;
    const rk::Graphic* shown = nullptr;
    for (const rk::DrawCommand& c : pList.Commands) {
        if (c.Kind != rk::DrawKind::Triangles || c.VertexCount == 0) continue;
        // The box starts inverted, so the first vertex sets both corners.
        glm::vec2 low(1e9f), high(-1e9f);
        for (uint32_t i = 0; i < c.VertexCount; ++i) {
            low = glm::min(low, pList.Vertices[c.FirstVertex + i].Position);
            high = glm::max(high, pList.Vertices[c.FirstVertex + i].Position);
        }
        // The bounding box stands in for the triangles, and a pixel exactly on an edge counts as
        // covered.
        if (pPixel.x < low.x || pPixel.y < low.y || pPixel.x > high.x || pPixel.y > high.y) continue;
        const rk::StencilState& s = c.Material.Stencil;
        bool pass = true;
        if (s.Enabled) {
            // Both sides pass through the read mask, so with a mask of 1 only the lowest bit
            // decides: a stencil of 3 then equals a reference of 1.
            const uint8_t a = s.Ref & s.ReadMask, b = stencil & s.ReadMask;
            switch (s.Compare) {
            case rk::StencilCompare::Always:
                pass = true;
                break;
            case rk::StencilCompare::Equal:
                pass = a == b;
                break;
            case rk::StencilCompare::NotEqual:
                pass = a != b;
                break;
            default:
                ADD_FAILURE() << "unexpected comparison";
                break;
            }
        }
        if (!pass) continue;
        if (s.Enabled) {
            // Starting from the present value makes any operation other than Replace and Zero
            // behave like Keep.
            uint8_t value = stencil;
            if (s.Pass == rk::StencilOp::Replace) value = s.Ref;
            if (s.Pass == rk::StencilOp::Zero) value = 0;
            // Only the bits in the write mask change: a stencil of 1, a value of 3 and a mask of 2
            // give 1 | 2 = 3.
            stencil = static_cast<uint8_t>((stencil & ~s.WriteMask) | (value & s.WriteMask));
        }
        // A mask with its graphic hidden has already marked the stencil above; as it writes no
        // colour, what was shown before stays.
        if (c.Material.ColorMask != rk::COLOR_WRITE_NONE) shown = c.Source;
    }
    return shown;
}

class HoleTest : public uitest::UiFixture {
protected:
    /// A button behind a full-screen overlay; the overlay's Hole is a 200 x 200 window at the centre.
    void Build() {
        rk::Canvas* canvas = MakeCanvas();
        mBackground = MakeFullGraphic("Game", canvas);
        rk::Image* buttonImage = MakeGraphic("Button", canvas, {300, 0}, {200, 200});
        mButton = buttonImage->gameObject()->AddComponent<rk::Button>();
        mButton->onClick.AddListener([this] { ++mClicks; });
        rk::Image* holeGraphic = MakeGraphic("Hole", canvas, {0, 0}, {200, 200});
        mHole = holeGraphic->gameObject()->AddComponent<Hole>();
        mHole->showMaskGraphic = false;
        // The overlay is created under the hole's graphic, which makes the Hole its enclosing
        // mask, and it reaches far beyond the 200 x 200 window.
        mOverlay = MakeGraphic<HoleImage>("Overlay", holeGraphic, {0, 0}, {3000, 3000});
        mOverlay->color = {0, 0, 0, 0.7f};
        mEngine->StepFrame();
    }

    rk::Image* mBackground = nullptr;
    rk::Button* mButton = nullptr;
    Hole* mHole = nullptr;
    HoleImage* mOverlay = nullptr;
    int mClicks = 0;
};

TEST_F(HoleTest, TheOverlayCoversTheScreenExceptInsideTheHole) {
    Build();
    // The window spans -100 to 100 on both axes, so {90, -90} is still inside, while the button at
    // x = 300 begins at 200 and lies wholly under the overlay.
    const rk::DrawList& list = Ui().drawList();
    EXPECT_EQ(VisibleAt(list, ScreenAt({0, 0})), mBackground) << "inside the hole";
    EXPECT_EQ(VisibleAt(list, ScreenAt({90, -90})), mBackground) << "inside, near the hole's corner";
    EXPECT_EQ(VisibleAt(list, ScreenAt({300, 0})), mOverlay) << "over the button";
    EXPECT_EQ(VisibleAt(list, ScreenAt({-500, 900})), mOverlay) << "far corner";
}

TEST_F(HoleTest, TheOverlayDrawsWithTheInvertedStencilTest) {
    Build();
    const rk::UiMaterial m = mOverlay->materialForRendering();
    EXPECT_TRUE(m.Stencil.Enabled);
    // One mask deep, the hole marks bit 1 and NotEqual lets the overlay draw only where that bit
    // is absent. A write mask of 0 with Keep leaves the stencil as the hole made it.
    EXPECT_EQ(m.Stencil.Ref, 1);
    EXPECT_EQ(m.Stencil.ReadMask, 1);
    EXPECT_EQ(m.Stencil.WriteMask, 0);
    EXPECT_EQ(m.Stencil.Compare, rk::StencilCompare::NotEqual);
    EXPECT_EQ(m.Stencil.Pass, rk::StencilOp::Keep);
    EXPECT_EQ(m.ColorMask, rk::COLOR_WRITE_ALL);
    // Two masks deep the reference covers both bits.
    rk::Image* outer =
        MakeGraphic("Outer", mHole->transform()->parent()->GetComponent<rk::Canvas>(), {0, 0}, {10, 10});
    outer->gameObject()->AddComponent<rk::Mask>();
    mHole->transform()->SetParent(outer->transform(), false);
    EXPECT_EQ(mOverlay->materialForRendering().Stencil.Ref, 3);
    EXPECT_EQ(mOverlay->materialForRendering().Stencil.ReadMask, 3);
    // Without an enclosing mask, or carrying a mask itself, the base material is used.
    mHole->SetEnabled(false);
    // Both masks must be off here, since either one alone would still enclose the overlay.
    outer->GetComponent<rk::Mask>()->SetEnabled(false);
    EXPECT_EQ(mOverlay->materialForRendering(), mOverlay->material);
    // Switching the hole back on restores an enclosing mask, so the next check shows the effect of
    // the overlay's own mask.
    mHole->SetEnabled(true);
    mOverlay->gameObject()->AddComponent<rk::Mask>();
    EXPECT_EQ(mOverlay->materialForRendering(), mOverlay->material);
}

TEST_F(HoleTest, TouchesOnTheOverlayReachTheControlsBehindIt) {
    Build();
    ClickAt(ScreenAt({300, 0}));
    EXPECT_EQ(mClicks, 1) << "outside the hole";
    // Move the button under the hole: a touch there reaches it as well.
    mButton->GetComponent<rk::RectTransform>()->SetAnchoredPosition({0, 0});
    ClickAt(ScreenAt({0, 0}));
    EXPECT_EQ(mClicks, 2) << "inside the hole";
    // Away from the button the topmost hit is the background, so the overlay is passed over by the
    // raycast itself.
    EXPECT_EQ(Ui().RaycastTopmost(ScreenAt({-400, -800})), mBackground);
    // A plain mask in the same place lets its overlay catch the touches.
    rk::GameObject* holeObject = mHole->gameObject();
    // The Hole is removed at once, so the object carries just the plain mask when the click
    // arrives. The count staying at 2 shows that the overlay took the click.
    rk::Object::DestroyImmediate(mHole);
    holeObject->AddComponent<rk::Mask>()->showMaskGraphic = false;
    ClickAt(ScreenAt({0, 0}));
    EXPECT_EQ(mClicks, 2);
}

} // namespace
