/*
 * Draws a camera's share of the render list with a lit program, after rendering a depth map for
 * one directional light. GatherRuns fills mSorted and the instance buffer in the same order, and
 * DrawRun finds an item's matrix from its position in mSorted, so a run is valid only until the
 * next gather. PrepareShadows belongs before a frame's DrawView calls, which read its matrix, its
 * depth texture and mShadowReady. DrawView draws opaque items first and then blended ones, handing
 * runs of particle effects to the particle pass.
 */
#include "platform/render/gl/GlScenePass.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderList.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/gl/GlTextureCache.h"

#include <epoxy/gl.h>
#include <glm/ext/matrix_clip_space.hpp>
#include <glm/ext/matrix_transform.hpp>
#include <glm/geometric.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace rk {
namespace {

// A skinned vertex ignores aModel, because its bone matrices already lead to world space. Joint
// indices are capped at 63 so that a bad one cannot read past uBones. For the normals, a scale of
// (2,1,1) has the cofactors (1,2,2), which point the same way as the inverse transpose (0.5,1,1).
// The matrix attribute takes locations 6 to 9, one per column.
constexpr const char* LIT_VERTEX = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in uvec4 aJoints;
layout(location = 5) in vec4 aWeights;
layout(location = 6) in mat4 aModel;
uniform mat4 uViewProjection;
uniform bool uSkinned;
uniform mat4 uBones[64];
uniform mat4 uShadowMatrix;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadow;
void main() {
    mat4 model = aModel;
    if (uSkinned) {
        uvec4 j = min(aJoints, uvec4(63u));
        model = uBones[j.x] * aWeights.x + uBones[j.y] * aWeights.y + uBones[j.z] * aWeights.z +
                uBones[j.w] * aWeights.w;
    }
    vec4 world = model * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    // Scaled floors and walls are common, so normals take the inverse transpose. Its direction is the
    // cofactor matrix's (the fragment shader normalises), signed by the determinant for mirrored objects:
    // three cross products instead of an inverse per vertex, which a software rasteriser feels.
    mat3 m = mat3(model);
    mat3 cofactor = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    vNormal = cofactor * aNormal * sign(dot(m[0], cofactor[0]));
    vUV = aUV;
    vColor = aColor;
    vShadow = uShadowMatrix * world;
    gl_Position = uViewProjection * world;
}
)";

// Lit averages four depth comparisons around the point; what lies outside the map counts as lit,
// and the 0.0015 taken off the depth keeps a surface from shadowing itself. Only directional light
// 0 is shadowed. A point light fades by the square of 1 - (distance / range) squared: at half
// range that is 0.75 * 0.75 = 0.5625, and at full range zero.
constexpr const char* LIT_FRAGMENT = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadow;
uniform vec4 uColor;
uniform sampler2D uTexture;
uniform vec4 uUvTransform;
uniform vec3 uEmission;
uniform vec3 uAmbient;
uniform float uCutoff;
uniform int uDirectionalCount;
uniform vec3 uDirectionalDirection[2];
uniform vec3 uDirectionalColor[2];
uniform int uPointCount;
uniform vec4 uPointPosition[8];
uniform vec3 uPointColor[8];
uniform sampler2DShadow uShadowMap;
uniform bool uShadowOn;
uniform bool uReceiveShadows;
out vec4 oColor;

float Lit() {
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.z >= 1.0 || p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0) return 1.0;
    vec2 texel = 1.0 / vec2(textureSize(uShadowMap, 0));
    float sum = 0.0;
    for (int x = -1; x <= 1; x += 2)
        for (int y = -1; y <= 1; y += 2)
            sum += texture(uShadowMap, vec3(p.xy + vec2(x, y) * texel * 0.75, p.z - 0.0015));
    return sum * 0.25;
}

