#pragma once

// A view into the scene: projection, viewport, clear settings and the layers it sees. Screen points
// are pixels with the origin at the lower-left corner (as the UI's pointer events); camera space is
// the camera's own frame, +Z forward, the transforms' left-handed convention.

#include "platform/core/Color.h"
#include "platform/core/Component.h"

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <vector>

namespace rk {

/// What a camera clears before drawing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

/// A rectangle in viewport units (0..1 of the screen, origin lower-left).
struct ViewportRect {
    /// Left edge.
    float x = 0.f;
    /// Bottom edge.
    float y = 0.f;
    /// Width as a share of the screen's.
    float width = 1.f;
    /// Height as a share of the screen's.
    float height = 1.f;
    bool operator==(const ViewportRect&) const = default;
};

/// A half-line for picking.
struct Ray {
    /// Where it starts (on the near plane for camera rays).
    glm::vec3 origin{0.f};
    /// Unit direction.
    glm::vec3 direction{0.f, 0.f, 1.f};
    /// The point pDistance along the ray.
    glm::vec3 GetPoint(float pDistance) const { return origin + direction * pDistance; }
};

/// Renders the scene from its transform; several cameras draw in ascending depth.
class Camera final : public Behaviour {
public:
    /// Orthographic instead of perspective projection.
    bool orthographic = false;
    /// Vertical field of view in degrees (perspective).
    float fieldOfView = 60.f;
    /// Half the view's height in world units (orthographic).
    float orthographicSize = 5.f;
    /// Distance of the near clipping plane.
    float nearClipPlane = 0.3f;
    /// Distance of the far clipping plane.
    float farClipPlane = 1000.f;
    /// What is cleared before this camera draws.
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    /// The colour a SolidColor (or sky-less Skybox) clear fills with.
    Color backgroundColor = {0.19f, 0.30f, 0.47f, 1.f};
    /// Draw order among cameras: lower depth draws first.
    float depth = 0.f;
    /// The part of the screen it draws to.
    ViewportRect rect;
    /// Layers it sees: bit n set shows objects on layer n (-1: every layer).
    int cullingMask = -1;

    /// The enabled camera tagged "MainCamera" (the first enabled one), or null.
    static Camera* main();
    /// Every enabled camera of active objects, in ascending depth (ties: the order they were enabled).
    static const std::vector<Camera*>& allCameras();

    /// The viewport's size in pixels (of the device's screen).
    glm::vec2 pixelSize() const;
    /// Viewport width over height.
    float aspect() const;
    /// True when it draws objects on pLayer (0..31).
    bool SeesLayer(int pLayer) const {
        return pLayer >= 0 && pLayer < 32 && (cullingMask >> pLayer & 1) != 0;
    }

    /// World to camera space (no scale: the camera's scale does not distort the view).
    glm::mat4 worldToCameraMatrix() const;
    /// Camera space to clip space (OpenGL's -1..1 depth range).
    glm::mat4 projectionMatrix() const;
    /// projectionMatrix() * worldToCameraMatrix().
    glm::mat4 viewProjectionMatrix() const;

    /// World point to viewport (x, y in 0..1 across the camera's rectangle; z: distance in front).
    glm::vec3 WorldToViewportPoint(const glm::vec3& pWorld) const;
    /// World point to screen pixels (x, y; z: distance in front of the camera in world units).
    glm::vec3 WorldToScreenPoint(const glm::vec3& pWorld) const;
    /// Viewport point (x, y in 0..1; z: distance in front) to world.
    glm::vec3 ViewportToWorldPoint(const glm::vec3& pViewport) const;
    /// Screen pixels (x, y; z: distance in front) to world.
    glm::vec3 ScreenToWorldPoint(const glm::vec3& pScreen) const;
    /// Screen pixels to viewport units.
    glm::vec3 ScreenToViewportPoint(const glm::vec3& pScreen) const;
    /// Viewport units to screen pixels.
    glm::vec3 ViewportToScreenPoint(const glm::vec3& pViewport) const;
    /// The ray from the near plane through a screen pixel.
    Ray ScreenPointToRay(const glm::vec2& pScreen) const;
    /// The ray from the near plane through a viewport point.
    Ray ViewportPointToRay(const glm::vec2& pViewport) const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

} // namespace rk
