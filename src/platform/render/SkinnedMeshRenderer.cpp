/*
 * Finds the transforms that drive a mesh's joints and turns them into one world matrix per joint.
 * Bones come either from paths, looked up lazily below the root, or directly from SetBones, and
 * the setters only mark what must be looked up again. UpdateBonePalette does that lookup and fills
 * mPalette, which BakeMesh refreshes before it skins on the CPU and which bounds() reads as it was
 * last left.
 */
#include "platform/render/SkinnedMeshRenderer.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <glm/geometric.hpp>

#include <limits>

namespace rk {

void SkinnedMeshRenderer::SetSharedMesh(std::shared_ptr<Mesh> pMesh) {
    mMesh = std::move(pMesh);
    // Transforms given through SetBones survive a mesh change, so the new mesh has to use the same
    // joint order.
    if (!mExplicitBones) mBonesResolved = false;
    mWarned = false;
}

void SkinnedMeshRenderer::SetBonePaths(std::vector<std::string> pPaths) {
    mBonePaths = std::move(pPaths);
    mExplicitBones = false;
    mBonesResolved = false;
    mWarned = false;
}

void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& pBones) {
    mBones.assign(pBones.begin(), pBones.end());
    mExplicitBones = true;
    mBonesResolved = true;
}

const std::vector<Ref<Transform>>& SkinnedMeshRenderer::bones() {
    if (!mBonesResolved) ResolveBones();
    return mBones;
}

void SkinnedMeshRenderer::ResolveBones() {
    // Set before the lookup so that a missing mesh or bone is not searched for again every frame.
    // Changing rootBone does not clear this flag, so assign it before the first lookup.
    mBonesResolved = true;
    mBones.clear();
    if (mMesh == nullptr) return;
    const std::vector<std::string>& paths = mBonePaths.empty() ? mMesh->bonePaths : mBonePaths;
    const Transform* root = rootBone != nullptr ? rootBone.Get() : transform();
    // One slot per bind pose, however many paths there are: with 3 bind poses and 2 paths, the
    // third slot stays empty.
    mBones.resize(mMesh->bindposes.size());
    for (size_t i = 0; i < mBones.size() && i < paths.size(); ++i) {
        mBones[i] = root->Find(paths[i]);
        if (mBones[i] == nullptr && !mWarned) {
            // One line per renderer: a missing bone is a content fault, not something to log per frame.
            Log::Warningf(
                "SkinnedMeshRenderer on '{}': no bone at '{}' below '{}'; its vertices stay in place", name(),
                paths[i], root->gameObject()->name());
            mWarned = true;
        }
    }
    if (paths.size() < mBones.size() && !mWarned) {
        Log::Warningf("SkinnedMeshRenderer on '{}': {} bone paths for {} joints", name(), paths.size(),
                      mBones.size());
        mWarned = true;
    }
}

void SkinnedMeshRenderer::UpdateBonePalette() {
    if (!mBonesResolved) ResolveBones();
    const size_t joints = mMesh != nullptr ? mMesh->bindposes.size() : 0;
    // Resized only when the mesh changes, so steady frames do not allocate.
    if (mPalette.size() != joints) mPalette.resize(joints);
    const glm::mat4 self = transform()->localToWorldMatrix();
    for (size_t i = 0; i < joints; ++i) {
        // SetBones may have supplied fewer transforms than the mesh has joints.
        const Transform* bone = i < mBones.size() ? mBones[i].Get() : nullptr;
        // A joint without a bone leaves its vertices where the bind pose put them, on this object.
        mPalette[i] = bone != nullptr ? bone->localToWorldMatrix() * mMesh->bindposes[i] : self;
    }
}

void SkinnedMeshRenderer::BakeMesh(Mesh& pOut) {
    UpdateBonePalette();
    if (mMesh == nullptr) {
        pOut = Mesh{};
        return;
    }
    const Mesh& src = *mMesh;
    pOut.name = src.name;
    pOut.vertices.resize(src.vertices.size());
    pOut.normals.resize(src.normals.size());
    pOut.uv = src.uv;
    pOut.colors = src.colors;
    pOut.indices = src.indices;
    pOut.subMeshes = src.subMeshes;
    // The output is already posed, so it carries no skin data that could deform it a second time.
    pOut.boneIndices.clear();
    pOut.boneWeights.clear();
    pOut.bindposes.clear();
    pOut.bonePaths.clear();
    const glm::mat4 toLocal = transform()->worldToLocalMatrix();
    const bool skinned = src.HasSkin() && src.boneWeights.size() == src.vertices.size();
    for (size_t v = 0; v < src.vertices.size(); ++v) {
        glm::mat4 m(0.f);
        if (skinned) {
            for (int k = 0; k < 4; ++k) {
                const float w = src.boneWeights[v][k];
                const uint32_t j = src.boneIndices[v][k];
                // Blends matrices by weight: 0.75 on joint 2 and 0.25 on joint 5 gives 0.75 *
                // mPalette[2] + 0.25 * mPalette[5].
                if (w > 0.f && j < mPalette.size()) m += mPalette[j] * w;
            }
        }
        // Without a usable influence the sum stays zero and would collapse the vertex to the
        // origin. This object's own matrix cancels against toLocal instead, which keeps the source
        // position.
        if (m == glm::mat4(0.f)) m = transform()->localToWorldMatrix();
        const glm::mat4 local = toLocal * m;
        pOut.vertices[v] = glm::vec3(local * glm::vec4(src.vertices[v], 1.f));
        if (v < src.normals.size()) {
            const glm::vec3 n = glm::mat3(local) * src.normals[v];
            const float len = glm::length(n);
            pOut.normals[v] = len > 1e-12f ? n / len : src.normals[v];
        }
    }
    // A repeated bake can reuse the same vertex storage and count, so GlMeshCache can only notice
    // the new pose through the mesh's version.
    pOut.MarkModified();
}

Bounds SkinnedMeshRenderer::bounds() const {
    // Before the first UpdateBonePalette there are no joint matrices, so the undeformed mesh's box
    // stands in.
    if (mMesh == nullptr || mPalette.empty()) return Renderer::bounds();
    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(-std::numeric_limits<float>::max());
    // Every joint's matrix applied to the whole mesh's box: looser than per-bone boxes, but a
    // cheap box that can only be too big, never too small, for culling.
    for (const glm::mat4& m : mPalette) {
        const Bounds b = TransformBounds(mMesh->bounds, m);
        lo = glm::min(lo, b.min());
        hi = glm::max(hi, b.max());
    }
    // Converts corners to centre and half-size: x from -1 to 3 gives centre 1 and extent 2.
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

} // namespace rk
