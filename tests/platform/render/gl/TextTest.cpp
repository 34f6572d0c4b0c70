/*
 * Checks text at two levels: whole labels drawn through the UI and judged by their lit pixels, and
 * text runs laid out directly with TextLayout and judged by line counts, sizes and vertex
 * positions. Both rely on the glyph atlas of the suite's shared renderer, which lasts from one
 * test to the next, so the layout tests load it only if that has not happened yet. Labels are
 * placed in canvas units, four to a pixel at this screen size.
 */
#include "GlFixture.h"
#include "support/AllocationCounter.h"

#include "platform/render/gl/TextLayout.h"
#include "platform/ui/Text.h"

namespace gltest {
namespace {

// Language names the label and its failure messages. Text needs at least six glyphs, as the test
// expects more than five; the Chinese sample has exactly six.
struct Sample {
    const char* Language;
    const char* Text;
};
// Latin from DejaVu Sans; Chinese and Japanese (kanji and kana) from Droid Sans Fallback.
const Sample SAMPLES[] = {
    {"English", "Kick them all"},
    {"Chinese", "踢飞所有敌人"},
    {"Japanese", "すべての敵をキック"},
};

using TextTest = GlFixture;

TEST_F(TextTest, EveryLanguageDrawsRealGlyphs) {
    rk::Canvas* canvas = MakeCanvas();
    float y = 600.f;
    std::vector<rk::Text*> labels;
    for (const Sample& sample : SAMPLES) {
        rk::Text* label = MakeGraphic<rk::Text>(sample.Language, canvas, {0.f, y}, {1000.f, 200.f});
        label->SetText(sample.Text);
        label->fontSize = 96;
        label->alignment = rk::TextAnchor::MiddleCenter;
        labels.push_back(label);
        y -= 400.f;
    }
    RenderFrame();

    rk::GlyphAtlas& atlas = sRenderer->ui().atlas();
    ASSERT_TRUE(atlas.IsLoaded()) << "install fonts-dejavu-core and fonts-droid-fallback";
    rk::TextLayout layout;
    std::vector<rk::UiVertex> scratch;
    y = 600.f;
    for (size_t i = 0; i < labels.size(); ++i) {
        const rk::DrawList& list = Ui().drawList();
        ASSERT_EQ(list.Texts.size(), labels.size());
        // Laying out the frame's own run again gives statistics that the picture cannot. It relies
        // on the runs being in the order the labels were made.
        layout.Build(list.Texts[i], atlas, scratch);
        EXPECT_EQ(layout.stats().Missing, 0) << SAMPLES[i].Language << " falls back to boxes";
        EXPECT_GT(layout.stats().Glyphs, 5) << SAMPLES[i].Language;
        // Ink fills part of the label's band, not all of it (a box or a solid block would).
        int lit = 0, total = 0;
        const float scale = static_cast<float>(SCREEN.x) / 1080.f;
        // Labels sit 600, 200 and -200 canvas units from the centre. At a scale of 270 / 1080 =
        // 0.25 the first is centred on row 240 + 150 = 390.
        const int centreY = static_cast<int>(SCREEN.y * 0.5f + y * scale);
        // 25 rows by 230 columns make 5750 pixels, so from 288 to 2874 of them must be lit.
        for (int py = centreY - 12; py <= centreY + 12; ++py)
            for (int px = 20; px < SCREEN.x - 20; ++px) {
                ++total;
                if (PixelAt(px, py).x > 128) ++lit;
            }
        EXPECT_GT(lit, total / 20) << SAMPLES[i].Language << " drew too little";
        EXPECT_LT(lit, total / 2) << SAMPLES[i].Language << " drew too much";
        y -= 400.f;
    }
}

TEST_F(TextTest, GlyphsOfNewSizesMidGameTakeNoHeapAllocation) {
    // A punch-scaled counter meets a new pixel size every frame of its tween.
    rk::GlyphAtlas& atlas = sRenderer->ui().atlas();
    ASSERT_TRUE(atlas.IsLoaded());
    // Glyphs from earlier tests are counted out here. 40 sizes of 3 characters then add 120,
    // provided none of them was in the atlas before.
    const size_t before = atlas.GlyphCount();
    const rk::test::AllocationScope scope;
    for (int size = 150; size < 190; ++size)
        for (const char32_t c : {U'1', U'2', U'x'})
            ASSERT_NE(atlas.Find(c, size), nullptr);
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(atlas.GlyphCount(), before + 120) << "each size and character rendered once";
}

TEST_F(TextTest, LongTextWrapsAtTheRectangle) {
    rk::GlyphAtlas& atlas = sRenderer->ui().atlas();
    if (!atlas.IsLoaded()) atlas.Load();
    ASSERT_TRUE(atlas.IsLoaded());
    struct Case {
        const char* Text;
        float Width;
        int Lines;
    };
    const Case cases[] = {
        {"one two three four five six", 2000.f, 1},
        // "one two" | "three" | "four five" | "six" at DejaVu's widths.
        {"one two three four five six", 90.f, 4},
        {"line\nbreak", 2000.f, 2},
        // Four ideographs of 20 pixels to a line.
        {"踢飞所有敌人踢飞所有敌人", 90.f, 3},
        {"", 100.f, 0},
    };
    rk::TextLayout layout;
    std::vector<rk::UiVertex> vertices;
    for (const Case& c : cases) {
        const std::string text = c.Text;
        const std::string font;
        rk::TextRun run;
        // The run holds pointers to the strings, so both must outlive Build.
        run.Text = &text;
        run.Font = &font;
        run.FontSize = 20.f;
        // Corners go lower-left, upper-left, upper-right, lower-right; the distance across them is
        // the width the text wraps at.
        run.Corners[0] = {0.f, 0.f};
        run.Corners[1] = {0.f, 300.f};
        run.Corners[2] = {c.Width, 300.f};
        run.Corners[3] = {c.Width, 0.f};
        // One buffer serves all the cases, and vertices left from a 2000-wide case could break the
        // check for a 90-wide one.
        vertices.clear();
        layout.Build(run, atlas, vertices);
        EXPECT_EQ(layout.stats().Lines, c.Lines) << c.Text;
        for (const rk::UiVertex& v : vertices)
            EXPECT_LE(v.Position.x, c.Width + 1.f) << c.Text << " runs past its rectangle";
    }
}

TEST_F(TextTest, BestFitShrinksLongTextIntoItsRectangleAndGrowsShortText) {
    rk::GlyphAtlas& atlas = sRenderer->ui().atlas();
    if (!atlas.IsLoaded()) atlas.Load();
    ASSERT_TRUE(atlas.IsLoaded());
    const std::string font;
    const glm::vec2 origin{40.f, 30.f}, box{160.f, 70.f};
    // The run points at pText, so callers pass a named string that outlives it, not a temporary.
    auto runOf = [&](const std::string& pText, bool pBestFit) {
        rk::TextRun run;
        run.Text = &pText;
        run.Font = &font;
        run.FontSize = 60.f;
        run.BestFit = pBestFit;
        run.MinFontSize = 6.f;
        run.MaxFontSize = 60.f;
        run.Corners[0] = origin;
        run.Corners[1] = origin + glm::vec2(0.f, box.y);
        run.Corners[2] = origin + box;
        run.Corners[3] = origin + glm::vec2(box.x, 0.f);
        return run;
    };
    // An empty list also counts as inside, which is why the glyph count is checked as well.
    auto inside = [&](const std::vector<rk::UiVertex>& pVertices) {
        for (const rk::UiVertex& v : pVertices)
            if (v.Position.x < origin.x - 1.f || v.Position.y < origin.y - 1.f ||
                v.Position.x > origin.x + box.x + 1.f || v.Position.y > origin.y + box.y + 1.f)
                return false;
        return true;
    };
    const std::string text = "Every enemy in the room goes flying when the hero kicks";
    rk::TextLayout layout;
    std::vector<rk::UiVertex> vertices;
    layout.Build(runOf(text, false), atlas, vertices);
    ASSERT_FALSE(inside(vertices)) << "at its full size the text must spill, or the case shows nothing";

    vertices.clear();
    layout.Build(runOf(text, true), atlas, vertices);
    const rk::TextLayout::Stats fitted = layout.stats();
    EXPECT_TRUE(inside(vertices)) << "drawn at " << fitted.PixelSize << " px";
    EXPECT_LT(fitted.PixelSize, 30);
    EXPECT_GT(fitted.PixelSize, 6) << "the range's floor means nothing fitted";
    EXPECT_GT(fitted.Lines, 1) << "the text wraps before it shrinks";
    EXPECT_GT(fitted.Glyphs, 40);
    // The largest that fits: two pixels more and the wrapped lines no longer fit the box.
    rk::TextRun bigger = runOf(text, true);
    // Equal limits pin the size: if 16 had been chosen, this run would be laid out at 18 whether
    // it fits or not.
    bigger.MinFontSize = bigger.MaxFontSize = static_cast<float>(fitted.PixelSize + 2);
    vertices.clear();
    layout.Build(bigger, atlas, vertices);
    const float lineHeight = atlas.LineHeight(fitted.PixelSize + 2);
    // Too big can mean vertices outside the box or lines whose summed height exceeds 70, since a
    // line's height can include space without ink.
    EXPECT_TRUE(!inside(vertices) || lineHeight * static_cast<float>(layout.stats().Lines) > box.y + 0.5f)
        << fitted.PixelSize + 2 << " px fits too";

    // A short word grows to the top of the range; one word too wide for any size in it stays at the floor.
    const std::string shortText = "Go";
    // Only the statistics are read from here on, so the vertices are not cleared.
    layout.Build(runOf(shortText, true), atlas, vertices);
    EXPECT_EQ(layout.stats().PixelSize, 60);
    const std::string wide = "Unbreakablewordthatnevereverfits";
    rk::TextRun floor = runOf(wide, true);
    // 32 letters in a width of 160 leave 5 pixels each, far too few at size 40, so the result must
    // stop at this raised floor.
    floor.MinFontSize = 40.f;
    layout.Build(floor, atlas, vertices);
    EXPECT_EQ(layout.stats().PixelSize, 40);
}

TEST_F(TextTest, BestFitLabelDrawsInsideItsRectangle) {
    rk::Canvas* canvas = MakeCanvas();
    // 600 x 200 canvas units: 150 x 50 pixels on the test screen.
    rk::Text* label = MakeGraphic<rk::Text>("Hint", canvas, {0.f, 0.f}, {600.f, 200.f});
    label->SetText("Kick the enemies into each other to clear the room faster");
    label->fontSize = 200;
    label->resizeTextForBestFit = true;
    label->resizeTextMinSize = 10;
    label->resizeTextMaxSize = 200;
    label->alignment = rk::TextAnchor::MiddleCenter;
    RenderFrame();
    int inkInside = 0, inkOutside = 0;
    // The rectangle covers pixels 60 to 209 across and 215 to 264 up. The check below accepts one
    // pixel more on each side.
    const glm::ivec2 lo = SCREEN / 2 - glm::ivec2(75, 25), hi = SCREEN / 2 + glm::ivec2(75, 25);
    for (int py = 0; py < SCREEN.y; ++py)
        for (int px = 0; px < SCREEN.x; ++px) {
            // Fainter pixels, such as smoothed glyph edges, count as neither inside nor outside.
            if (PixelAt(px, py).x <= 128) continue;
            const bool in = px >= lo.x - 1 && px <= hi.x && py >= lo.y - 1 && py <= hi.y;
            ++(in ? inkInside : inkOutside);
        }
    EXPECT_GT(inkInside, 300) << "the label shrank to nothing";
    EXPECT_EQ(inkOutside, 0) << "the label spills out of its rectangle";
}

} // namespace
} // namespace gltest
