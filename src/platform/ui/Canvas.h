#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"

#include <glm/vec2.hpp>

namespace rk {

/// How a canvas reaches the screen.
enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

/// The root of a UI tree (or, nested, a separately sorted part of one). A screen-space root canvas's
/// rectangle is the screen divided by its scale factor.
class Canvas final : public Behaviour {
public:
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    /// The camera that renders a camera-space canvas.
    Ref<Camera> worldCamera;
    /// Canvases draw in ascending order; ties keep the order they were enabled in.
    int sortingOrder = 0;
    /// A nested canvas with this set draws as its own layer at its own sortingOrder.
    bool overrideSorting = false;
    /// Distance of a camera-space canvas from its camera.
    float planeDistance = 100.f;

    /// True when no ancestor has a canvas.
    bool isRootCanvas() const;
    /// The outermost canvas above (or this one).
    Canvas* rootCanvas() const;
    /// Canvas units to screen pixels (from the root's CanvasScaler; 1 without one).
    float scaleFactor() const;
    /// True for a root canvas, or a nested one with overrideSorting: it draws as its own layer.
    bool IsSortingLayer() const { return overrideSorting || isRootCanvas(); }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

/// How a root canvas's scale factor follows the screen.
enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };

/// Scales a root canvas so that layouts made for a reference resolution fit the screen.
class CanvasScaler final : public Behaviour {
public:
    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    /// The resolution layouts are made for.
    glm::vec2 referenceResolution{1080.f, 1920.f};
    /// 0 matches the width, 1 the height, values between blend logarithmically.
    float matchWidthOrHeight = 0.f;
    /// The factor in constant pixel size mode.
    float scaleFactor = 1.f;

    /// The factor for a screen of pScreen pixels.
    float ScaleFor(glm::vec2 pScreen) const;
};

} // namespace rk
