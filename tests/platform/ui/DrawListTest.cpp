/*
 * Checks the list of draw commands that a UI frame leaves behind: its order, vertices, textures,
 * stencil state and text runs. A test builds a small hierarchy on a canvas, changes some
 * properties, steps the engine by one frame and reads the resulting list. Commands do not hold
 * their own geometry or strings. They index into the shared Vertices and Texts arrays of the list,
 * so a command has to be read together with the list it came from.
 */
#include "platform/ui/Mask.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFixture.h"

#include <memory>

namespace {

using uitest::UiFixture;

class DrawListTest : public UiFixture {
protected:
    // Steps the engine before fetching the list, so changes made since the last frame show up in
    // what is returned. The result is a reference into the UI, not a copy.
    const rk::DrawList& Frame() {
        mEngine->StepFrame();
        return Ui().drawList();
    }
    static std::shared_ptr<rk::Sprite> MakeSprite(int pWidth, int pHeight) {
        auto texture = std::make_shared<rk::Texture>();
        texture->width = pWidth;
        texture->height = pHeight;
        // Four bytes per pixel, all 255, which is opaque white; a 4 x 4 sprite takes 64 bytes.
        texture->pixels.assign(static_cast<size_t>(pWidth * pHeight * 4), 255);
        auto sprite = std::make_shared<rk::Sprite>();
        sprite->texture = texture;
        // The sprite's rectangle spans the whole texture, so a full image runs from 0 to 1 in UV.
        // The fill cases rely on that for their expected shares.
        sprite->rectWidth = static_cast<float>(pWidth);
        sprite->rectHeight = static_cast<float>(pHeight);
        return sprite;
    }
    /// The bounds of a command's vertices (positions and UVs).
    static void Bounds(const rk::DrawList& pList, const rk::DrawCommand& pCommand, glm::vec2& pLow,
                       glm::vec2& pHigh, glm::vec2& pUvLow, glm::vec2& pUvHigh) {
        // The bounds start inverted, so the first vertex replaces both ends. A command without
        // vertices leaves them at 1e9 and -1e9, which no expected value matches.
        pLow = pUvLow = glm::vec2(1e9f);
        pHigh = pUvHigh = glm::vec2(-1e9f);
        for (uint32_t i = 0; i < pCommand.VertexCount; ++i) {
            // FirstVertex is the command's offset into the vertex array that the whole list
            // shares.
            const rk::UiVertex& v = pList.Vertices[pCommand.FirstVertex + i];
            pLow = glm::min(pLow, v.Position);
            pHigh = glm::max(pHigh, v.Position);
            pUvLow = glm::min(pUvLow, v.UV);
            pUvHigh = glm::max(pUvHigh, v.UV);
        }
    }
};

TEST_F(DrawListTest, ImagesDrawInHierarchyOrderWithTheirSpriteAndColour) {
    rk::Canvas* back = MakeCanvas("Back", 0);
    rk::Canvas* front = MakeCanvas("Front", 1);
    // The graphic on the front canvas is created first on purpose: if creation order decided, it
    // would be command 0 instead of command 2.
    rk::Image* top = MakeGraphic("Top", front, {0, 0}, {100, 100});
    rk::Image* first = MakeGraphic("First", back, {0, 0}, {100, 100});
    rk::Image* second = MakeGraphic("Second", first, {0, 0}, {50, 50});
    first->sprite = MakeSprite(4, 4);
    first->color = {1.f, 0.f, 0.f, 0.5f};
    const rk::DrawList& list = Frame();
    ASSERT_EQ(list.Commands.size(), 3u);
    // The back canvas comes first because of its lower sorting order, and within it a parent comes
    // before its child.
    EXPECT_EQ(list.Commands[0].Source, first);
    EXPECT_EQ(list.Commands[1].Source, second);
    EXPECT_EQ(list.Commands[2].Source, top);
    EXPECT_EQ(list.Commands[0].SourceTexture, first->sprite->texture.get());
    // No sprite was given to this image, so it draws as plain colour with a null texture.
    EXPECT_EQ(list.Commands[1].SourceTexture, nullptr);
    // One quad is two triangles of three vertices, with no sharing of corners.
    EXPECT_EQ(list.Commands[0].VertexCount, 6u);
    EXPECT_EQ(list.Vertices[list.Commands[0].FirstVertex].Tint, (rk::Color{1.f, 0.f, 0.f, 0.5f}));
    // Switching an image off takes it out of the list.
    second->SetEnabled(false);
    EXPECT_EQ(Frame().Commands.size(), 2u);
}

TEST_F(DrawListTest, AFilledImageShowsItsShareFromTheOrigin) {
    struct Case {
        const char* Name;
        rk::FillMethod Method;
        // For a horizontal fill 0 starts at the left and 1 at the right; for a vertical or a full
        // radial fill 0 starts at the bottom.
        int Origin;
        float Amount;
        glm::vec2 Low, High;
        // The UV range has to shrink with the rectangle, otherwise the sprite would be squeezed
        // into the filled part instead of being cut off. A quarter from the left ends at u 0.25.
        glm::vec2 UvLow, UvHigh;
    };
    // The image covers x 440..640, y 910..1010 on screen; UV v runs down the texture.
    const Case cases[] = {
        {"left quarter", rk::FillMethod::Horizontal, 0, 0.25f, {440, 910}, {490, 1010}, {0, 0}, {0.25f, 1}},
        {"right half", rk::FillMethod::Horizontal, 1, 0.5f, {540, 910}, {640, 1010}, {0.5f, 0}, {1, 1}},
        {"bottom fifth", rk::FillMethod::Vertical, 0, 0.2f, {440, 910}, {640, 930}, {0, 0.8f}, {1, 1}},
        {"full radial", rk::FillMethod::Radial360, 0, 1.f, {440, 910}, {640, 1010}, {0, 0}, {1, 1}},
        {"radial half from the bottom, clockwise: the left half",
         rk::FillMethod::Radial360,
         0,
         0.5f,
         {440, 910},
         {540, 1010},
         {0, 0},
         {0.5f, 1}},
    };
    rk::Canvas* canvas = MakeCanvas();
    // Centred on the 1080 x 1920 screen at (540, 960), so a quarter of the 200 width ends at x
    // 490. A fifth of the 100 height ends at y 930, and its v starts at 0.8 because v runs
    // downwards.
    rk::Image* image = MakeGraphic("Bar", canvas, {0, 0}, {200, 100});
    image->sprite = MakeSprite(8, 8);
    image->type = rk::ImageType::Filled;
    // One image serves all cases. Method, origin and amount are set anew in each round, so nothing
    // carries over from the case before.
    for (const Case& c : cases) {
        image->fillMethod = c.Method;
        image->fillOrigin = c.Origin;
        image->SetFillAmount(c.Amount);
        const rk::DrawList& list = Frame();
        // Has to stop the test on failure, since Commands[0] is read right after it.
        ASSERT_EQ(list.Commands.size(), 1u) << c.Name;
        glm::vec2 low, high, uvLow, uvHigh;
        Bounds(list, list.Commands[0], low, high, uvLow, uvHigh);
        for (int i = 0; i < 2; ++i) {
            EXPECT_NEAR(low[i], c.Low[i], 1e-3f) << c.Name;
            EXPECT_NEAR(high[i], c.High[i], 1e-3f) << c.Name;
            EXPECT_NEAR(uvLow[i], c.UvLow[i], 1e-4f) << c.Name;
            EXPECT_NEAR(uvHigh[i], c.UvHigh[i], 1e-4f) << c.Name;
        }
    }
    image->SetFillAmount(0.f);
    EXPECT_EQ(Frame().Vertices.size(), 0u) << "nothing shows at zero";
    // Amounts above 1 are clamped when they are set, so the getter shows it without another frame.
    image->SetFillAmount(7.f);
    EXPECT_EQ(image->fillAmount(), 1.f);
}

// Nested masks take one stencil bit each: the outer one bit value 1, the inner one bit value 2. A
// graphic below both tests for 1 + 2 = 3, one below the outer mask alone tests for 1. When a
// mask's children are done, a second command with the mask as its source takes its bit away again.
TEST_F(DrawListTest, AMaskWritesTheStencilItsChildrenTestAndClearsItAfterwards) {
    rk::Canvas* canvas = MakeCanvas();
    rk::Image* outer = MakeGraphic("Outer", canvas, {0, 0}, {400, 400});
    rk::Mask* outerMask = outer->gameObject()->AddComponent<rk::Mask>();
    // Hiding the mask graphic turns off colour writes but not the stencil write, so the children
    // are still clipped. The inner mask keeps the default and is drawn visibly.
    outerMask->showMaskGraphic = false;
    rk::Image* inner = MakeGraphic("Inner", outer, {0, 0}, {200, 200});
    inner->gameObject()->AddComponent<rk::Mask>();
    rk::Image* leaf = MakeGraphic("Leaf", inner, {0, 0}, {100, 100});
    rk::Image* sibling = MakeGraphic("Sibling", outer, {0, 0}, {100, 100});
    const rk::DrawList& list = Frame();
    // Four graphics plus one closing command for each of the two masks.
    ASSERT_EQ(list.Commands.size(), 6u);
    using rk::StencilCompare;
    using rk::StencilOp;
    struct Expect {
        const rk::Graphic* Source;
        // True for the closing command that undoes a mask, false for the graphic itself.
        bool Pop;
        // The stencil test compares Ref and the stored value after both are masked with Read;
        // Write limits which bits the pass operation may change. The inner mask has Ref 3 and Read
        // 1, so it passes where the outer bit is set and then stores 3. Its closing command stores
        // 1 through write mask 3, which drops bit value 2 and leaves the outer bit for the
        // sibling.
        uint8_t Ref, Read, Write;
        StencilCompare Compare;
        StencilOp Pass;
        uint8_t ColorMask;
    };
    const Expect expected[] = {
        {outer, false, 1, 0xFF, 0xFF, StencilCompare::Always, StencilOp::Replace, rk::COLOR_WRITE_NONE},
        {inner, false, 3, 1, 3, StencilCompare::Equal, StencilOp::Replace, rk::COLOR_WRITE_ALL},
        {leaf, false, 3, 3, 0, StencilCompare::Equal, StencilOp::Keep, rk::COLOR_WRITE_ALL},
        {inner, true, 1, 1, 3, StencilCompare::Equal, StencilOp::Replace, rk::COLOR_WRITE_NONE},
        {sibling, false, 1, 1, 0, StencilCompare::Equal, StencilOp::Keep, rk::COLOR_WRITE_ALL},
        {outer, true, 1, 0xFF, 0xFF, StencilCompare::Always, StencilOp::Zero, rk::COLOR_WRITE_NONE},
    };
    // The index is the failure message, as it names the row of the table above.
    for (size_t i = 0; i < 6; ++i) {
        const rk::DrawCommand& c = list.Commands[i];
        const Expect& e = expected[i];
        EXPECT_EQ(c.Source, e.Source) << i;
        EXPECT_EQ(c.MaskPop, e.Pop) << i;
        EXPECT_TRUE(c.Material.Stencil.Enabled) << i;
        EXPECT_EQ(c.Material.Stencil.Ref, e.Ref) << i;
        EXPECT_EQ(c.Material.Stencil.ReadMask, e.Read) << i;
        EXPECT_EQ(c.Material.Stencil.WriteMask, e.Write) << i;
        EXPECT_EQ(c.Material.Stencil.Compare, e.Compare) << i;
        EXPECT_EQ(c.Material.Stencil.Pass, e.Pass) << i;
        EXPECT_EQ(c.Material.ColorMask, e.ColorMask) << i;
    }
    // A graphic that opts out of masking draws with its base material.
    leaf->maskable = false;
    // Index 2 is the leaf, as in the table above.
    EXPECT_FALSE(Frame().Commands[2].Material.Stencil.Enabled);
}

TEST_F(DrawListTest, TextRunsCarryTheStringSizeAndPlaceForTheRenderer) {
    // Half the 1080 x 1920 reference in both directions, so the expected scale is 0.5 whichever
    // side the canvas matches.
    rk::Device::SetScreenSize({540, 960});
    rk::Canvas* canvas = MakeCanvas();
    rk::Text* label = MakeGraphic<rk::Text>("Label", canvas, {0, 0}, {400, 100});
    label->SetText("第 12 关");
    label->fontSize = 40;
    label->alignment = rk::TextAnchor::MiddleCenter;
    const rk::DrawList& list = Frame();
    ASSERT_EQ(list.Commands.size(), 1u);
    ASSERT_EQ(list.Commands[0].Kind, rk::DrawKind::Text);
    // A text command carries an index into Texts instead of vertices of its own.
    const rk::TextRun& run = list.Texts[list.Commands[0].TextIndex];
    EXPECT_EQ(*run.Text, "第 12 关");
    EXPECT_EQ(run.Alignment, rk::TextAnchor::MiddleCenter);
    // The canvas is at half scale on this screen, and so are the glyphs and the box.
    EXPECT_FLOAT_EQ(run.FontSize, 20.f);
    // The 400 x 100 box becomes 200 x 50 around the screen centre (270, 480). Corner 0 is the
    // lower left, at x 170, and corner 2 the upper right, at y 505.
    EXPECT_NEAR(run.Corners[0].x, 270.f - 100.f, 1e-3f);
    EXPECT_NEAR(run.Corners[2].y, 480.f + 25.f, 1e-3f);
    label->SetText("");
    EXPECT_TRUE(Frame().Commands.empty());
}

// The list is drawn after its frame: a label destroyed at the frame's end (with a whole scene when the
// next level loads) must not be left in it for the renderer to read a freed string.
TEST_F(DrawListTest, WhatTheFrameEndDestroysIsNotLeftInTheList) {
    rk::Canvas* canvas = MakeCanvas();
    rk::Text* kept = MakeGraphic<rk::Text>("Kept", canvas, {0, 200}, {400, 100});
    kept->SetText("kept");
    rk::Text* gone = MakeGraphic<rk::Text>("Gone", canvas, {0, -200}, {400, 100});
    gone->SetText("gone");
    // Both labels have to be in the list first, or the check for one run below would prove
    // nothing.
    EXPECT_EQ(Frame().Texts.size(), 2u);

    // Destroy is deferred to the end of the frame, so the label is still alive while the next
    // frame runs.
    rk::Object::Destroy(gone->gameObject());
    mEngine->StepFrame();
    // Fetched without Frame() to keep the step and the read apart: the list is looked at just as
    // it stands after the frame's end.
    const rk::DrawList& list = Ui().drawList();
    EXPECT_FALSE(Ui().drawListStale());
    ASSERT_EQ(list.Texts.size(), 1u);
    // Compares addresses, not contents. The run points at the label's own string, which is why a
    // run must not outlive its label.
    EXPECT_EQ(list.Texts[0].Text, &kept->text());
}

} // namespace