void main() {
    vec2 uv = vUV * uUvTransform.xy + uUvTransform.zw;
    // Mesh v runs up the image; texture rows are stored top first.
    vec4 base = uColor * texture(uTexture, vec2(uv.x, 1.0 - uv.y)) * vColor;
    if (base.a < uCutoff) discard;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 light = uAmbient;
    for (int i = 0; i < uDirectionalCount; ++i) {
        float shade = (i == 0 && uShadowOn && uReceiveShadows) ? Lit() : 1.0;
        light += uDirectionalColor[i] * max(dot(n, -uDirectionalDirection[i]), 0.0) * shade;
    }
    for (int i = 0; i < uPointCount; ++i) {
        vec3 toLight = uPointPosition[i].xyz - vWorld;
        float distance = length(toLight);
        float fade = clamp(1.0 - pow(distance / max(uPointPosition[i].w, 1e-4), 2.0), 0.0, 1.0);
        light += uPointColor[i] * max(dot(n, toLight / max(distance, 1e-4)), 0.0) * fade * fade;
    }
    oColor = vec4(base.rgb * light + uEmission, base.a);
}
)";

// The skinning matches the lit shader's, so a shadow follows the pose. The attribute locations
// match too, which lets both programs draw from the same vertex arrays.
constexpr const char* DEPTH_VERTEX = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in uvec4 aJoints;
layout(location = 5) in vec4 aWeights;
layout(location = 6) in mat4 aModel;
uniform mat4 uViewProjection;
uniform bool uSkinned;
uniform mat4 uBones[64];
void main() {
    mat4 model = aModel;
    if (uSkinned) {
        uvec4 j = min(aJoints, uvec4(63u));
        model = uBones[j.x] * aWeights.x + uBones[j.y] * aWeights.y + uBones[j.z] * aWeights.z +
                uBones[j.w] * aWeights.w;
    }
    gl_Position = uViewProjection * model * vec4(aPosition, 1.0);
}
)";

// The rasteriser writes the depth by itself. Nothing is discarded here, so a cutout material casts
// the shadow of its whole surface.
constexpr const char* DEPTH_FRAGMENT = R"(#version 330 core
void main() {}
)";

GLenum CompareOf(CompareFunction pCompare) {
    switch (pCompare) {
    case CompareFunction::Never:
        return GL_NEVER;
    case CompareFunction::Less:
        return GL_LESS;
    case CompareFunction::Equal:
        return GL_EQUAL;
    case CompareFunction::LessEqual:
        return GL_LEQUAL;
    case CompareFunction::Greater:
        return GL_GREATER;
    case CompareFunction::NotEqual:
        return GL_NOTEQUAL;
    case CompareFunction::GreaterEqual:
        return GL_GEQUAL;
    case CompareFunction::Always:
        return GL_ALWAYS;
    }
    // Reached only by a value outside the enumeration; the stencil test then passes.
    return GL_ALWAYS;
}

GLenum OpOf(MaterialStencilOp pOp) {
    switch (pOp) {
    case MaterialStencilOp::Keep:
        return GL_KEEP;
    case MaterialStencilOp::Zero:
        return GL_ZERO;
    case MaterialStencilOp::Replace:
        return GL_REPLACE;
    // GL_INCR and GL_DECR stop at the ends of the stencil range; the wrapping variants are
    // separate constants.
    case MaterialStencilOp::IncrementSaturate:
        return GL_INCR;
    case MaterialStencilOp::DecrementSaturate:
        return GL_DECR;
    case MaterialStencilOp::Invert:
        return GL_INVERT;
    case MaterialStencilOp::IncrementWrap:
        return GL_INCR_WRAP;
    case MaterialStencilOp::DecrementWrap:
        return GL_DECR_WRAP;
    }
    // A value outside the enumeration leaves the stencil buffer as it is.
    return GL_KEEP;
}

bool Instanceable(const RenderItem& pItem) {
    // A skinned item needs its own bone palette in a uniform, and a billboard item is drawn by the
    // particle pass, so neither can share an instanced mesh draw.
    return pItem.bonePalette == nullptr && pItem.billboards == nullptr;
}

/// Items drawn in the back-to-front pass: transparent materials and every particle effect.
bool DrawsBlended(const RenderItem& pItem) {
    // Billboards are tested first, so the material is looked at only for mesh items.
    return pItem.billboards != nullptr || pItem.material->IsTransparent();
}

/// Particle effects that may share one draw: adjacent in the list with the same material.
bool SameSquares(const RenderItem& pA, const RenderItem& pB) {
    // Materials are compared by address: two separate materials with equal values still take two
    // draws.
    return pA.billboards != nullptr && pB.billboards != nullptr && pA.material == pB.material;
}

