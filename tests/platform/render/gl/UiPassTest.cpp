/*
 * Renders small UI canvases and checks the colour of chosen pixels, covering stencil masks, partly
 * filled images, sprite sampling and bordered sprites. A test builds its whole scene first, calls
 * RenderFrame once and then reads pixels back with CanvasPixel, whose positions use the same
 * centred canvas units as the graphics. Near turns the comparison into a test result that prints
 * both colours on failure. Sample points sit well away from the borders they judge, so a slightly
 * soft or shifted edge does not change a result.
 */
#include "GlFixture.h"

#include "platform/ui/Mask.h"
#include "platform/ui/Text.h"

#include <cstdlib>

namespace gltest {

::testing::AssertionResult Near(glm::ivec4 pActual, glm::ivec3 pExpected, int pTolerance) {
    // Alpha is not compared, since the expected colour has three channels. The tolerance is
    // inclusive: with 24, a red of 231 still passes for 255. One channel out of range fails the
    // pixel, and the message shows the other two as well.
    for (int i = 0; i < 3; ++i)
        if (std::abs(pActual[i] - pExpected[i]) > pTolerance)
            return ::testing::AssertionFailure()
                   << "got (" << pActual.x << ", " << pActual.y << ", " << pActual.z << ") for ("
                   << pExpected.x << ", " << pExpected.y << ", " << pExpected.z << ")";
    return ::testing::AssertionSuccess();
}

namespace {

constexpr glm::ivec3 BLACK{0, 0, 0};
constexpr glm::ivec3 RED{255, 0, 0};
constexpr glm::ivec3 GREEN{0, 255, 0};
constexpr glm::ivec3 BLUE{0, 0, 255};
constexpr glm::ivec3 WHITE{255, 255, 255};

/// An overlay drawn everywhere except where its enclosing mask drew: the masked rule, inverted.
class InvertedImage : public rk::Image {
public:
    rk::UiMaterial GetModifiedMaterial(const rk::UiMaterial& pBase) const override {
        rk::UiMaterial variant = rk::Image::GetModifiedMaterial(pBase);
        // Under a mask the base class returns a material that passes where the stencil equals the
        // mask's value, and NotEqual passes everywhere else. A material without that Equal test,
        // such as one with no mask above it, goes through unchanged. The edit is made on a copy,
        // so pBase keeps its own rule.
        if (variant.Stencil.Enabled && variant.Stencil.Compare == rk::StencilCompare::Equal)
            variant.Stencil.Compare = rk::StencilCompare::NotEqual;
        return variant;
    }
};

using UiPassTest = GlFixture;

TEST_F(UiPassTest, MasksNestedTwoDeepClipToTheirIntersection) {
    rk::Canvas* canvas = MakeCanvas();
    // Centred on the canvas, this spans -300 to 300 on both axes. The inner mask spans 0 to 400,
    // so the two overlap from 0 to 300.
    rk::Image* outer = MakeGraphic("Outer", canvas, {0.f, 0.f}, {600.f, 600.f});
    outer->color = {1.f, 0.f, 0.f, 1.f};
    outer->gameObject()->AddComponent<rk::Mask>();
    // The inner mask hangs over the outer's upper-right corner.
    rk::Image* inner = MakeGraphic("Inner", outer, {200.f, 200.f}, {400.f, 400.f});
    inner->color = {0.f, 1.f, 0.f, 1.f};
    inner->gameObject()->AddComponent<rk::Mask>()->showMaskGraphic = false;
    // Large enough to reach the black sample points and the later sibling's place too: it spans
    // -800 to 1200. A mask that failed to clip would therefore show blue there.
    rk::Image* content = MakeGraphic("Content", inner, {0.f, 0.f}, {2000.f, 2000.f});
    content->color = {0.f, 0.f, 1.f, 1.f};
    // A sibling after the masks proves their stencil was popped.
    rk::Image* after = MakeGraphic("After", canvas, {0.f, -700.f}, {200.f, 200.f});
    after->color = rk::Color::White();
    RenderFrame();

    EXPECT_TRUE(Near(CanvasPixel({200.f, 200.f}), BLUE)) << "inside both masks";
    EXPECT_TRUE(Near(CanvasPixel({-200.f, -200.f}), RED)) << "inside the outer mask only";
    // At 350 the point is past the outer mask's edge at 300 but within the inner one's at 400.
    // Blue here would mean that the inner mask had replaced the outer one instead of narrowing it.
    EXPECT_TRUE(Near(CanvasPixel({350.f, 350.f}), BLACK)) << "inside the inner mask, outside the outer";
    EXPECT_TRUE(Near(CanvasPixel({-450.f, 0.f}), BLACK)) << "outside both";
    EXPECT_TRUE(Near(CanvasPixel({0.f, -700.f}), WHITE)) << "a later sibling is not clipped";
}

TEST_F(UiPassTest, InvertedTestCutsAHoleWhereTheMaskDrew) {
    rk::Canvas* canvas = MakeCanvas();
    rk::Image* behind = MakeFullGraphic("Behind", canvas);
    behind->color = {0.f, 0.f, 1.f, 1.f};
    rk::Image* hole = MakeGraphic("Hole", canvas, {0.f, 0.f}, {400.f, 400.f});
    // The mask still writes its 400-unit square, from -200 to 200, to the stencil but leaves no
    // colour of its own, so the blue graphic behind stays visible in the hole.
    hole->gameObject()->AddComponent<rk::Mask>()->showMaskGraphic = false;
    // It is a child of the mask because its material gets a stencil test from the enclosing mask,
    // which the override then inverts.
    rk::Image* overlay = MakeGraphic<InvertedImage>("Overlay", hole, {0.f, 0.f}, {1080.f, 1920.f});
    overlay->color = {1.f, 1.f, 1.f, 1.f};
    RenderFrame();

    EXPECT_TRUE(Near(CanvasPixel({0.f, 0.f}), BLUE)) << "the hole shows what lies behind";
    EXPECT_TRUE(Near(CanvasPixel({150.f, -150.f}), BLUE));
    EXPECT_TRUE(Near(CanvasPixel({300.f, 0.f}), WHITE)) << "the overlay covers the rest";
    EXPECT_TRUE(Near(CanvasPixel({0.f, 800.f}), WHITE));
}

TEST_F(UiPassTest, FilledImagesShowTheirShare) {
    rk::Canvas* canvas = MakeCanvas();
    struct Case {
        rk::FillMethod Method;
        int Origin;
        glm::vec2 Shown;
        glm::vec2 Hidden;
    };
    // Each image is 400 wide at its own row; a quarter fill from the named origin.
    const Case cases[] = {
        {rk::FillMethod::Horizontal, 0, {-150.f, 0.f}, {150.f, 0.f}},
        {rk::FillMethod::Horizontal, 1, {150.f, 0.f}, {-150.f, 0.f}},
        {rk::FillMethod::Vertical, 0, {0.f, -150.f}, {0.f, 150.f}},
        // A radial quarter from the bottom, clockwise, covers the lower-left quadrant.
        {rk::FillMethod::Radial360, 0, {-100.f, -100.f}, {100.f, 100.f}},
    };
    // Rows are 460 apart and images 400 high, so a 60-unit gap keeps one case's pixels out of the
    // next. The rows sit at 700, 240, -220 and -680.
    float y = 700.f;
    for (const Case& c : cases) {
        rk::Image* image = MakeGraphic("Fill", canvas, {0.f, y}, {400.f, 400.f});
        image->type = rk::ImageType::Filled;
        image->fillMethod = c.Method;
        image->fillOrigin = c.Origin;
        // A quarter of 400 is 100 units. From horizontal origin 0 the filled strip runs from -200
        // to -100, and the sample at -150 lies in its middle.
        image->SetFillAmount(0.25f);
        y -= 460.f;
    }
    RenderFrame();
    // The first loop left y at -1140, so it must start again at the top row for the samples to
    // meet their images.
    y = 700.f;
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(CanvasPixel(c.Shown + glm::vec2(0.f, y)), WHITE))
            << "method " << static_cast<int>(c.Method) << " origin " << c.Origin;
        EXPECT_TRUE(Near(CanvasPixel(c.Hidden + glm::vec2(0.f, y)), BLACK))
            << "method " << static_cast<int>(c.Method) << " origin " << c.Origin;
        y -= 460.f;
    }
}

