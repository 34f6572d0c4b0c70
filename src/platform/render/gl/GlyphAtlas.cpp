/*
 * Renders characters to 8-bit coverage on demand and packs them into one square image that is
 * uploaded in parts. Find looks up a character and size in the map; on a miss it picks a face,
 * Render rasterises the glyph, asks Place for a spot, copies the pixels in and widens the dirty
 * rows, which MarkClean empties again. Load has to open a font before new glyphs can be made.
 * Nothing is evicted, so a glyph's position holds for the atlas's whole life.
 */
#include "platform/render/gl/GlyphAtlas.h"

#include "platform/core/Log.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace rk {
namespace {

// Debian's paths (fonts-dejavu-core, fonts-droid-fallback).
constexpr const char* DEFAULT_PRIMARY = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* DEFAULT_FALLBACK = "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf";
// Empty pixels around each glyph so bilinear sampling never reads a neighbour.
constexpr int PADDING = 1;
// Room for the glyph table's buckets and a few thousand entries (an atlas holds about that many glyphs
// of UI sizes); beyond it the table takes heap memory as usual.
constexpr size_t GLYPH_ARENA_BYTES = 256 * 1024;

// Index 0 takes the first face in the file. Null stands for failure; an opened face has to be
// released before its library.
FT_Face OpenFace(FT_Library pLibrary, const std::string& pPath) {
    FT_Face face = nullptr;
    if (FT_New_Face(pLibrary, pPath.c_str(), 0, &face) != 0) return nullptr;
    return face;
}

// The size fills the low 16 bits, which works because Find clamps it to 256 at most. 'A' (0x41) at
// 16 pixels gives 0x410010.
uint64_t KeyOf(char32_t pCharacter, int pPixelSize) {
    return (static_cast<uint64_t>(pCharacter) << 16) | static_cast<uint64_t>(pPixelSize);
}

} // namespace

// The map allocates from mArena, which hands out mArenaBytes, so the three must be constructed in
// this order and destroyed in reverse.
GlyphAtlas::GlyphAtlas()
    : mArenaBytes(GLYPH_ARENA_BYTES), mArena(mArenaBytes.data(), mArenaBytes.size()), mGlyphs(&mArena),
      mPixels(static_cast<size_t>(ATLAS_SIZE) * ATLAS_SIZE, 0) {
    // The arena gets nothing back when the map rehashes, so growing step by step would leave
    // outgrown bucket arrays in it.
    mGlyphs.reserve(1024);
}

GlyphAtlas::~GlyphAtlas() {
    // Faces go before the library: FT_Done_FreeType destroys the faces still open, and these
    // pointers would then dangle.
    if (mPrimary != nullptr) FT_Done_Face(static_cast<FT_Face>(mPrimary));
    if (mFallback != nullptr) FT_Done_Face(static_cast<FT_Face>(mFallback));
    if (mLibrary != nullptr) FT_Done_FreeType(static_cast<FT_Library>(mLibrary));
}

bool GlyphAtlas::Load(const std::string& pPrimary, const std::string& pFallback) {
    if (mLibrary == nullptr) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0) {
            Log::Error("text: FreeType could not start; text is not drawn");
            return false;
        }
        mLibrary = library;
    }
    auto* library = static_cast<FT_Library>(mLibrary);
    const std::string primary = pPrimary.empty() ? DEFAULT_PRIMARY : pPrimary;
    const std::string fallback = pFallback.empty() ? DEFAULT_FALLBACK : pFallback;
    mPrimary = OpenFace(library, primary);
    mFallback = OpenFace(library, fallback);
    if (mPrimary == nullptr && mFallback == nullptr) {
        Log::Errorf("text: neither '{}' nor '{}' could be opened; install fonts-dejavu-core and "
                    "fonts-droid-fallback (scripts/setup)",
                    primary, fallback);
        return false;
    }
    if (mPrimary == nullptr)
        Log::Warningf("text: '{}' could not be opened; Latin text draws as boxes", primary);
    if (mFallback == nullptr)
        Log::Warningf("text: '{}' could not be opened; Chinese and Japanese text draws as boxes", fallback);
    return true;
}

