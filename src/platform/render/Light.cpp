/*
 * Keeps the RenderSystem's lists of lights and scene settings in step with which components are
 * enabled, and answers queries from those lists. Enabling passes a component to Track and
 * disabling to Untrack; the static queries fall back to an empty list or the default colour when
 * no system is found.
 */
#include "platform/render/Light.h"

#include "platform/render/RenderSystem.h"

namespace rk {

namespace {

// allLights returns a reference, so its empty result must outlive the call.
const std::vector<Light*>& NoLights() {
    static const std::vector<Light*> sNone;
    return sNone;
}

} // namespace

const std::vector<Light*>& Light::allLights() {
    RenderSystem* system = RenderSystem::Find();
    return system != nullptr ? system->lights() : NoLights();
}

void Light::OnEnable() {
    if (RenderSystem* system = RenderSystem::Get()) system->Track(this);
}

void Light::OnDisable() {
    if (RenderSystem* system = RenderSystem::Find()) system->Untrack(this);
}

Color RenderSettings::AmbientColor() {
    RenderSystem* system = RenderSystem::Find();
    const RenderSettings* settings =
        system != nullptr && !system->renderSettings().empty() ? system->renderSettings().back() : nullptr;
    if (settings == nullptr) return DEFAULT_AMBIENT;
    const RenderSettings& s = *settings;
    // Intensity scales red, green and blue but not alpha: the default colour at intensity 2 gives
    // 0.42, 0.46, 0.52, 1.
    return {s.ambientLight.r * s.ambientIntensity, s.ambientLight.g * s.ambientIntensity,
            s.ambientLight.b * s.ambientIntensity, s.ambientLight.a};
}

void RenderSettings::OnEnable() {
    if (RenderSystem* system = RenderSystem::Get()) system->Track(this);
}

void RenderSettings::OnDisable() {
    if (RenderSystem* system = RenderSystem::Find()) system->Untrack(this);
}

} // namespace rk
