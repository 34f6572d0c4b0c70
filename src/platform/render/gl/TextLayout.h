#pragma once

// Lays a UI text run out into glyph quads: UTF-8 decoding, line breaks at the rectangle's width (between
// words, and between any two CJK characters), the nine alignments and line spacing. Text that is taller
// than its rectangle overflows it, as labels do by default; a best-fit run takes the largest size in its
// range whose wrapped lines fit the rectangle (and overflows at the smallest when none does).

#include "platform/render/gl/GlyphAtlas.h"
#include "platform/ui/DrawList.h"

#include <vector>

namespace rk {

/// Turns text runs into textured triangles on the glyph atlas, reusing its buffers frame after frame.
class TextLayout {
public:
    /// What the last Build placed.
    struct Stats {
        int Glyphs = 0;
        /// Characters neither font covers (drawn as boxes).
        int Missing = 0;
        int Lines = 0;
        /// The whole pixel size the glyphs were drawn at.
        int PixelSize = 0;
    };

    TextLayout();
    /// Appends the run's glyph quads (six vertices each, UVs on the atlas) to pOut.
    void Build(const TextRun& pRun, GlyphAtlas& pAtlas, std::vector<UiVertex>& pOut);
    const Stats& stats() const { return mStats; }

private:
    struct Line {
        size_t First;
        size_t End;
        float Width;
    };
    void Decode(const std::string& pText);
    void BreakLines(GlyphAtlas& pAtlas, int pPixelSize, float pMaxWidth);
    /// True when the lines broken at pPixelSize fit a pWidth by pHeight rectangle.
    bool Fits(GlyphAtlas& pAtlas, int pPixelSize, float pWidth, float pHeight, float pSpacing);
    int BestFitSize(const TextRun& pRun, GlyphAtlas& pAtlas, float pWidth, float pHeight, float pSpacing);

    std::vector<char32_t> mCharacters;
    std::vector<Line> mLines;
    Stats mStats;
};

} // namespace rk