/// Items that may share one instanced draw: same mesh range, same material, neither skinned.
bool SameBatch(const RenderItem& pA, const RenderItem& pB) {
    // Receiving shadows is a uniform set once per draw, so items that differ in it cannot share
    // one.
    return Instanceable(pA) && Instanceable(pB) && pA.mesh == pB.mesh && pA.subMesh == pB.subMesh &&
           pA.material == pB.material && pA.renderer->receiveShadows == pB.renderer->receiveShadows;
}

Color Scaled(Color pColor, float pIntensity) {
    return {pColor.r * pIntensity, pColor.g * pIntensity, pColor.b * pIntensity, 1.f};
}

} // namespace

GlScenePass::~GlScenePass() {
    // A handle stays zero until Init creates its object, so a pass whose Init failed early can
    // still be destroyed.
    if (mInstanceBuffer != 0) glDeleteBuffers(1, &mInstanceBuffer);
    if (mShadowFramebuffer != 0) glDeleteFramebuffers(1, &mShadowFramebuffer);
    if (mShadowTexture != 0) glDeleteTextures(1, &mShadowTexture);
}

bool GlScenePass::Init() {
    if (!mLit.Build("lit", LIT_VERTEX, LIT_FRAGMENT) ||
        !mDepth.Build("shadow depth", DEPTH_VERTEX, DEPTH_FRAGMENT) || !mParticles.Init())
        return false;
    const GlShader& s = mLit;
    // The locations are assigned by position, so this order must follow the struct's member order.
    // They are plain integers, and a swapped pair would still compile.
    mU = {s.Uniform("uViewProjection"),
          s.Uniform("uSkinned"),
          s.Uniform("uBones"),
          s.Uniform("uColor"),
          s.Uniform("uTexture"),
          s.Uniform("uUvTransform"),
          s.Uniform("uEmission"),
          s.Uniform("uAmbient"),
          s.Uniform("uCutoff"),
          s.Uniform("uDirectionalCount"),
          s.Uniform("uDirectionalDirection"),
          s.Uniform("uDirectionalColor"),
          s.Uniform("uPointCount"),
          s.Uniform("uPointPosition"),
          s.Uniform("uPointColor"),
          s.Uniform("uShadowMatrix"),
          s.Uniform("uShadowMap"),
          s.Uniform("uShadowOn"),
          s.Uniform("uReceiveShadows")};
    mDepthU = {mDepth.Uniform("uViewProjection"), mDepth.Uniform("uSkinned"), mDepth.Uniform("uBones")};
    glUseProgram(mLit.id());
    // Unit 0 holds the material's texture and unit 1 the shadow map. The two sampler types may not
    // share a unit in one draw, and the program remembers the assignment.
    glUniform1i(mU.Texture, 0);
    glUniform1i(mU.ShadowMap, 1);
    glUseProgram(0);
    glGenBuffers(1, &mInstanceBuffer);

    glGenTextures(1, &mShadowTexture);
    glBindTexture(GL_TEXTURE_2D, mShadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, SHADOW_SIZE, SHADOW_SIZE, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Comparison mode makes a lookup return whether the given depth is at most the stored one,
    // which is what sampler2DShadow expects. With linear filtering the results of neighbouring
    // texels are blended, which softens the edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &mShadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, mShadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, mShadowTexture, 0);
    // The framebuffer has no colour attachment; with a colour buffer still selected for drawing or
    // reading it would count as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // This does not fail Init: PrepareShadows returns early while the flag is off, and the scene
    // draws unshadowed.
    if (!complete) {
        Log::Warning("render: the shadow map framebuffer is incomplete; shadows are off");
        ShadowsEnabled = false;
    }
    // Room for 1024 items up front spares the first frames repeated reallocation; larger scenes
    // still grow the arrays.
    mSorted.reserve(1024);
    mInstances.reserve(1024);
    mSquareCounts.reserve(1024);
    return true;
}

// Keeps the opaque or the blended items of a range in mSorted and uploads their matrices in that
// order. The previous contents of both are replaced, so a caller finishes drawing one gather
// before it starts the next.
void GlScenePass::GatherRuns(const RenderItem* pBegin, const RenderItem* pEnd, bool pOpaque) {
    mSorted.clear();
    for (const RenderItem* it = pBegin; it != pEnd; ++it)
        if (DrawsBlended(*it) != pOpaque) mSorted.push_back(it);
    // Opaque surfaces need no order but their queue's, so equal mesh + material pairs are brought
    // together and drawn instanced; transparent ones keep the list's back-to-front order.
    if (pOpaque)
        // std::sort, not stable_sort: the latter takes a heap buffer every call. Items lie in one array,
        // so their addresses are the list's order and break ties the same way.
        std::sort(mSorted.begin(), mSorted.end(), [](const RenderItem* pA, const RenderItem* pB) {
            // Queue and sorting order are the visible rules and come first. The address
            // comparisons only bring equal items together: A B A in one queue becomes A A B, two
            // draws instead of three.
            const int qa = pA->material->EffectiveRenderQueue(), qb = pB->material->EffectiveRenderQueue();
            if (qa != qb) return qa < qb;
            if (pA->renderer->sortingOrder != pB->renderer->sortingOrder)
                return pA->renderer->sortingOrder < pB->renderer->sortingOrder;
            if (pA->material != pB->material) return pA->material < pB->material;
            if (pA->mesh != pB->mesh) return pA->mesh < pB->mesh;
            if (pA->subMesh != pB->subMesh) return pA->subMesh < pB->subMesh;
            return pA < pB;
        });
    // One instance matrix per item (identity for skinned ones, whose palette is already in world space).
    mInstances.clear();
    for (const RenderItem* item : mSorted)
        mInstances.push_back(item->bonePalette != nullptr ? glm::mat4(1.f) : item->localToWorld);
    glBindBuffer(GL_ARRAY_BUFFER, mInstanceBuffer);
    const size_t bytes = mInstances.size() * sizeof(glm::mat4);
    // The buffer grows to twice the need, and to at least 256 matrices, so a slowly growing scene
    // seldom reallocates. 300 matrices take 19200 bytes, which makes a buffer that is too small
    // 38400 bytes long.
    if (bytes > mInstanceCapacity) {
        mInstanceCapacity = std::max(bytes * 2, sizeof(glm::mat4) * 256);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mInstanceCapacity), nullptr, GL_STREAM_DRAW);
    }
    // Overwriting from the start does not disturb draws already issued, since GL behaves as if
    // commands ran in order.
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), mInstances.data());
}

