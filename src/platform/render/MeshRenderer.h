#pragma once

#include "platform/core/Object.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/Renderer.h"

namespace rk {

/// Draws the mesh of the MeshFilter on its object with its materials, one per sub-mesh.
class MeshRenderer final : public Renderer {
public:
    /// The MeshFilter on the same object, or null.
    MeshFilter* meshFilter() const;
    /// The filter's shared (or own) mesh, or null.
    const Mesh* renderMesh() const override;

private:
    mutable Ref<MeshFilter> mFilter;
};

} // namespace rk
