#pragma once

#include "platform/core/Color.h"
#include "platform/core/Component.h"

#include <vector>

namespace rk {

/// The kinds of light the renderer draws.
enum class LightType { Directional, Point };

/// A light source: directional lights shine along their transform's forward, point lights from
/// their position out to their range.
class Light final : public Behaviour {
public:
    /// Directional or point (content: "lightType", since "type" names the component).
    LightType type = LightType::Directional;
    /// Colour of the light.
    Color color = Color::White();
    /// Brightness multiplier.
    float intensity = 1.f;
    /// Reach of a point light in world units.
    float range = 10.f;
    /// Whether it casts shadows.
    bool shadows = false;
    /// Lights on layers outside this mask leave renderers alone (-1: every layer).
    int cullingMask = -1;

    /// Every enabled light of active objects, in the order they were enabled.
    static const std::vector<Light*>& allLights();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

/// Scene-wide lighting a scene file sets on one object: the ambient colour every surface gets.
class RenderSettings final : public Behaviour {
public:
    /// The ambient colour of a scene that sets none.
    static constexpr Color DEFAULT_AMBIENT = {0.21f, 0.23f, 0.26f, 1.f};
    /// The ambient light's colour.
    Color ambientLight = DEFAULT_AMBIENT;
    /// Multiplier on the ambient colour.
    float ambientIntensity = 1.f;

    /// The ambient colour times intensity of the enabled settings enabled last, or the default.
    static Color AmbientColor();

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace rk
