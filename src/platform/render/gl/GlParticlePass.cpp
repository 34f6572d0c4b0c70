/*
 * Draws camera-facing squares for particle effects, one instance per square. Init must succeed
 * first. Each frame, Gather then collects the squares of all given items into one array and
 * uploads it in a single step, reporting how many each item wrote. Draw renders a range of that
 * upload with one material, so callers find an item's first square by adding up the counts before
 * it. Blending and depth state are left as the caller set them.
 */
#include "platform/render/gl/GlParticlePass.h"

#include "platform/render/Material.h"
#include "platform/render/RenderList.h"
#include "platform/render/gl/GlTextureCache.h"

#include <epoxy/gl.h>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace rk {
namespace {

// Draw reads the first four floats as centre and size and the next four as tint. This checks only
// the total size, so the field order in Billboard must be kept as well.
static_assert(sizeof(Billboard) == 8 * sizeof(float), "squares are uploaded as two vec4s each");

// Vertex numbers 0 to 3 give corners (0,0), (1,0), (0,1) and (1,1). Subtracting 0.5 centres the
// square, so a size of 2 reaches 1 unit to each side.
constexpr const char* PARTICLE_VERTEX = R"(#version 330 core
layout(location = 0) in vec4 aCentreSize;
layout(location = 1) in vec4 aTint;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vUV;
out vec4 vTint;
void main() {
    // Four corners as a strip, from the vertex number: no vertex buffer beyond the squares.
    vec2 corner = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vec2 offset = (corner - 0.5) * aCentreSize.w;
    vec3 world = aCentreSize.xyz + uRight * offset.x + uUp * offset.y;
    vUV = corner;
    vTint = aTint;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

// The untextured dot is opaque up to two thirds of its radius and then fades: at r = 5/6 the
// factor is (1 - 5/6) * 3 = 0.5. With a cutoff of 0 the discard drops only fully transparent
// pixels.
constexpr const char* PARTICLE_FRAGMENT = R"(#version 330 core
in vec2 vUV;
in vec4 vTint;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform bool uHasTexture;
uniform vec4 uUvTransform;
uniform float uCutoff;
out vec4 oColor;
void main() {
    vec4 base = uColor * vTint;
    if (uHasTexture) {
        vec2 uv = vUV * uUvTransform.xy + uUvTransform.zw;
        base *= texture(uTexture, vec2(uv.x, 1.0 - uv.y));
    } else {
        // Without a texture a particle is a round dot with a soft rim, not a hard square.
        float r = length(vUV - 0.5) * 2.0;
        base.a *= clamp((1.0 - r) * 3.0, 0.0, 1.0);
    }
    if (base.a <= uCutoff) discard;
    oColor = base;
}
)";

} // namespace

GlParticlePass::~GlParticlePass() {
    if (mBuffer != 0) glDeleteBuffers(1, &mBuffer);
    if (mVao != 0) glDeleteVertexArrays(1, &mVao);
}

bool GlParticlePass::Init() {
    // On failure no buffers exist yet, and the destructor skips names that are zero.
    if (!mProgram.Build("particles", PARTICLE_VERTEX, PARTICLE_FRAGMENT)) return false;
    const GlShader& s = mProgram;
    mU = {s.Uniform("uViewProjection"), s.Uniform("uRight"),   s.Uniform("uUp"),
          s.Uniform("uColor"),          s.Uniform("uTexture"), s.Uniform("uHasTexture"),
          s.Uniform("uUvTransform"),    s.Uniform("uCutoff")};
    glUseProgram(mProgram.id());
    // A sampler's unit is stored in the program, so setting it once is enough; Draw binds its
    // texture to the same unit 0.
    glUniform1i(mU.Texture, 0);
    glUseProgram(0);
    glGenVertexArrays(1, &mVao);
    glGenBuffers(1, &mBuffer);
    glBindVertexArray(mVao);
    glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    glEnableVertexAttribArray(0);
    glEnableVertexAttribArray(1);
    // The divisors make both attributes advance once per square, so all four corners share the
    // same centre, size and tint. The pointers themselves are set in Draw.
    glVertexAttribDivisor(0, 1);
    glVertexAttribDivisor(1, 1);
    glBindVertexArray(0);
    mSquares.reserve(4096);
    return true;
}

