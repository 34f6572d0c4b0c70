#pragma once

// Renderers and materials for the scene tests, made kept out of the translation units that see the UI's draw
// list: the render module's Material.h and the UI's DrawList.h both declare rk::MaterialStencil and
// rk::MaterialStencilOp.
// FIXME: one of the two should be renamed; until then no file can include both.

#include "platform/core/Color.h"

#include <glm/vec3.hpp>

namespace rk {
class GameObject;
class Transform;
} // namespace rk

namespace gltest {

/// Gives the object's renderer a material of its own in pColor.
void SetSurfaceColor(rk::GameObject* pObject, rk::Color pColor);
/// A new object drawing pFrom's mesh with pFrom's material (the same mesh and material pointers).
rk::GameObject* CopyRenderer(rk::GameObject* pFrom);
/// A unit quad facing the camera at pAt, textured with 2x2 texels: red, green on the top row, blue,
/// white below; with pEmission as its emission colour.
rk::GameObject* MakeTexturedQuad(glm::vec3 pAt, rk::Color pEmission);
/// A cube at pAt in pColor with pAlpha, drawn in the transparent queue.
rk::GameObject* MakeGlassCube(glm::vec3 pAt, rk::Color pColor);
/// A two-bone arm standing on the origin: a 0.4-wide, 2-high bar skinned to a shoulder bone (lower
/// half) and an elbow bone one unit up (upper half). Returns the elbow.
rk::Transform* MakeArm();

} // namespace gltest
