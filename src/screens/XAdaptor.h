#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/ui/RectTransform.h"

#include <string_view>

/// Moves the top edge of a screen element down on phones with a notch.
class XAdaptor : public rk::Behaviour {
public:
    /// How far the top edge goes down, in layout units.
    float OffsetY = 65.f;

    /// Whether this device has a notch: decided by the model number of an iPhone, else by the screen's
    /// aspect ratio.
    static bool IsIphoneX();
    /// The rule for a given model and screen size in pixels.
    static bool IsIphoneX(std::string_view pModel, int pScreenWidth, int pScreenHeight);

protected:
    void Awake() override;

private:
    rk::Ref<rk::RectTransform> mRect;
};
