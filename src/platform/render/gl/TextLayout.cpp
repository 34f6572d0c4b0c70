/*
 * Turns a text run into triangles on the glyph atlas. Build decodes the UTF-8 into mCharacters,
 * settles the pixel size, breaks the characters into mLines and walks those lines with a pen,
 * appending a quad for each visible glyph. The two buffers are shared by all steps, so Decode has
 * to run before anything measures, and each BreakLines call replaces the lines of the one before.
 * Measuring goes through GlyphAtlas::Find and so renders glyphs as a side effect.
 */
#include "platform/render/gl/TextLayout.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

namespace rk {
namespace {

constexpr char32_t REPLACEMENT = 0xFFFD;

/// Characters after which a line may break even without a space (CJK ideographs, kana, full-width forms).
bool BreaksAnywhere(char32_t c) {
    // The second range is Hangul syllables, so Korean text also breaks between any two syllables.
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// 0x3000 is the ideographic space. It also lies within the first range of BreaksAnywhere, so
// BreakLines has to test for spaces first.
bool IsSpace(char32_t c) {
    return c == U' ' || c == U'\t' || c == 0x3000;
}

} // namespace

TextLayout::TextLayout() {
    mCharacters.reserve(256);
    mLines.reserve(16);
}

void TextLayout::Decode(const std::string& pText) {
    mCharacters.clear();
    const auto* s = reinterpret_cast<const unsigned char*>(pText.data());
    const size_t n = pText.size();
    for (size_t i = 0; i < n;) {
        const unsigned char b = s[i];
        // The lead byte's high bits give the sequence length: 110 is two bytes, 1110 three, 11110
        // four. Length 0 marks a stray continuation byte or a byte that cannot start a character.
        int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        // The second test catches a sequence cut off by the end of the text before its missing
        // bytes are read.
        if (length == 0 || i + static_cast<size_t>(length) > n) {
            mCharacters.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload: 0x1F, 0x0F or 0x07 for two, three or four bytes.
        // For 0xC3 0xA9 that is 3, and the loop makes it (3 << 6) | 0x29 = 0xE9.
        char32_t c = length == 1 ? b : static_cast<char32_t>(b & (0x7F >> length));
        bool valid = true;
        for (int k = 1; k < length; ++k) {
            const unsigned char next = s[i + static_cast<size_t>(k)];
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (next & 0x3F);
        }
        // Surrogates and values above 0x10FFFF are not characters. Only one byte is skipped, so a
        // valid character starting right after a bad lead byte is still read.
        if (!valid || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
            mCharacters.push_back(REPLACEMENT);
            ++i;
            continue;
        }
        // Dropping carriage returns makes a CR LF pair count as one line break.
        if (c != U'\r') mCharacters.push_back(c);
        i += static_cast<size_t>(length);
    }
}

void TextLayout::BreakLines(GlyphAtlas& pAtlas, int pPixelSize, float pMaxWidth) {
    mLines.clear();
    size_t first = 0;
    float width = 0.f;
    // The last place the line may end: the index the next line starts at, and the width before it.
    size_t breakAt = 0;
    float breakWidth = 0.f;
    auto advanceOf = [&](char32_t c) {
        // A glyph the atlas cannot supply measures 0, matching Build, which skips it without
        // moving the pen.
        const Glyph* g = pAtlas.Find(c, pPixelSize);
        return g != nullptr ? g->Advance : 0.f;
    };
    for (size_t i = 0; i < mCharacters.size(); ++i) {
        const char32_t c = mCharacters[i];
        if (c == U'\n') {
            mLines.push_back({first, i, width});
            first = i + 1;
            width = 0.f;
            // 0 means no break place yet: the test below asks for breakAt > first, which 0 cannot
            // meet.
            breakAt = 0;
            continue;
        }
        const float advance = advanceOf(c);
        if (IsSpace(c)) {
            // Spaces may hang past the edge; the next word decides.
            breakAt = i + 1;
            breakWidth = width;
            width += advance;
            continue;
        }
        // Requiring i > first leaves at least one character on each wrapped line, so a box
        // narrower than a glyph does not produce endless empty lines.
        if (width + advance > pMaxWidth && i > first) {
            size_t next = i;
            float kept = width;
            // With "ab cd" overflowing at 'd', breakAt is 3, so the next line starts at 'c'. A
            // word with no break place before it is split right before the overflowing character.
            if (breakAt > first) {
                next = breakAt;
                kept = breakWidth;
            }
            mLines.push_back({first, next, kept});
            first = next;
            width = 0.f;
            // The characters between the break and i have moved to the new line, so their width is
            // summed again. After a split at i the sum is 0.
            for (size_t k = first; k < i; ++k)
                width += advanceOf(mCharacters[k]);
            breakAt = 0;
        }
        if (BreaksAnywhere(c)) {
            breakAt = i + 1;
            // The character itself stays on the line. Three ideographs 20 wide in a width of 50
            // overflow at the third, and the first line keeps two with width 40.
            breakWidth = width + advance;
        } else if (i > first && BreaksAnywhere(mCharacters[i - 1])) {
            breakAt = i;
            breakWidth = width;
        }
        width += advance;
    }
    // The last line is added even when empty, so mLines has at least one entry and size() - 1
    // cannot wrap around.
    mLines.push_back({first, mCharacters.size(), width});
    // Trailing spaces of a wrapped line take no room in its alignment.
    for (Line& line : mLines) {
        size_t end = line.End;
        while (end > line.First && IsSpace(mCharacters[end - 1])) {
            line.Width -= advanceOf(mCharacters[end - 1]);
            --end;
        }
        line.End = end;
    }
}

bool TextLayout::Fits(GlyphAtlas& pAtlas, int pPixelSize, float pWidth, float pHeight, float pSpacing) {
    BreakLines(pAtlas, pPixelSize, pWidth);
    // Half a pixel of slack for rounding; a word wider than the box leaves its line too wide.
    constexpr float SLACK = 0.5f;
    for (const Line& line : mLines)
        if (line.Width > pWidth + SLACK) return false;
    const float lineHeight = pAtlas.LineHeight(pPixelSize);
    // The first line takes its full height and only the later ones are spaced: three lines of 20
    // at spacing 1.5 need 20 + 60 = 80. Build computes the same height, so the two must change
    // together.
    const float textHeight = lineHeight + lineHeight * pSpacing * static_cast<float>(mLines.size() - 1);
    return textHeight <= pHeight + SLACK;
}

int TextLayout::BestFitSize(const TextRun& pRun, GlyphAtlas& pAtlas, float pWidth, float pHeight,
                            float pSpacing) {
    int low = GlyphAtlas::PixelSizeFor(pRun.MinFontSize);
    int high = GlyphAtlas::PixelSizeFor(pRun.MaxFontSize);
    if (low > high) std::swap(low, high);
    // Glyph metrics scale with the size, so every candidate is measured with the largest size's glyphs
    // in a rectangle scaled up to match: only that size goes into the atlas while searching.
    auto fitsScaled = [&](int pSize) {
        // With high 40, testing size 10 in a 100x50 box means laying out size 40 in 400x200.
        const float grow = static_cast<float>(high) / static_cast<float>(pSize);
        return Fits(pAtlas, high, pWidth * grow, pHeight * grow, pSpacing);
    };
    // From here on low is a size that passed the scaled test, which the search below relies on.
    if (!fitsScaled(low)) return low;
    while (low < high) {
        // Rounding up keeps the search moving: between 10 and 11 it tries 11, while rounding down
        // would try 10 again without end.
        const int middle = (low + high + 1) / 2;
        if (fitsScaled(middle))
            low = middle;
        else
            high = middle - 1;
    }
    // Hinting makes small sizes a little wider than scaled: confirm with the chosen size's own glyphs.
    const int smallest = GlyphAtlas::PixelSizeFor(std::min(pRun.MinFontSize, pRun.MaxFontSize));
    // These checks do put glyphs of each tried size into the atlas. The loop stops at the smallest
    // size even if that does not fit.
    while (low > smallest && !Fits(pAtlas, low, pWidth, pHeight, pSpacing))
        --low;
    return low;
}

void TextLayout::Build(const TextRun& pRun, GlyphAtlas& pAtlas, std::vector<UiVertex>& pOut) {
    mStats = {};
    if (pRun.Text == nullptr || pRun.Text->empty() || !pAtlas.IsLoaded()) return;
    // The run's rectangle may be rotated or scaled: lay out along its own axes, then map.
    const glm::vec2 origin = pRun.Corners[0];
    // Corner 0 is the bottom left, 1 the top left and 3 the bottom right, so y grows upward in
    // this layout.
    const glm::vec2 up = pRun.Corners[1] - pRun.Corners[0];
    const glm::vec2 right = pRun.Corners[3] - pRun.Corners[0];
    const float width = glm::length(right);
    const float height = glm::length(up);
    // Written as negated comparisons so that NaN lengths are turned away along with zero, before
    // the divisions.
    if (!(width > 0.f) || !(height > 0.f)) return;
    const glm::vec2 xAxis = right / width;
    const glm::vec2 yAxis = up / height;
    const bool axisAligned = std::abs(xAxis.y) < 1e-4f && std::abs(yAxis.x) < 1e-4f;

    const float spacing = std::isfinite(pRun.LineSpacing) ? pRun.LineSpacing : 1.f;
    Decode(*pRun.Text);
    const int pixels = pRun.BestFit ? BestFitSize(pRun, pAtlas, width, height, spacing)
                                    : GlyphAtlas::PixelSizeFor(pRun.FontSize);
    // The size search leaves the lines of its last trial in mLines, so they are broken again at
    // the final size.
    BreakLines(pAtlas, pixels, width);
    mStats.Lines = static_cast<int>(mLines.size());
    mStats.PixelSize = pixels;

    const float lineStep = pAtlas.LineHeight(pixels) * spacing;
    const float ascender = pAtlas.Ascender(pixels);
    const float textHeight = pAtlas.LineHeight(pixels) + lineStep * static_cast<float>(mLines.size() - 1);
    const int anchor = static_cast<int>(pRun.Alignment);
    // Alignments count row by row from the top left: 5 is column 2, row 1, so right and middle.
    const int column = anchor % 3;
    const int row = anchor / 3;
    float top = height;
    // A box 100 high with 40 of text starts at 70 and ends at 30 when centred, or starts at 40
    // when set to the bottom.
    if (row == 1) top = (height + textHeight) * 0.5f;
    if (row == 2) top = textHeight;

    const float atlasScale = 1.f / static_cast<float>(GlyphAtlas::ATLAS_SIZE);
    auto at = [&](float x, float y) { return origin + xAxis * x + yAxis * y; };
    for (size_t l = 0; l < mLines.size(); ++l) {
        const Line& line = mLines[l];
        float pen = 0.f;
        if (column == 1) pen = (width - line.Width) * 0.5f;
        if (column == 2) pen = width - line.Width;
        float baseline = top - ascender - lineStep * static_cast<float>(l);
        // Rounding happens in target coordinates: origin 10.3 and pen 5.5 make 15.8, which becomes
        // 16, so the pen moves to 5.7. On a rotated run this would not line up with pixels.
        if (axisAligned) {
            // Whole pixels keep glyph edges sharp.
            pen = std::round(origin.x + pen) - origin.x;
            baseline = std::round(origin.y + baseline) - origin.y;
        }
        for (size_t i = line.First; i < line.End; ++i) {
            const Glyph* g = pAtlas.Find(mCharacters[i], pixels);
            if (g == nullptr) continue;
            if (!g->Covered) ++mStats.Missing;
            // Spaces have no pixels, so they add no quad and are not counted, but they still
            // advance the pen.
            if (g->Size.x > 0 && g->Size.y > 0) {
                const float x0 = pen + g->Bearing.x;
                const float y1 = baseline + g->Bearing.y;
                const float x1 = x0 + static_cast<float>(g->Size.x);
                const float y0 = y1 - static_cast<float>(g->Size.y);
                const glm::vec2 uv0 = glm::vec2(g->AtlasPos) * atlasScale;
                const glm::vec2 uv1 = glm::vec2(g->AtlasPos + g->Size) * atlasScale;
                // Atlas rows run down, so the glyph's top edge takes the smaller v.
                const UiVertex bl{at(x0, y0), {uv0.x, uv1.y}, pRun.Tint};
                const UiVertex tl{at(x0, y1), {uv0.x, uv0.y}, pRun.Tint};
                const UiVertex tr{at(x1, y1), {uv1.x, uv0.y}, pRun.Tint};
                const UiVertex br{at(x1, y0), {uv1.x, uv1.y}, pRun.Tint};
                pOut.insert(pOut.end(), {bl, tl, tr, bl, tr, br});
                ++mStats.Glyphs;
            }
            pen += g->Advance;
        }
    }
}

} // namespace rk