// Draws pCount items as instances of the first one, which supplies mesh range, bones and renderer
// for the whole run. pItems must point into mSorted, because the offset into the instance buffer
// is computed from it. The caller has bound the program that pShadowPass names.
void GlScenePass::DrawRun(const RenderItem* const* pItems, uint32_t pCount, bool pShadowPass) {
    const RenderItem& item = *pItems[0];
    const Mesh& mesh = *item.mesh;
    // An item with a submesh the mesh does not have is skipped silently.
    if (item.subMesh < 0 || item.subMesh >= mesh.subMeshCount()) return;
    const SubMesh& sub = mesh.subMeshes[static_cast<size_t>(item.subMesh)];
    // The sum is taken in size_t so that it cannot wrap around in 32 bits; a range past the end
    // would make the GPU read outside the index buffer.
    if (static_cast<size_t>(sub.indexStart) + sub.indexCount > mesh.indices.size()) return;
    const GlMesh& gpu = mMeshes.Get(mesh);
    // Skinning needs a palette, a mesh with skinning data and a palette that fits the uniform
    // array. If one is lacking, the instance matrix is used instead.
    const bool skinned = item.bonePalette != nullptr && gpu.Skinned && item.boneCount <= MAX_BONES;
    // The flag limits the message to once per pass object rather than once per draw.
    if (item.bonePalette != nullptr && item.boneCount > MAX_BONES && !mWarnedBones) {
        Log::Warningf("render: '{}' has {} joints, more than the {} the GPU skins; it draws unposed",
                      item.renderer->name(), item.boneCount, MAX_BONES);
        mWarnedBones = true;
    }
    const int skinnedUniform = pShadowPass ? mDepthU.Skinned : mU.Skinned;
    glUniform1i(skinnedUniform, skinned ? 1 : 0);
    if (skinned)
        glUniformMatrix4fv(pShadowPass ? mDepthU.Bones : mU.Bones, item.boneCount, GL_FALSE,
                           glm::value_ptr(item.bonePalette[0]));
    glBindVertexArray(gpu.Vao);
    // glVertexAttribPointer records the buffer bound at the time of the call, so the instance
    // buffer has to be bound before the loop.
    glBindBuffer(GL_ARRAY_BUFFER, mInstanceBuffer);
    // The instance attributes are pointed at the run's first matrix before each draw. For a run
    // starting at item 3, column 2 begins at byte 3 * 64 + 2 * 16 = 224.
    const size_t first = static_cast<size_t>(pItems - mSorted.data());
    for (GLuint column = 0; column < 4; ++column)
        glVertexAttribPointer(
            GlMeshCache::INSTANCE_ATTRIBUTE + column, 4, GL_FLOAT, GL_FALSE, sizeof(glm::mat4),
            reinterpret_cast<const void*>(first * sizeof(glm::mat4) + sizeof(glm::vec4) * column));
    // The index offset is given in bytes: an indexStart of 300 becomes 1200.
    glDrawElementsInstanced(
        GL_TRIANGLES, static_cast<GLsizei>(sub.indexCount), GL_UNSIGNED_INT,
        reinterpret_cast<const void*>(static_cast<size_t>(sub.indexStart) * sizeof(uint32_t)),
        static_cast<GLsizei>(pCount));
    ++mDrawCalls;
}

