#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

class GameObject;
class Scene;

/// Loads scenes by name; a load takes effect at the end of the current frame.
class SceneManager {
public:
    /// Builds a scene's detached root objects from content; false (after logging why) when it cannot.
    using Builder =
        std::function<bool(const std::string& pName, std::vector<std::unique_ptr<GameObject>>& pRoots)>;

    /// Replaces the active scene at the end of the frame; objects marked to survive stay.
    static void LoadScene(std::string_view pName);
    static void LoadScene(int pBuildIndex);
    /// The scene that new objects join.
    static Scene* GetActiveScene();

    /// The build's scene list; the first entry is the start-up scene.
    static void SetBuildScenes(std::vector<std::string> pNames);
    static const std::vector<std::string>& BuildScenes();
    static int BuildIndexOf(std::string_view pName);

    /// Installs how scene content becomes objects (the assets module does this).
    static void SetBuilder(Builder pBuilder);
    static const Builder& GetBuilder();
};

} // namespace rk