TEST_F(UiPassTest, SpritesSampleTheirTexture) {
    auto texture = std::make_shared<rk::Texture>();
    texture->width = 2;
    texture->height = 1;
    // Left texel red, right texel green (rows top to bottom).
    texture->pixels = {255, 0, 0, 255, 0, 255, 0, 255};
    auto sprite = std::make_shared<rk::Sprite>();
    sprite->texture = texture;
    sprite->rectWidth = 2;
    sprite->rectHeight = 1;
    rk::Canvas* canvas = MakeCanvas();
    rk::Image* image = MakeGraphic("Picture", canvas, {0.f, 0.f}, {800.f, 400.f});
    image->sprite = sprite;
    RenderFrame();
    // Each texel covers 400 units, with the seam at x = 0. Sampling at 350 to either side stays
    // clear of any blending there, and the tolerance of 24 absorbs what filtering remains.
    EXPECT_TRUE(Near(CanvasPixel({-350.f, 0.f}), RED, 24));
    EXPECT_TRUE(Near(CanvasPixel({350.f, 0.f}), GREEN, 24));
}

TEST_F(UiPassTest, SlicedImagesKeepTheirCornersAndMayLeaveTheMiddleOut) {
    // 120 x 120: 40-pixel borders; corners red, edges green, the middle blue.
    auto texture = std::make_shared<rk::Texture>();
    texture->width = texture->height = 120;
    texture->pixels.resize(120 * 120 * 4);
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) {
            // Counts on how many axes the pixel lies in a border: (10, 10) gives 2 and is red,
            // (60, 10) gives 1 and is green, (60, 60) gives 0 and is blue.
            const int edges = (x < 40 || x >= 80 ? 1 : 0) + (y < 40 || y >= 80 ? 1 : 0);
            uint8_t* p = &texture->pixels[static_cast<size_t>(y * 120 + x) * 4];
            p[0] = edges == 2 ? 255 : 0;
            p[1] = edges == 1 ? 255 : 0;
            p[2] = edges == 0 ? 255 : 0;
            p[3] = 255;
        }
    auto sprite = std::make_shared<rk::Sprite>();
    sprite->texture = texture;
    sprite->rectWidth = sprite->rectHeight = 120;
    sprite->borderLeft = sprite->borderBottom = sprite->borderRight = sprite->borderTop = 40;
    rk::Canvas* canvas = MakeCanvas();
    rk::Image* full = MakeGraphic("Panel", canvas, {0.f, 400.f}, {800.f, 600.f});
    full->sprite = sprite;
    full->type = rk::ImageType::Sliced;
    rk::Image* frame = MakeGraphic("Frame", canvas, {0.f, -400.f}, {800.f, 600.f});
    // Both images share one sprite, so fillCenter is what makes their middles differ.
    frame->sprite = sprite;
    frame->type = rk::ImageType::Sliced;
    frame->fillCenter = false;
    RenderFrame();
    // The corners stay 40 units square however far the panel stretches.
    EXPECT_TRUE(Near(CanvasPixel({-380.f, 680.f}), RED, 24)) << "upper-left corner";
    EXPECT_TRUE(Near(CanvasPixel({380.f, 120.f}), RED, 24)) << "lower-right corner";
    EXPECT_TRUE(Near(CanvasPixel({0.f, 680.f}), GREEN, 24)) << "top edge";
    EXPECT_TRUE(Near(CanvasPixel({-380.f, 400.f}), GREEN, 24)) << "left edge";
    // This point is 100 units in from the panel's left side. Plain stretching would map it to
    // texel column 15, inside the 40-pixel border, so blue shows that the borders kept their size.
    EXPECT_TRUE(Near(CanvasPixel({-300.f, 500.f}), BLUE, 24)) << "the middle stretches";
    EXPECT_TRUE(Near(CanvasPixel({0.f, -400.f}), BLACK)) << "without fillCenter the middle is left out";
    EXPECT_TRUE(Near(CanvasPixel({380.f, -400.f}), GREEN, 24)) << "the frame's edge";
}

} // namespace
} // namespace gltest
