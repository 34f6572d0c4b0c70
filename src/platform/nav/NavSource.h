#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace rk {

class GameObject;

/// The form of one piece of static geometry fed to the navmesh bake.
enum class NavSourceShape { Box, Mesh };

/// One piece of static geometry for the bake, in its own space with a world transform.
struct NavSource {
    NavSourceShape Shape = NavSourceShape::Box;
    glm::mat4 LocalToWorld{1.f};
    /// Box: centre and full size in local space.
    glm::vec3 Center{0.f};
    glm::vec3 Size{1.f};
    /// Mesh: local vertices and triangle indices; a triangle whose (v1 - v0) x (v2 - v0) points up
    /// is a floor.
    std::vector<glm::vec3> Vertices;
    std::vector<uint32_t> Indices;
    /// False: the geometry blocks and never carries agents (tables, crates).
    bool Walkable = true;
};

/// Turns the objects of a tree into bake sources. Another module (physics: box and mesh colliders of
/// the surface's layers) adds one with NavMeshSources::AddCollector; pLayerMask has bit n set for layer n.
using NavSourceCollector =
    std::function<void(const GameObject& pRoot, uint32_t pLayerMask, std::vector<NavSource>& pOut)>;

/// The collectors a NavMeshSurface asks for its geometry. NavMeshBox components are always collected
/// (whatever their layer: they are explicit); other collectors honour the layer mask.
class NavMeshSources {
public:
    /// Adds a collector; returns an id for RemoveCollector.
    static int AddCollector(NavSourceCollector pCollector);
    static void RemoveCollector(int pId);
    /// Every source below pRoot (itself included, active objects only), NavMeshBox ones first.
    static void Collect(const GameObject& pRoot, uint32_t pLayerMask, std::vector<NavSource>& pOut);
};

} // namespace rk
