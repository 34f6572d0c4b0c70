#pragma once

// Glyphs rendered by FreeType into one 8-bit atlas. The atlas lives in memory; the UI renderer uploads
// the rows that changed. The default UI font is DejaVu Sans with Droid Sans Fallback behind it: Droid
// covers Chinese and Japanese but has no Latin letters, DejaVu has Latin, Greek and Cyrillic but no CJK.

#include <glm/vec2.hpp>

#include <cstddef>
#include <cstdint>
#include <memory_resource>
#include <string>
#include <unordered_map>
#include <vector>

namespace rk {

/// One rendered glyph: where it lies in the atlas and how it sits on the pen position.
struct Glyph {
    /// Atlas rectangle in pixels (x, y from the atlas's top-left).
    glm::ivec2 AtlasPos{0};
    glm::ivec2 Size{0};
    /// Left edge and top edge relative to the pen on the baseline (y up).
    glm::vec2 Bearing{0.f};
    /// Pen advance in pixels.
    float Advance = 0.f;
    /// False when neither font has the character (the glyph is the fallback box).
    bool Covered = false;
};

/// The fonts and the atlas of every glyph drawn so far, keyed by character and pixel size.
class GlyphAtlas {
public:
    /// Atlas edge in pixels.
    static constexpr int ATLAS_SIZE = 2048;
    /// Glyph sizes are whole pixels within these bounds.
    static constexpr int MIN_PIXEL_SIZE = 4;
    static constexpr int MAX_PIXEL_SIZE = 256;

    GlyphAtlas();
    ~GlyphAtlas();
    GlyphAtlas(const GlyphAtlas&) = delete;
    GlyphAtlas& operator=(const GlyphAtlas&) = delete;

    /// Opens the font files (the system's DejaVu Sans and Droid Sans Fallback unless paths are given);
    /// false, logged, when no font could be opened. A missing fallback is a warning only.
    bool Load(const std::string& pPrimary = {}, const std::string& pFallback = {});
    bool IsLoaded() const { return mPrimary != nullptr || mFallback != nullptr; }

    /// The glyph of a character at a pixel size, rendered on first use; null when the atlas is full.
    const Glyph* Find(char32_t pCharacter, int pPixelSize);
    /// Distance from the baseline to the top of the tallest glyphs, and between baselines.
    float Ascender(int pPixelSize) const;
    float LineHeight(int pPixelSize) const;
    /// A requested size as the whole pixel size glyphs are rendered at.
    static int PixelSizeFor(float pSize);

    /// The atlas pixels, ATLAS_SIZE rows of ATLAS_SIZE coverage bytes, top row first.
    const std::vector<uint8_t>& pixels() const { return mPixels; }
    /// Rows [DirtyTop, DirtyBottom) changed since the last MarkClean.
    bool IsDirty() const { return mDirtyTop < mDirtyBottom; }
    int DirtyTop() const { return mDirtyTop; }
    int DirtyBottom() const { return mDirtyBottom; }
    void MarkClean();
    /// Number of glyphs rendered so far.
    size_t GlyphCount() const { return mGlyphs.size(); }

private:
    bool Render(void* pFace, unsigned pIndex, int pPixelSize, Glyph& pOut);
    bool Place(glm::ivec2 pSize, glm::ivec2& pOut);

    void* mLibrary = nullptr;
    void* mPrimary = nullptr;
    void* mFallback = nullptr;
    // Glyph entries live in an arena reserved with the atlas: a text whose size is animated meets new
    // pixel sizes in the middle of play, and those glyphs then take no heap allocation of their own.
    std::vector<std::byte> mArenaBytes;
    std::pmr::monotonic_buffer_resource mArena;
    std::pmr::unordered_map<uint64_t, Glyph> mGlyphs;
    std::vector<uint8_t> mPixels;
    // Shelf packing: glyphs fill rows left to right; a row is as tall as its tallest glyph.
    int mShelfX = 0;
    int mShelfY = 0;
    int mShelfHeight = 0;
    int mDirtyTop = 0;
    int mDirtyBottom = 0;
    bool mWarnedFull = false;
};

} // namespace rk