// pCounts ends up parallel to pItems, with 0 for items that have no billboards. With counts 3, 0
// and 5, the third item's squares start at index 3.
void GlParticlePass::Gather(const RenderItem* const* pItems, size_t pCount, std::vector<uint32_t>& pCounts) {
    pCounts.assign(pCount, 0u);
    size_t total = 0;
    for (size_t i = 0; i < pCount; ++i)
        if (const BillboardSource* source = pItems[i]->billboards)
            total += static_cast<size_t>(std::max(0, source->billboardCount()));
    // Grown to the busiest frame so far and kept: a steady effect load allocates nothing.
    if (total > mSquares.size()) mSquares.resize(total);
    mGathered = 0;
    for (size_t i = 0; i < pCount; ++i) {
        const BillboardSource* source = pItems[i]->billboards;
        if (source == nullptr) continue;
        const int written =
            source->WriteBillboards(std::span<Billboard>(mSquares.data() + mGathered, total - mGathered));
        pCounts[i] = static_cast<uint32_t>(std::max(0, written));
        // Advances by what was really written, not by what was announced, so the squares stay
        // packed without gaps.
        mGathered += pCounts[i];
    }
    if (mGathered == 0) return;
    glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    const size_t bytes = mGathered * sizeof(Billboard);
    // Doubling leaves room for growth, with a floor of 1024 squares: 100 squares need 3200 bytes
    // and get 32768, while 600 need 19200 and get 38400.
    if (bytes > mCapacity) mCapacity = std::max(bytes * 2, sizeof(Billboard) * 1024);
    // Fresh storage each time, so the driver need not wait for earlier draws still reading the old.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), mSquares.data());
}

void GlParticlePass::Draw(uint32_t pFirst, uint32_t pCount, const Material& pMaterial, const glm::mat4& pView,
                          const glm::mat4& pViewProjection, GlTextureCache& pTextures) {
    // Added as size_t so that a large pFirst cannot wrap around in 32 bits and slip past the check
    // against the uploaded count.
    if (pCount == 0 || static_cast<size_t>(pFirst) + pCount > mGathered) return;
    glUseProgram(mProgram.id());
    glUniformMatrix4fv(mU.ViewProjection, 1, GL_FALSE, glm::value_ptr(pViewProjection));
    // The camera's right and up in world space are the first two rows of its view matrix.
    glUniform3f(mU.Right, pView[0][0], pView[1][0], pView[2][0]);
    glUniform3f(mU.Up, pView[0][1], pView[1][1], pView[2][1]);
    const Color& c = pMaterial.color;
    glUniform4f(mU.Color, c.r, c.g, c.b, c.a);
    glUniform1i(mU.HasTexture, pMaterial.mainTexture != nullptr ? 1 : 0);
    glUniform4f(mU.UvTransform, pMaterial.mainTextureScale.x, pMaterial.mainTextureScale.y,
                pMaterial.mainTextureOffset.x, pMaterial.mainTextureOffset.y);
    // Other blend modes ignore the material's alphaCutoff.
    glUniform1f(mU.Cutoff, pMaterial.blendMode == BlendMode::Cutout ? pMaterial.alphaCutoff : 0.f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pTextures.Get(pMaterial.mainTexture.get()));
    glBindVertexArray(mVao);
    glBindBuffer(GL_ARRAY_BUFFER, mBuffer);
    // The range is chosen by moving the attribute pointers, since instance numbering starts at the
    // pointer: pFirst = 3 puts the centres at byte 96 and the tints at byte 112.
    const size_t offset = static_cast<size_t>(pFirst) * sizeof(Billboard);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard), reinterpret_cast<const void*>(offset));
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(Billboard),
                          reinterpret_cast<const void*>(offset + 4 * sizeof(float)));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(pCount));
}

} // namespace rk
