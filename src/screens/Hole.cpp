/*
 * Rejects every screen point, so the pointer test fails wherever it lands.
 */
#include "screens/Hole.h"

bool Hole::IsRaycastLocationValid(glm::vec2) const {
    return false;
}