// Renders the depth map for the first directional light that casts shadows and has a positive
// intensity. mShadowReady is cleared first and set only at the end, so each early return leaves
// the frame unshadowed. The shadow framebuffer stays bound afterwards.
void GlScenePass::PrepareShadows(const RenderList& pList) {
    mShadowReady = false;
    if (!ShadowsEnabled || pList.views().empty()) return;
    const RenderSystem* system = RenderSystem::Find();
    if (system == nullptr) return;
    const Light* caster = nullptr;
    for (const Light* light : system->lights())
        if (light->type == LightType::Directional && light->shadows && light->intensity > 0.f) {
            caster = light;
            break;
        }
    if (caster == nullptr) return;
    // Fit the light's box around what the first camera sees.
    const CameraView& view = pList.views().front();
    // The first box replaces the zero corners; merging it with them would stretch the result to
    // the world's origin.
    bool any = false;
    glm::vec3 lo(0.f), hi(0.f);
    for (const RenderItem* it = pList.begin(view); it != pList.end(view); ++it) {
        // Particles cast no shadows, so they do not widen the caster's box.
        if (it->renderer == nullptr) continue;
        // Transparent meshes widen the box too, although the gather below leaves them out as
        // casters.
        const Bounds box = it->renderer->bounds();
        if (!any) {
            lo = box.min();
            hi = box.max();
            any = true;
        } else {
            lo = glm::min(lo, box.min());
            hi = glm::max(hi, box.max());
        }
    }
    if (!any) return;
    const glm::vec3 centre = (lo + hi) * 0.5f;
    // Half the diagonal is the radius of a sphere around the box, which fits whatever way the
    // light points. A 6 x 2 x 3 box has a diagonal of 7 and a radius of 3.5. The floor keeps the
    // projection from collapsing for a tiny or flat scene.
    const float radius = std::max(glm::length(hi - lo) * 0.5f, 0.5f);
    glm::vec3 direction = caster->transform()->forward();
    if (glm::length(direction) < 1e-4f) return;
    direction = glm::normalize(direction);
    // lookAt needs an up vector that is not parallel to the view direction, so a nearly vertical
    // light uses the z axis.
    const glm::vec3 up = std::abs(direction.y) > 0.99f ? glm::vec3(0.f, 0.f, 1.f) : glm::vec3(0.f, 1.f, 0.f);
    // The eye sits two radii back, which puts the sphere between one and three radii away, inside
    // the range of 0.01 to four radii. With a radius of 3.5 that is 3.5 to 10.5 out of 14.
    const glm::mat4 lightView = glm::lookAtLH(centre - direction * radius * 2.f, centre, up);
    const glm::mat4 lightProjection = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.01f, radius * 4.f);
    mShadowMatrix = lightProjection * lightView;

    GatherRuns(pList.begin(view), pList.end(view), true);
    glBindFramebuffer(GL_FRAMEBUFFER, mShadowFramebuffer);
    glViewport(0, 0, SHADOW_SIZE, SHADOW_SIZE);
    // A leftover scissor rectangle or a closed depth mask would limit the clear, so both are reset
    // before it.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Both sides of a surface cast, so a single-sided mesh facing away from the light still leaves
    // a shadow.
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths away from the light, more so on steep slopes, which works with the
    // shader's small bias against self-shadowing.
    glPolygonOffset(2.f, 4.f);
    glUseProgram(mDepth.id());
    glUniformMatrix4fv(mDepthU.ViewProjection, 1, GL_FALSE, glm::value_ptr(mShadowMatrix));
    // Equal neighbours form one run: with A A B the first step covers two items and the next
    // starts at index 2.
    for (size_t i = 0; i < mSorted.size();) {
        size_t end = i + 1;
        while (end < mSorted.size() && SameBatch(*mSorted[i], *mSorted[end]))
            ++end;
        if (mSorted[i]->renderer->castShadows)
            DrawRun(mSorted.data() + i, static_cast<uint32_t>(end - i), true);
        i = end;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindVertexArray(0);
    glUseProgram(0);
    mShadowReady = true;
}

