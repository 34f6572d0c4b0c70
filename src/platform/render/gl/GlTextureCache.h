#pragma once

// GL textures for the engine's Texture assets, uploaded on first draw and kept while they are drawn.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace rk {

class Texture;

/// Uploads each drawn texture once. Draw lists carry raw texture pointers, so an entry also remembers the
/// pixel buffer and size it was made from: a new texture at a freed one's address is uploaded afresh.
class GlTextureCache {
public:
    /// Frames a texture may go undrawn before its GL copy is freed.
    static constexpr uint64_t IDLE_FRAMES = 300;

    GlTextureCache() = default;
    ~GlTextureCache();
    GlTextureCache(const GlTextureCache&) = delete;
    GlTextureCache& operator=(const GlTextureCache&) = delete;

    /// The GL texture for pTexture (1x1 white for null or an empty texture).
    uint32_t Get(const Texture* pTexture);
    /// Ends a frame: frees textures that have not been drawn for IDLE_FRAMES frames.
    void EndFrame();
    /// GL textures held, the white one excluded.
    size_t Count() const { return mEntries.size(); }

private:
    struct Entry {
        const Texture* Source;
        const uint8_t* Pixels;
        int Width;
        int Height;
        uint32_t Id;
        uint64_t LastUsed;
    };
    uint32_t White();

    std::vector<Entry> mEntries;
    uint32_t mWhite = 0;
    uint64_t mFrame = 0;
};

} // namespace rk
