/*
 * Draws a UI draw list with one shader and one vertex buffer. Each frame the commands are
 * flattened into a single vertex array, text being laid out into triangles on the way, and
 * neighbours with equal state are joined into batches. Glyph atlas changes and vertices are then
 * uploaded, and the batches are drawn in list order with their own stencil and colour state. Init
 * must have succeeded before anything is drawn; until the shader exists, Draw returns early.
 */
#include "platform/render/gl/GlUiRenderer.h"

#include "platform/render/gl/GlTextureCache.h"

#include <epoxy/gl.h>

#include <cstddef>

namespace rk {
namespace {

// Positions are in pixels with the origin at the bottom left: on an 800x600 screen (0, 0) becomes
// (-1, -1) and (400, 300) becomes (0, 0).
constexpr const char* UI_VERTEX = R"(#version 330 core
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
    vUV = aUV;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The discard limit lies below the smallest nonzero 8-bit alpha, 1/255 or about 0.0039, so a faint
// texel under an opaque tint is still drawn.
constexpr const char* UI_FRAGMENT = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
uniform sampler2D uTexture;
uniform bool uGlyphs;
out vec4 oColor;
void main() {
    vec4 texel = texture(uTexture, vUV);
    // The glyph atlas holds coverage only.
    if (uGlyphs) texel = vec4(1.0, 1.0, 1.0, texel.r);
    oColor = texel * vColor;
    // Masks clip to their graphic's visible shape, so see-through fragments must not touch the stencil.
    if (oColor.a < 0.002) discard;
}
)";

GLenum CompareOf(StencilCompare pCompare) {
    switch (pCompare) {
    case StencilCompare::Never:
        return GL_NEVER;
    case StencilCompare::Less:
        return GL_LESS;
    case StencilCompare::Equal:
        return GL_EQUAL;
    case StencilCompare::LessEqual:
        return GL_LEQUAL;
    case StencilCompare::Greater:
        return GL_GREATER;
    case StencilCompare::NotEqual:
        return GL_NOTEQUAL;
    case StencilCompare::GreaterEqual:
        return GL_GEQUAL;
    case StencilCompare::Always:
        return GL_ALWAYS;
    }
    return GL_ALWAYS;
}

GLenum OpOf(StencilOp pOp) {
    switch (pOp) {
    case StencilOp::Keep:
        return GL_KEEP;
    case StencilOp::Zero:
        return GL_ZERO;
    case StencilOp::Replace:
        return GL_REPLACE;
    case StencilOp::IncrementSaturate:
        // GL_INCR and GL_DECR stop at the ends of the stencil range, where the _WRAP variants
        // would roll over.
        return GL_INCR;
    case StencilOp::DecrementSaturate:
        return GL_DECR;
    case StencilOp::Invert:
        return GL_INVERT;
    }
    return GL_KEEP;
}

// Decides whether two draws may share a batch. A field that Apply starts to read must be compared
// here too, or merged commands would be drawn with the first one's state.
bool SameMaterial(const UiMaterial& pA, const UiMaterial& pB) {
    return pA.Shader == pB.Shader && pA.ColorMask == pB.ColorMask && pA.Stencil == pB.Stencil;
}

} // namespace

GlUiRenderer::~GlUiRenderer() {
    if (mAtlasTexture != 0) glDeleteTextures(1, &mAtlasTexture);
    if (mVbo != 0) glDeleteBuffers(1, &mVbo);
    if (mVao != 0) glDeleteVertexArrays(1, &mVao);
}

bool GlUiRenderer::Init() {
    if (!mShader.Build("ui", UI_VERTEX, UI_FRAGMENT)) return false;
    mScreenUniform = mShader.Uniform("uScreen");
    mGlyphsUniform = mShader.Uniform("uGlyphs");
    glUseProgram(mShader.id());
    // A uniform is set on the program in use, hence the bind around it. Unit 0 is the one Draw
    // activates, so the sampler needs setting only once.
    glUniform1i(mShader.Uniform("uTexture"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &mVao);
    glGenBuffers(1, &mVbo);
    glBindVertexArray(mVao);
    glBindBuffer(GL_ARRAY_BUFFER, mVbo);
    const auto stride = static_cast<GLsizei>(sizeof(UiVertex));
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound at this call, so mVbo has to be bound first. Draw
    // can later resize the buffer's storage without repeating this setup, because the buffer name
    // stays the same.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, Position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, UV)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(UiVertex, Tint)));
    glBindVertexArray(0);

    glGenTextures(1, &mAtlasTexture);
    glBindTexture(GL_TEXTURE_2D, mAtlasTexture);
    // Atlas rows are single bytes per pixel and tightly packed; the default alignment of 4 would
    // expect padding for widths that are not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::ATLAS_SIZE, GlyphAtlas::ATLAS_SIZE, 0, GL_RED,
                 GL_UNSIGNED_BYTE, mAtlas.pixels().data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    mVertices.reserve(8192);
    mBatches.reserve(256);
    return true;
}

// Sends only the band of rows changed since the last upload, at full atlas width so that the
// source rows stay contiguous. The bottom row is exclusive: top 10 and bottom 30 send 20 rows,
// read from byte 10 * ATLAS_SIZE.
void GlUiRenderer::UploadAtlas() {
    if (!mAtlas.IsDirty()) return;
    const int top = mAtlas.DirtyTop();
    const int rows = mAtlas.DirtyBottom() - top;
    glBindTexture(GL_TEXTURE_2D, mAtlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, top, GlyphAtlas::ATLAS_SIZE, rows, GL_RED, GL_UNSIGNED_BYTE,
                    mAtlas.pixels().data() + static_cast<size_t>(top) * GlyphAtlas::ATLAS_SIZE);
    mAtlas.MarkClean();
}

void GlUiRenderer::Apply(const UiMaterial& pMaterial) {
    const StencilState& s = pMaterial.Stencil;
    if (s.Enabled) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(CompareOf(s.Compare), s.Ref, s.ReadMask);
        glStencilMask(s.WriteMask);
        // The stencil value changes only where the fragment passes; failed fragments leave it as
        // it was.
        glStencilOp(GL_KEEP, GL_KEEP, OpOf(s.Pass));
    } else {
        glDisable(GL_STENCIL_TEST);
        glStencilMask(0);
    }
    // Colour writing is all or nothing: any mask but COLOR_WRITE_NONE writes the four channels.
    // With NONE a graphic can still mark the stencil without being seen.
    const bool all = pMaterial.ColorMask != COLOR_WRITE_NONE;
    glColorMask(all, all, all, all);
}