// Fills the lit program's light uniforms, so that program must be in use. Once the slots of a kind
// are full, further lights of that kind are dropped.
void GlScenePass::SetLights(const RenderList& pList) {
    glUniform3f(mU.Ambient, pList.ambientColor.r, pList.ambientColor.g, pList.ambientColor.b);
    glm::vec3 directions[MAX_DIRECTIONAL_LIGHTS];
    glm::vec3 directionalColors[MAX_DIRECTIONAL_LIGHTS];
    glm::vec4 points[MAX_POINT_LIGHTS];
    glm::vec3 pointColors[MAX_POINT_LIGHTS];
    int directional = 0, point = 0;
    if (const RenderSystem* system = RenderSystem::Find()) {
        // The shadow caster goes first: slot 0 is the one the shader shadows.
        const Light* first = nullptr;
        for (const Light* light : system->lights())
            if (light->type == LightType::Directional && light->shadows) {
                first = light;
                break;
            }
        auto add = [&](const Light* pLight) {
            // Checked before a slot is taken, so dark lights do not use up the limits.
            if (pLight->intensity <= 0.f) return;
            const Color c = Scaled(pLight->color, pLight->intensity);
            if (pLight->type == LightType::Directional) {
                if (directional >= MAX_DIRECTIONAL_LIGHTS) return;
                const glm::vec3 f = pLight->transform()->forward();
                // Normalising a zero vector would spread NaN through the lighting; such a light
                // shines straight down instead.
                directions[directional] =
                    glm::length(f) > 1e-6f ? glm::normalize(f) : glm::vec3(0.f, -1.f, 0.f);
                directionalColors[directional++] = {c.r, c.g, c.b};
            } else {
                if (point >= MAX_POINT_LIGHTS) return;
                // The range travels in the fourth component, where the shader reads it for the
                // fade.
                points[point] = glm::vec4(pLight->transform()->position(), pLight->range);
                pointColors[point++] = {c.r, c.g, c.b};
            }
        };
        if (first != nullptr) add(first);
        for (const Light* light : system->lights())
            if (light != first) add(light);
    }
    glUniform1i(mU.DirectionalCount, directional);
    // With a count of zero the shader's loop does not run, so old array values may stay in place.
    if (directional > 0) {
        glUniform3fv(mU.DirectionalDirection, directional, glm::value_ptr(directions[0]));
        glUniform3fv(mU.DirectionalColor, directional, glm::value_ptr(directionalColors[0]));
    }
    glUniform1i(mU.PointCount, point);
    if (point > 0) {
        glUniform4fv(mU.PointPosition, point, glm::value_ptr(points[0]));
        glUniform3fv(mU.PointColor, point, glm::value_ptr(pointColors[0]));
    }
}

