/*
 * Keeps one mesh pointer and a flag saying whether this filter owns it, so mesh() copies a shared
 * mesh once and hands out that copy until the mesh is replaced.
 */
#include "platform/render/MeshFilter.h"

namespace rk {

void MeshFilter::SetSharedMesh(std::shared_ptr<Mesh> pMesh) {
    mMesh = std::move(pMesh);
    mOwn = false;
}

std::shared_ptr<Mesh> MeshFilter::mesh() {
    if (!mOwn && mMesh != nullptr) {
        auto copy = std::make_shared<Mesh>(*mMesh);
        copy->SetPath({});
        copy->name = mMesh->name + " (Instance)";
        mMesh = std::move(copy);
    }
    mOwn = mMesh != nullptr;
    return mMesh;
}

void MeshFilter::SetMesh(std::shared_ptr<Mesh> pMesh) {
    mMesh = std::move(pMesh);
    mOwn = mMesh != nullptr;
}

} // namespace rk
