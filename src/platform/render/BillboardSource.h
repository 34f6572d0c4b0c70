#pragma once

// Camera-facing squares (particle effects) as the render list sees them. The effects live in a module
// above this one, so they reach the list through this interface: the list culls and sorts each source
// as one transparent item and the GL backend asks it for its squares when it draws them.

#include "platform/core/Color.h"
#include "platform/physics/Bounds.h"

#include <glm/vec3.hpp>

#include <span>

namespace rk {

class Component;
class Material;

/// One camera-facing square, in world space.
struct Billboard {
    /// Its centre.
    glm::vec3 Position{0.f};
    /// Its edge length in metres.
    float Size = 1.f;
    /// Colour multiplied with the material's colour and texture.
    Color Tint;
};

/// Something drawn as camera-facing squares. A source lists itself with RenderSystem::Track while
/// enabled and unlists itself before it goes away.
class BillboardSource {
public:
    /// The component the source is (its object's layer decides which cameras see it).
    virtual const Component& billboardOwner() const = 0;
    /// The material the squares draw with (null: Material::DefaultParticle()).
    virtual const Material* billboardMaterial() const = 0;
    /// How many squares it has now.
    virtual int billboardCount() const = 0;
    /// The world box around its squares, for culling and depth sorting.
    virtual Bounds billboardBounds() const = 0;
    /// Writes up to pOut.size() squares in world space; returns how many it wrote.
    virtual int WriteBillboards(std::span<Billboard> pOut) const = 0;

protected:
    ~BillboardSource() = default;
};

} // namespace rk
