/*
 * Finds a canvas's place in its hierarchy and the scale from its units to screen pixels.
 * scaleFactor climbs to the root through rootCanvas and lets the scaler there do the maths in
 * ScaleFor. Enabling a canvas adds it to the UISystem, and disabling removes it.
 */
#include "platform/ui/Canvas.h"

#include "platform/core/GameObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <cmath>

namespace rk {

bool Canvas::isRootCanvas() const {
    GameObject* parent = gameObject()->parent();
    return parent == nullptr || parent->GetComponentInParent<Canvas>() == nullptr;
}

Canvas* Canvas::rootCanvas() const {
    const Canvas* root = this;
    // Each hit replaces the last, so the walk must reach the top for the outermost canvas to win.
    for (GameObject* go = gameObject()->parent(); go != nullptr; go = go->parent())
        if (Canvas* c = go->GetComponent<Canvas>()) root = c;
    return const_cast<Canvas*>(root);
}

float Canvas::scaleFactor() const {
    const Canvas* root = rootCanvas();
    const CanvasScaler* scaler = root->GetComponent<CanvasScaler>();
    if (scaler == nullptr || !scaler->enabled() || root->renderMode == RenderMode::WorldSpace) return 1.f;
    return scaler->ScaleFor(glm::vec2(UISystem::ScreenSize()));
}

void Canvas::Awake() {
    RectTransform::Of(gameObject());
}

void Canvas::OnEnable() {
    if (UISystem* ui = UISystem::Get()) ui->AddCanvas(this);
}

void Canvas::OnDisable() {
    if (UISystem* ui = UISystem::Find()) ui->RemoveCanvas(this);
}

float CanvasScaler::ScaleFor(glm::vec2 pScreen) const {
    float scale = scaleFactor;
    if (uiScaleMode == ScaleMode::ScaleWithScreenSize) {
        if (referenceResolution.x <= 0.f || referenceResolution.y <= 0.f || pScreen.x <= 0.f ||
            pScreen.y <= 0.f)
            return 1.f;
        const float logWidth = std::log2(pScreen.x / referenceResolution.x);
        const float logHeight = std::log2(pScreen.y / referenceResolution.y);
        const float match = std::clamp(matchWidthOrHeight, 0.f, 1.f);
        // With reference 1080x1920, screen 2160x1920 and match 0.5, the logs are 1 and 0, giving
        // 2^0.5, about 1.41.
        scale = std::exp2(logWidth + (logHeight - logWidth) * match);
    }
    return std::isfinite(scale) && scale > 0.f ? scale : 1.f;
}

} // namespace rk