// Sets blending, depth writes, culling and stencil in both directions, on and off, because the
// previous material may have left either. It touches no uniforms, so mesh and particle draws can
// share it.
void GlScenePass::ApplyState(const Material& pMaterial, bool pBillboards) {
    BlendMode blend = pMaterial.blendMode;
    if (pBillboards)
        // A particle material asks for adding light by its blend mode or by the additive shader's name;
        // anything else blends by alpha, as the transparent queue it sorts in expects.
        blend = blend == BlendMode::Additive || pMaterial.shader == "Particles/Additive"
                    ? BlendMode::Additive
                    : BlendMode::Transparent;
    switch (blend) {
    case BlendMode::Opaque:
    case BlendMode::Cutout:
        glDisable(GL_BLEND);
        break;
    case BlendMode::Transparent:
        glEnable(GL_BLEND);
        // Alpha has its own factors so that coverage builds up: 0.5 over 0.5 gives 0.75, where the
        // colour factors would give 0.5.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        break;
    case BlendMode::Additive:
        glEnable(GL_BLEND);
        // The source is weighted by its alpha and added, while the target's own alpha is kept.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
        break;
    }
    glDepthMask(pMaterial.zWrite ? GL_TRUE : GL_FALSE);
    if (pBillboards || pMaterial.cull == CullMode::Off) {
        glDisable(GL_CULL_FACE);
    } else {
        glEnable(GL_CULL_FACE);
        // Which side is the front depends on the clockwise winding that DrawView sets.
        glCullFace(pMaterial.cull == CullMode::Back ? GL_BACK : GL_FRONT);
    }
    const auto& s = pMaterial.stencil;
    if (s.enabled) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(CompareOf(s.compare), s.reference, static_cast<GLuint>(s.readMask));
        // This mask also limits stencil clears, which is why DrawView opens it again before
        // clearing.
        glStencilMask(static_cast<GLuint>(s.writeMask));
        glStencilOp(OpOf(s.fail), OpOf(s.zFail), OpOf(s.pass));
    } else {
        glDisable(GL_STENCIL_TEST);
    }
}

// Writes to the lit program, which must be in use.
void GlScenePass::ApplyMaterial(const Material& pMaterial, GlTextureCache& pTextures) {
    ApplyState(pMaterial, false);
    const Color& c = pMaterial.color;
    glUniform4f(mU.Color, c.r, c.g, c.b, c.a);
    glUniform4f(mU.UvTransform, pMaterial.mainTextureScale.x, pMaterial.mainTextureScale.y,
                pMaterial.mainTextureOffset.x, pMaterial.mainTextureOffset.y);
    glUniform3f(mU.Emission, pMaterial.emissionColor.r, pMaterial.emissionColor.g, pMaterial.emissionColor.b);
    // A cutoff of -1 lets ordinary alpha values through, so only cutout materials discard pixels.
    glUniform1f(mU.Cutoff, pMaterial.blendMode == BlendMode::Cutout ? pMaterial.alphaCutoff : -1.f);
    // DrawView leaves unit 1 active after binding the shadow map; without this switch the
    // material's texture would take the map's place.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, pTextures.Get(pMaterial.mainTexture.get()));
}

// Turns shares of the frame into pixels and trims the size to what is left of the frame. With x
// 0.5 and width 0.75 in 800 pixels, the view starts at 400 and is 400 wide, not 600.
glm::ivec4 GlScenePass::ViewportOf(const CameraView& pView, glm::ivec2 pFrame) {
    const ViewportRect& r = pView.rect;
    auto pixels = [](float pShare, int pSize) {
        // Position and size round alike, so two halves of a 101 pixel frame meet: the left covers
        // 51 pixels, the right starts at 51 and is trimmed to 50.
        return static_cast<int>(std::lround(std::clamp(pShare, 0.f, 1.f) * static_cast<float>(pSize)));
    };
    const int x = pixels(r.x, pFrame.x), y = pixels(r.y, pFrame.y);
    return {x, y, std::min(pixels(r.width, pFrame.x), pFrame.x - x),
            std::min(pixels(r.height, pFrame.y), pFrame.y - y)};
}

