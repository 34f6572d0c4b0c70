#pragma once

// Draws the UI toolkit's draw list: textured and coloured triangles, text runs through the glyph atlas,
// each with its stencil state and colour mask, in list order. Neighbouring draws with the same texture
// and state go out as one draw call.

#include "platform/render/gl/GlShader.h"
#include "platform/render/gl/GlyphAtlas.h"
#include "platform/render/gl/TextLayout.h"
#include "platform/ui/DrawList.h"

#include <glm/vec2.hpp>

#include <cstdint>
#include <vector>

namespace rk {

class GlTextureCache;

/// The UI pass. Needs a current GL context for its whole life.
class GlUiRenderer {
public:
    GlUiRenderer() = default;
    ~GlUiRenderer();
    GlUiRenderer(const GlUiRenderer&) = delete;
    GlUiRenderer& operator=(const GlUiRenderer&) = delete;

    /// Builds the shader and buffers and opens the fonts; false (logged) when the shader cannot be built.
    /// Missing fonts only stop text from drawing.
    bool Init();
    /// Draws pList over the bound framebuffer of pScreen pixels (which must have a stencil buffer);
    /// the stencil is cleared first. Leaves blending, stencil and colour mask as it found them off.
    void Draw(const DrawList& pList, glm::ivec2 pScreen, GlTextureCache& pTextures);
    /// Draw calls issued by the last Draw.
    int DrawCalls() const { return mDrawCalls; }
    /// The glyphs of every text run so far.
    GlyphAtlas& atlas() { return mAtlas; }

private:
    struct Batch {
        uint32_t First;
        uint32_t Count;
        uint32_t Texture;
        bool Glyphs;
        UiMaterial Material;
    };
    void UploadAtlas();
    void Apply(const UiMaterial& pMaterial);

    GlShader mShader;
    int mScreenUniform = -1;
    int mGlyphsUniform = -1;
    uint32_t mVao = 0;
    uint32_t mVbo = 0;
    size_t mVboCapacity = 0;
    uint32_t mAtlasTexture = 0;
    GlyphAtlas mAtlas;
    TextLayout mLayout;
    std::vector<UiVertex> mVertices;
    std::vector<Batch> mBatches;
    int mDrawCalls = 0;
    bool mFontsTried = false;
};

} // namespace rk
