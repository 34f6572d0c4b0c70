#pragma once

#include "platform/assets/Asset.h"
#include "platform/assets/TypeRegistry.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rk {

/// One component of a compiled object: its type and the field operations in file order.
struct ComponentRecipe {
    const ComponentType* Type = nullptr;
    std::optional<bool> Enabled;
    std::vector<FieldOp> Fields;
};

/// One object of a compiled file: everything needed to build it again without reading JSON.
struct NodeRecipe {
    std::string Name = "GameObject";
    bool Active = true;
    int Layer = 0;
    std::string Tag = "Untagged";
    glm::vec3 Position{0.f};
    glm::quat Rotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 Scale{1.f};
    std::vector<ComponentRecipe> Components;
    std::vector<NodeRecipe> Children;
};

/// A template (prefab): an object tree compiled once from content, instantiated many times.
class Template final : public Asset {
public:
    NodeRecipe Root;

    /// Compiles a template file's JSON; errors name the file, object path and field.
    static std::shared_ptr<Template> Compile(const nlohmann::json& pJson, const std::string& pFile,
                                             std::vector<std::string>& pErrors);

    /// A template whose new instance is awaking, and that instance's root.
    struct Instantiation {
        /// The template instantiated.
        const Template* Source = nullptr;
        /// The root object of its new instance.
        const GameObject* Root = nullptr;
    };
    /// The instantiation whose objects are awaking now (the innermost when an Awake instantiates
    /// another template), or null: lets a component find content stored for the template it came from.
    static const Instantiation* Instantiating();
};

/// Turns content JSON into recipes and recipes into object trees.
class ContentBuilder {
public:
    /// Compiles one object node (plain or a nested template with overrides).
    static bool CompileNode(const nlohmann::json& pJson, CompileContext& pCtx, NodeRecipe& pOut);
    /// Builds a detached tree; references are queued on the context.
    static std::unique_ptr<GameObject> Build(const NodeRecipe& pRecipe, ResolveContext& pCtx);
    /// Resolves every queued reference; false when one failed (the errors are on the context).
    static bool Resolve(ResolveContext& pCtx);
    /// Logs the errors of a failed load, one line each, under a headline.
    static void Report(const std::string& pHeadline, const std::vector<std::string>& pErrors);
};

/// Installs the asset loaders and the scene builder that read content: templates, text, textures,
/// sprites and scenes ("Scenes/<name>" with the build list in "Scenes/Build").
void InstallContentLoaders();

} // namespace rk
