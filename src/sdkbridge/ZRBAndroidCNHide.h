#pragma once

#include "platform/core/Component.h"

namespace Zorbel {

/// Keeps its object only in the GooglePlay distribution: when created it shows the object on that
/// channel and hides it on every other one.
class ZRBAndroidCNHide : public rk::Behaviour {
protected:
    void Awake() override;
};

} // namespace Zorbel
