#pragma once

#include "platform/core/Object.h"
#include "platform/render/Renderer.h"

#include <glm/mat4x4.hpp>

#include <memory>
#include <string>
#include <vector>

namespace rk {

class Transform;

/// Draws a mesh deformed by a skeleton of bone transforms. Bones are named by path below the root
/// bone; the palette (one world matrix per joint) is refreshed every frame after animation,
/// physics and LateUpdate, so ragdolls and animators both show.
class SkinnedMeshRenderer final : public Renderer {
public:
    /// The skeleton's top; bone paths start below it (this object when empty).
    Ref<Transform> rootBone;

    /// The skinned mesh, possibly shared.
    const std::shared_ptr<Mesh>& sharedMesh() const { return mMesh; }
    /// Replaces the mesh (content's "mesh" names it by resource path); bones are looked up again.
    void SetSharedMesh(std::shared_ptr<Mesh> pMesh);
    /// One path per joint of the mesh, below the root bone ("" is the root bone itself); empty
    /// takes the paths the mesh file gave.
    const std::vector<std::string>& bonePaths() const { return mBonePaths; }
    /// Replaces the bone paths (content's "bones"); bones are looked up again.
    void SetBonePaths(std::vector<std::string> pPaths);
    /// Uses these transforms as the joints, in the mesh's joint order (paths are then ignored).
    void SetBones(const std::vector<Transform*>& pBones);
    /// The joints' transforms (empty slots for paths that found nothing), resolving paths first.
    const std::vector<Ref<Transform>>& bones();

    /// Per joint: bone's world matrix times its bind pose, taking mesh space to world space.
    const std::vector<glm::mat4>& bonePalette() const { return mPalette; }
    /// Recomputes the palette from the bones' current poses (the render system calls it each frame).
    void UpdateBonePalette();
    /// Writes the mesh as currently posed, in this object's local space, into pOut (CPU skinning).
    void BakeMesh(Mesh& pOut);

    const Mesh* renderMesh() const override { return mMesh.get(); }
    /// The box around the posed joints' spans of the mesh, from the last palette.
    Bounds bounds() const override;

private:
    void ResolveBones();

    std::shared_ptr<Mesh> mMesh;
    std::vector<std::string> mBonePaths;
    std::vector<Ref<Transform>> mBones;
    std::vector<glm::mat4> mPalette;
    bool mBonesResolved = false;
    bool mExplicitBones = false;
    bool mWarned = false;
};

} // namespace rk