void GlUiRenderer::Draw(const DrawList& pList, glm::ivec2 pScreen, GlTextureCache& pTextures) {
    // Reset before the early return, so a skipped frame reports no draw calls.
    mDrawCalls = 0;
    if (mShader.id() == 0 || pScreen.x <= 0 || pScreen.y <= 0) return;
    if (!mFontsTried) {
        // Set before loading, so the load is attempted once and not repeated every frame, whatever
        // its outcome.
        mFontsTried = true;
        mAtlas.Load();
    }
    // One vertex buffer for the frame: the list's triangles copied, each text run laid out in place.
    mVertices.clear();
    mBatches.clear();
    for (const DrawCommand& command : pList.Commands) {
        const auto first = static_cast<uint32_t>(mVertices.size());
        bool glyphs = false;
        uint32_t texture = 0;
        if (command.Kind == DrawKind::Text) {
            if (command.TextIndex >= pList.Texts.size()) continue;
            // Appends the run's triangles to mVertices, which is why the start index was taken
            // beforehand and the count is worked out afterwards.
            mLayout.Build(pList.Texts[command.TextIndex], mAtlas, mVertices);
            glyphs = true;
            texture = mAtlasTexture;
        } else {
            // A command whose range runs past the list's vertices is dropped whole; the sum is
            // made in size_t so that it is not cut to a narrower type.
            if (static_cast<size_t>(command.FirstVertex) + command.VertexCount > pList.Vertices.size())
                continue;
            const auto begin = pList.Vertices.begin() + command.FirstVertex;
            mVertices.insert(mVertices.end(), begin, begin + command.VertexCount);
            texture = pTextures.Get(command.SourceTexture);
        }
        const auto count = static_cast<uint32_t>(mVertices.size()) - first;
        if (count == 0) continue;
        if (!mBatches.empty()) {
            Batch& last = mBatches.back();
            // Only the latest batch is a candidate, since joining an earlier one would change what
            // overlaps what. A batch at 0 with 6 vertices followed by 6 more with equal state
            // becomes one batch of 12.
            if (last.Texture == texture && last.Glyphs == glyphs &&
                SameMaterial(last.Material, command.Material) && last.First + last.Count == first) {
                last.Count += count;
                continue;
            }
        }
        mBatches.push_back({first, count, texture, glyphs, command.Material});
    }
    // Has to follow the loop, as text layout is given the atlas and may change it, and precede the
    // draws that sample it.
    UploadAtlas();

    glViewport(0, 0, pScreen.x, pScreen.y);
    // With no depth test, list order alone decides what covers what.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Colour blends over the scene; alpha accumulates coverage so a screenshot of the UI alone is sound.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // glClear obeys the stencil write mask, so the mask must be open or the old values would stay.
    glStencilMask(0xFF);
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    if (!mVertices.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, mVbo);
        const size_t bytes = mVertices.size() * sizeof(UiVertex);
        if (bytes > mVboCapacity) {
            // Doubling leaves headroom, so a slowly growing UI does not reallocate each frame: 100
            // KB needed reserves 200 KB. The old contents are lost, which is fine because the
            // whole array is written next.
            mVboCapacity = bytes * 2;
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mVboCapacity), nullptr, GL_STREAM_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), mVertices.data());
    }
    glUseProgram(mShader.id());
    glUniform2f(mScreenUniform, static_cast<float>(pScreen.x), static_cast<float>(pScreen.y));
    glBindVertexArray(mVao);
    glActiveTexture(GL_TEXTURE0);
    // Batches run in order because a stencil test depends on what earlier batches wrote.
    for (const Batch& batch : mBatches) {
        Apply(batch.Material);
        glBindTexture(GL_TEXTURE_2D, batch.Texture);
        glUniform1i(mGlyphsUniform, batch.Glyphs ? 1 : 0);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.First), static_cast<GLsizei>(batch.Count));
        ++mDrawCalls;
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_STENCIL_TEST);
    // The last batch may have closed the stencil and colour masks; left so, they would also block
    // later clears and draws.
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_BLEND);
}

} // namespace rk
