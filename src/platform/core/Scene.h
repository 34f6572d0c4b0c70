#pragma once

#include <memory>
#include <string>
#include <vector>

namespace rk {

class GameObject;

/// A loaded set of root objects. The engine keeps the active scene and one for objects that survive loads.
class Scene {
public:
    Scene(std::string pName, int pBuildIndex) : mName(std::move(pName)), mBuildIndex(pBuildIndex) {}
    ~Scene();
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& name() const { return mName; }
    /// Position in the build's scene list, -1 for scenes outside it.
    int buildIndex() const { return mBuildIndex; }
    /// The root objects in order.
    std::vector<GameObject*> GetRootGameObjects() const;
    int rootCount() const { return static_cast<int>(mRoots.size()); }

private:
    friend class Object;
    friend class GameObject;
    friend class Engine;
    friend class Transform;
    std::string mName;
    int mBuildIndex;
    std::vector<std::unique_ptr<GameObject>> mRoots;
};

} // namespace rk
