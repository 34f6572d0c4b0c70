#include "GlFixture.h"

#include "platform/render/gl/TextLayout.h"
#include "platform/ui/Text.h"

namespace gltest {
namespace {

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
        layout.Build(list.Texts[i], atlas, scratch);
        EXPECT_EQ(layout.stats().Missing, 0) << SAMPLES[i].Language << " falls back to boxes";
        EXPECT_GT(layout.stats().Glyphs, 5) << SAMPLES[i].Language;
        // Ink fills part of the label's band, not all of it (a box or a solid block would).
        int lit = 0, total = 0;
        const float scale = static_cast<float>(SCREEN.x) / 1080.f;
        const int centreY = static_cast<int>(SCREEN.y * 0.5f + y * scale);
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
        run.Text = &text;
        run.Font = &font;
        run.FontSize = 20.f;
        run.Corners[0] = {0.f, 0.f};
        run.Corners[1] = {0.f, 300.f};
        run.Corners[2] = {c.Width, 300.f};
        run.Corners[3] = {c.Width, 0.f};
        vertices.clear();
        layout.Build(run, atlas, vertices);
        EXPECT_EQ(layout.stats().Lines, c.Lines) << c.Text;
        for (const rk::UiVertex& v : vertices)
            EXPECT_LE(v.Position.x, c.Width + 1.f) << c.Text << " runs past its rectangle";
    }
}

} // namespace
} // namespace gltest
