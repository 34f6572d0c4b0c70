#include "platform/render/MeshRenderer.h"

#include "platform/core/GameObject.h"

namespace rk {

MeshFilter* MeshRenderer::meshFilter() const {
    // Looked up again only when the cached filter is gone: the render list asks every frame.
    if (mFilter == nullptr && gameObject() != nullptr) mFilter = gameObject()->GetComponent<MeshFilter>();
    return mFilter.Get();
}

const Mesh* MeshRenderer::renderMesh() const {
    const MeshFilter* filter = meshFilter();
    return filter != nullptr ? filter->sharedMesh().get() : nullptr;
}

} // namespace rk
