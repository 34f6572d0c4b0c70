#pragma once

#include "platform/ui/Mask.h"

/// A mask that cuts a see-through, touch-through hole into an overlay: it clips as a mask does, but no
/// pointer ever registers on its graphic or on anything beneath it.
class Hole : public rk::Mask {
public:
    bool IsRaycastLocationValid(glm::vec2 pScreenPoint) const override;
};
