#pragma once

// Meshes built in code: the shapes content can name as "Primitives/Cube" and so on, each with normals,
// texture coordinates and one sub-mesh. Sizes match what a designer expects from an editor's shapes.

#include "platform/render/Mesh.h"

#include <memory>
#include <string_view>

namespace rk {

class GameObject;

/// The shapes Primitives can build.
enum class PrimitiveType { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

namespace Primitives {

/// A box centred on the origin (24 vertices, flat faces).
std::shared_ptr<Mesh> Box(const glm::vec3& pSize = glm::vec3(1.f));
/// A latitude-longitude sphere centred on the origin.
std::shared_ptr<Mesh> Sphere(float pRadius = 0.5f, int pSegments = 24, int pRings = 16);
/// A capsule along Y whose total height includes both caps.
std::shared_ptr<Mesh> Capsule(float pRadius = 0.5f, float pHeight = 2.f, int pSegments = 24, int pRings = 8);
/// A capped cylinder along Y.
std::shared_ptr<Mesh> Cylinder(float pRadius = 0.5f, float pHeight = 2.f, int pSegments = 24);
/// A flat square in XZ facing +Y, split into pSubdivisions squares per side.
std::shared_ptr<Mesh> Plane(float pSize = 10.f, int pSubdivisions = 10);
/// A flat square in XY facing -Z (towards a camera that looks along +Z).
std::shared_ptr<Mesh> Quad(float pSize = 1.f);
/// The shape of a type at its default size.
std::shared_ptr<Mesh> Create(PrimitiveType pType);
/// The type whose content name ("Cube", "Sphere", ...) is pName; false when none is.
bool TypeFromName(std::string_view pName, PrimitiveType& pOut);
/// A new object in the active scene with a MeshFilter of the shape (one mesh shared by every object
/// made here) and a MeshRenderer with the default material.
GameObject* CreateObject(PrimitiveType pType, std::string_view pName = {});

} // namespace Primitives
} // namespace rk
