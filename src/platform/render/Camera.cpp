/*
 * Works out a camera's matrices and converts points between world, viewport and screen pixels.
 * Enabling registers the camera with the render system, whose list the static lookups read. World
 * points go through the view and projection matrices to viewport units and from there to pixels;
 * the way back rebuilds the camera-space point from the viewport point and its distance, without
 * inverting the projection. Both ways must clamp field of view and orthographic size alike, or a
 * round trip would not return to its start. Sizes and matrices are worked out afresh on each call.
 */
#include "platform/render/Camera.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Device.h"
#include "platform/render/RenderSystem.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>

namespace rk {

namespace {

// A shared empty list lets allCameras return a reference even when there is no render system.
const std::vector<Camera*>& NoCameras() {
    static const std::vector<Camera*> sNone;
    return sNone;
}

} // namespace

Camera* Camera::main() {
    for (Camera* camera : allCameras())
        if (camera->CompareTag("MainCamera")) return camera;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() {
    RenderSystem* system = RenderSystem::Find();
    return system != nullptr ? system->cameras() : NoCameras();
}

void Camera::OnEnable() {
    if (RenderSystem* system = RenderSystem::Get()) system->AddCamera(this);
}

void Camera::OnDisable() {
    if (RenderSystem* system = RenderSystem::Find()) system->RemoveCamera(this);
}

glm::vec2 Camera::pixelSize() const {
    const glm::vec2 screen(Device::ScreenSize());
    // At least one pixel each way, so aspect and ScreenToViewportPoint do not divide by zero when
    // the rectangle is empty.
    return {std::max(screen.x * rect.width, 1.f), std::max(screen.y * rect.height, 1.f)};
}

float Camera::aspect() const {
    const glm::vec2 size = pixelSize();
    return size.x / size.y;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    const glm::mat4 cameraToWorld =
        glm::translate(glm::mat4(1.f), t->position()) * glm::mat4_cast(t->rotation());
    return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
    // Bad values from content (a zero or negative near plane, far before near) would make a singular
    // matrix; clamp them to the nearest usable ones instead.
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    // Near 0.3 with far 0.1 gives a far plane of 0.301.
    const float farPlane = std::max(farClipPlane, nearPlane + 1e-3f);
    const float a = aspect();
    if (orthographic) {
        const float h = std::max(orthographicSize, 1e-4f);
        return glm::orthoLH_NO(-h * a, h * a, -h, h, nearPlane, farPlane);
    }
    const float fov = std::clamp(fieldOfView, 0.01f, 179.f);
    return glm::perspectiveLH_NO(glm::radians(fov), a, nearPlane, farPlane);
}

glm::mat4 Camera::viewProjectionMatrix() const {
    return projectionMatrix() * worldToCameraMatrix();
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& pWorld) const {
    const glm::vec4 view = worldToCameraMatrix() * glm::vec4(pWorld, 1.f);
    const glm::vec4 clip = projectionMatrix() * view;
    // A point level with the camera has no projection; answer the centre line rather than infinity.
    const float w = std::abs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    // The z returned is the camera-space distance, not the clip depth, because
    // ViewportToWorldPoint needs a distance to go back.
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, view.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& pViewport) const {
    const glm::vec2 ndc(pViewport.x * 2.f - 1.f, pViewport.y * 2.f - 1.f);
    glm::vec3 view;
    if (orthographic) {
        const float h = std::max(orthographicSize, 1e-4f);
        view = {ndc.x * h * aspect(), ndc.y * h, pViewport.z};
    } else {
        const float tanHalf = std::tan(glm::radians(std::clamp(fieldOfView, 0.01f, 179.f)) * 0.5f);
        // At a 90 degree field of view tanHalf is 1, so viewport (1, 0.5) at distance 10 with
        // aspect 2 becomes (20, 0, 10) in camera space.
        view = {ndc.x * tanHalf * aspect() * pViewport.z, ndc.y * tanHalf * pViewport.z, pViewport.z};
    }
    const Transform* t = transform();
    return t->position() + t->rotation() * view;
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& pScreen) const {
    const glm::vec2 screen(Device::ScreenSize());
    const glm::vec2 size = pixelSize();
    // For a rectangle with x 0.5 and width 0.5 on a 1000 pixel wide screen, pixel 750 gives (750 -
    // 500) / 500 = 0.5.
    return {(pScreen.x - rect.x * screen.x) / size.x, (pScreen.y - rect.y * screen.y) / size.y, pScreen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& pViewport) const {
    const glm::vec2 screen(Device::ScreenSize());
    const glm::vec2 size = pixelSize();
    return {rect.x * screen.x + pViewport.x * size.x, rect.y * screen.y + pViewport.y * size.y, pViewport.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& pWorld) const {
    return ViewportToScreenPoint(WorldToViewportPoint(pWorld));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& pScreen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(pScreen));
}

Ray Camera::ViewportPointToRay(const glm::vec2& pViewport) const {
    const float nearPlane = std::max(nearClipPlane, 1e-4f);
    const glm::vec3 onNear = ViewportToWorldPoint({pViewport, nearPlane});
    glm::vec3 direction;
    if (orthographic) {
        direction = transform()->forward();
    } else {
        // Two points on the same line of sight, at one and two near distances, give the
        // perspective direction; parallel orthographic rays share the forward axis instead.
        direction = glm::normalize(ViewportToWorldPoint({pViewport, nearPlane * 2.f}) - onNear);
    }
    return {onNear, direction};
}

Ray Camera::ScreenPointToRay(const glm::vec2& pScreen) const {
    const glm::vec3 viewport = ScreenToViewportPoint({pScreen, 0.f});
    return ViewportPointToRay({viewport.x, viewport.y});
}

} // namespace rk
