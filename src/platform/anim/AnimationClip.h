#pragma once

#include "platform/assets/Asset.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace rk {

/// What one track of a clip drives.
enum class AnimTrackKind { LocalPosition, LocalRotation, LocalScale, Float };

/// One keyframe: a time and a value (xyz for vectors, xyzw for rotations, x for floats).
struct AnimKey {
    float Time = 0.f;
    glm::vec4 Value{0.f};
};

/// Keyframes for one property of one object below the animator (linear between keys).
struct AnimTrack {
    /// Path of names from the animator's object ("" is that object itself).
    std::string Path;
    AnimTrackKind Kind = AnimTrackKind::LocalPosition;
    /// For Float tracks: the component type and property name (see PropertyRegistry).
    std::string Component;
    std::string Property;
    /// Sorted by time.
    std::vector<AnimKey> Keys;

    /// The value at pTime (held before the first and after the last key).
    glm::vec4 Sample(float pTime) const;
};

/// A keyframed clip, from content ("Animations/…") or inline in a controller.
///
/// {"length": 1, "loop": true, "tracks": [
///    {"path": "Hips/Leg", "property": "localRotation", "keys": [[0, 0, 0, 0], [0.5, 40, 0, 0]]},
///    {"path": "Poster", "component": "RectTransform", "property": "anchoredPosition.y",
///     "keys": [[0, -300], [0.4, 0]]}]}
/// Rotation keys are Euler degrees; position and scale keys are x, y, z; float keys one number.
class AnimationClip final : public Asset {
public:
    float Length = 0.f;
    bool Loop = false;
    std::vector<AnimTrack> Tracks;

    /// Reads a clip; errors name pWhere and the field. Null when the clip is not valid.
    static std::shared_ptr<AnimationClip> Parse(const nlohmann::json& pJson, const std::string& pWhere,
                                                std::vector<std::string>& pErrors);
};

} // namespace rk