int GlyphAtlas::PixelSizeFor(float pSize) {
    // NaN and infinity have no integer to round to. Finite sizes round first and clamp second:
    // 13.6 becomes 14, 1 becomes 4.
    if (!std::isfinite(pSize)) return MIN_PIXEL_SIZE;
    return std::clamp(static_cast<int>(std::lround(pSize)), MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
}

float GlyphAtlas::Ascender(int pPixelSize) const {
    const auto* face = static_cast<FT_Face>(mPrimary != nullptr ? mPrimary : mFallback);
    // Scales font units to pixels: an ascender of 1800 in a 2000-unit em at 20 pixels is 18. Faces
    // that are not scalable may report no em size, so the check also prevents a division by zero.
    if (face == nullptr || face->units_per_EM == 0) return static_cast<float>(pPixelSize);
    return static_cast<float>(face->ascender) * static_cast<float>(pPixelSize) /
           static_cast<float>(face->units_per_EM);
}

float GlyphAtlas::LineHeight(int pPixelSize) const {
    const auto* face = static_cast<FT_Face>(mPrimary != nullptr ? mPrimary : mFallback);
    if (face == nullptr || face->units_per_EM == 0) return static_cast<float>(pPixelSize) * 1.2f;
    return static_cast<float>(face->height) * static_cast<float>(pPixelSize) /
           static_cast<float>(face->units_per_EM);
}

const Glyph* GlyphAtlas::Find(char32_t pCharacter, int pPixelSize) {
    // Clamping comes before the key is made, so requests for 256 and 300 pixels share one entry.
    pPixelSize = std::clamp(pPixelSize, MIN_PIXEL_SIZE, MAX_PIXEL_SIZE);
    const uint64_t key = KeyOf(pCharacter, pPixelSize);
    if (auto it = mGlyphs.find(key); it != mGlyphs.end()) return &it->second;
    if (!IsLoaded()) return nullptr;
    // The first face that has the character draws it; without one the primary's box stands in.
    void* face = nullptr;
    unsigned index = 0;
    for (void* candidate : {mPrimary, mFallback}) {
        if (candidate == nullptr) continue;
        index = FT_Get_Char_Index(static_cast<FT_Face>(candidate), pCharacter);
        if (index != 0) {
            face = candidate;
            break;
        }
    }
    Glyph glyph;
    glyph.Covered = face != nullptr;
    if (face == nullptr) face = mPrimary != nullptr ? mPrimary : mFallback;
    // A glyph that finds no room is not stored, so the next request tries again, and a smaller one
    // may still fit.
    if (!Render(face, index, pPixelSize, glyph)) return nullptr;
    // References into an unordered_map survive rehashing, so the returned pointer stays valid
    // while later glyphs are added.
    return &mGlyphs.emplace(key, glyph).first->second;
}

bool GlyphAtlas::Render(void* pFace, unsigned pIndex, int pPixelSize, Glyph& pOut) {
    auto* face = static_cast<FT_Face>(pFace);
    // The pixel size is state of the face, shared by all its glyphs, so it is set before each
    // load. Width 0 means the same as the height.
    if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pPixelSize)) != 0 ||
        FT_Load_Glyph(face, pIndex, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) != 0) {
        // A broken glyph takes no space rather than stopping the text.
        return true;
    }
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    // FreeType advances are in 1/64 pixel: 704 is 11 pixels.
    pOut.Advance = static_cast<float>(slot->advance.x) / 64.f;
    pOut.Bearing = {static_cast<float>(slot->bitmap_left), static_cast<float>(slot->bitmap_top)};
    pOut.Size = {static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows)};
    // A space ends here, with an advance but no pixels, and uses no atlas room.
    if (pOut.Size.x == 0 || pOut.Size.y == 0) return true;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
        pOut.Size = glm::ivec2(0);
        return true;
    }
    if (!Place(pOut.Size, pOut.AtlasPos)) {
        if (!mWarnedFull) {
            Log::Warningf("text: the {}x{} glyph atlas is full; new characters are not drawn", ATLAS_SIZE,
                          ATLAS_SIZE);
            mWarnedFull = true;
        }
        return false;
    }
    for (int row = 0; row < pOut.Size.y; ++row) {
        // Rows are pitch bytes apart, which can be more than the glyph's width, so the source
        // steps by pitch and the target by ATLAS_SIZE.
        const uint8_t* source = bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch;
        uint8_t* target =
            mPixels.data() + static_cast<size_t>(pOut.AtlasPos.y + row) * ATLAS_SIZE + pOut.AtlasPos.x;
        std::copy(source, source + pOut.Size.x, target);
    }
    // An empty range is replaced, not merged: joining rows 500 to 520 with the cleared 0 to 0
    // would mark everything from row 0 as changed.
    if (mDirtyTop >= mDirtyBottom) {
        mDirtyTop = pOut.AtlasPos.y;
        mDirtyBottom = pOut.AtlasPos.y + pOut.Size.y;
    } else {
        mDirtyTop = std::min(mDirtyTop, pOut.AtlasPos.y);
        mDirtyBottom = std::max(mDirtyBottom, pOut.AtlasPos.y + pOut.Size.y);
    }
    return true;
}

bool GlyphAtlas::Place(glm::ivec2 pSize, glm::ivec2& pOut) {
    // Padding is on both sides, so a 10x12 glyph takes 12x14 of the shelf.
    const glm::ivec2 padded = pSize + glm::ivec2(2 * PADDING);
    if (padded.x > ATLAS_SIZE) return false;
    // At x 2040 a padded width of 12 would end at 2052, past 2048, so a new shelf starts below the
    // tallest glyph of the current one.
    if (mShelfX + padded.x > ATLAS_SIZE) {
        mShelfY += mShelfHeight;
        mShelfX = 0;
        mShelfHeight = 0;
    }
    if (mShelfY + padded.y > ATLAS_SIZE) return false;
    pOut = {mShelfX + PADDING, mShelfY + PADDING};
    mShelfX += padded.x;
    // The open shelf can still grow, because nothing is placed below it until it is closed.
    mShelfHeight = std::max(mShelfHeight, padded.y);
    return true;
}

// Call this after the dirty rows were uploaded; rows dropped before that are not reported again.
void GlyphAtlas::MarkClean() {
    mDirtyTop = mDirtyBottom = 0;
}

} // namespace rk