// Draws one camera into the framebuffer the caller has bound. Opaque items go first so that
// blended ones mix with finished colours and are hidden by nearer surfaces.
void GlScenePass::DrawView(const RenderList& pList, const CameraView& pView, glm::ivec2 pFrame,
                           GlTextureCache& pTextures) {
    const glm::ivec4 viewport = ViewportOf(pView, pFrame);
    const int x = viewport.x, y = viewport.y, w = viewport.z, h = viewport.w;
    if (w <= 0 || h <= 0) return;
    glViewport(x, y, w, h);
    // glClear ignores the viewport but obeys the scissor, which keeps the clear off other cameras'
    // parts of the frame.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    switch (pView.clearFlags) {
    // A skybox view is cleared to its background colour, just like a solid one.
    case CameraClearFlags::Skybox:
    case CameraClearFlags::SolidColor:
        glClearColor(pView.backgroundColor.r, pView.backgroundColor.g, pView.backgroundColor.b, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
    // Colour is kept, so this view appears over what earlier cameras drew.
    case CameraClearFlags::Depth:
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        break;
    case CameraClearFlags::Nothing:
        break;
    }
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    // Front faces wind clockwise in this engine's left-handed space.
    glFrontFace(GL_CW);
    glUseProgram(mLit.id());
    const glm::mat4 viewProjection = pView.projection * pView.worldToCamera;
    glUniformMatrix4fv(mU.ViewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(mU.ShadowMatrix, 1, GL_FALSE, glm::value_ptr(mShadowMatrix));
    glUniform1i(mU.ShadowOn, mShadowReady ? 1 : 0);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, mShadowTexture);
    // Once per view is enough: uniforms belong to the program and survive the switches to the
    // particle one.
    SetLights(pList);
    for (const bool opaque : {true, false}) {
        GatherRuns(pList.begin(pView), pList.end(pView), opaque);
        // The counts follow the order of mSorted, so mSquareCounts[i] belongs to mSorted[i].
        if (!opaque) mParticles.Gather(mSorted.data(), mSorted.size(), mSquareCounts);
        const Material* applied = nullptr;
        // Position of the next effect's first square in the gathered buffer. Counts of 10, 0 and 5
        // start at 0, 10 and 10.
        uint32_t square = 0;
        for (size_t i = 0; i < mSorted.size();) {
            size_t end = i + 1;
            if (mSorted[i]->billboards != nullptr) {
                uint32_t count = mSquareCounts[i];
                // A mesh or another material ends the run, which preserves the back-to-front order
                // between them.
                while (end < mSorted.size() && SameSquares(*mSorted[i], *mSorted[end]))
                    count += mSquareCounts[end++];
                // The particle pass leaves blending, depth and stencil to its caller, so they are
                // set before its draw.
                ApplyState(*mSorted[i]->material, true);
                mParticles.Draw(square, count, *mSorted[i]->material, pView.worldToCamera, viewProjection,
                                pTextures);
                if (count > 0) ++mDrawCalls;
                square += count;
                // The particle program is bound now; the next mesh binds the lit one and its material.
                applied = nullptr;
                i = end;
                continue;
            }
            // A null material marks the start of a pass or a return from particles; in the latter
            // case another program is bound.
            if (applied == nullptr) glUseProgram(mLit.id());
            while (end < mSorted.size() && SameBatch(*mSorted[i], *mSorted[end]))
                ++end;
            const RenderItem& item = *mSorted[i];
            // Neighbouring runs that differ only in their mesh skip the material's state changes.
            if (item.material != applied) {
                ApplyMaterial(*item.material, pTextures);
                applied = item.material;
            }
            // This belongs to the renderer, not the material, so it is sent for each run even when
            // the material stays.
            glUniform1i(mU.ReceiveShadows, item.renderer->receiveShadows ? 1 : 0);
            DrawRun(mSorted.data() + i, static_cast<uint32_t>(end - i), false);
            i = end;
        }
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    // The blit in the post-processing pass obeys the scissor test, so it must be off before that
    // pass runs.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    // The last material may have closed the depth or stencil mask, which would hold back a later
    // clear.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    // Counter-clockwise is GL's default, restored for passes that do not set the winding
    // themselves.
    glFrontFace(GL_CCW);
}

} // namespace rk
