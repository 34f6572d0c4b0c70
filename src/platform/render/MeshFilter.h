#pragma once

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

#include <memory>

namespace rk {

/// Holds the mesh a MeshRenderer on the same object draws.
class MeshFilter final : public Component {
public:
    /// The mesh as loaded, possibly shared with other objects.
    const std::shared_ptr<Mesh>& sharedMesh() const { return mMesh; }
    /// Replaces the mesh (content's "mesh" field names it by resource path, or "Primitives/Cube").
    void SetSharedMesh(std::shared_ptr<Mesh> pMesh);
    /// This object's own copy of the mesh, made on first use, so editing it changes no other object.
    std::shared_ptr<Mesh> mesh();
    /// Uses pMesh as this object's own mesh (no copy is made).
    void SetMesh(std::shared_ptr<Mesh> pMesh);

private:
    std::shared_ptr<Mesh> mMesh;
    bool mOwn = false;
};

} // namespace rk
