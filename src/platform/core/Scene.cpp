/*
 * Lists a scene's roots as non-owning pointers and frees them here, where GameObject is a complete
 * type.
 */
#include "platform/core/Scene.h"

#include "platform/core/GameObject.h"

namespace rk {

Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    out.reserve(mRoots.size());
    for (const auto& root : mRoots)
        out.push_back(root.get());
    return out;
}

} // namespace rk
