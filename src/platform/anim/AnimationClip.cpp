/*
 * Turns clip JSON into keyframe tracks and samples those tracks at a given time. Parse goes on
 * after a bad field or track, so one call can report several problems, but it returns a clip only
 * when it added no error. Sample depends on what Parse establishes: keys in time order, and
 * rotations already stored as quaternions.
 */
#include "platform/anim/AnimationClip.h"

#include "platform/assets/ContentJson.h"
#include "platform/assets/LoadContext.h"
#include "platform/core/Transform.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

namespace rk {

// Finds the two keys around pTime by binary search and blends between them, so Keys must be in
// time order. With values 0 at time 0 and 40 at time 0.5, a pTime of 0.125 gives f = 0.25 and a
// result of 10. A track without keys gives zeros.
glm::vec4 AnimTrack::Sample(float pTime) const {
    if (Keys.empty()) return glm::vec4(0.f);
    if (pTime <= Keys.front().Time) return Keys.front().Value;
    if (pTime >= Keys.back().Time) return Keys.back().Value;
    // Picks the first key later than pTime, so among keys that share a time the last one becomes
    // a. Keys at 0, 1, 1, 2 sampled at 1 start from the third key, which makes an instant jump
    // possible.
    const auto next = std::upper_bound(Keys.begin(), Keys.end(), pTime,
                                       [](float t, const AnimKey& k) { return t < k.Time; });
    const AnimKey& b = *next;
    const AnimKey& a = *(next - 1);
    const float span = b.Time - a.Time;
    const float f = span > 0.f ? (pTime - a.Time) / span : 1.f;
    if (Kind == AnimTrackKind::LocalRotation) {
        // The quaternion constructor takes w first, while keys store x, y, z, w.
        const glm::quat qa(a.Value.w, a.Value.x, a.Value.y, a.Value.z);
        const glm::quat qb(b.Value.w, b.Value.x, b.Value.y, b.Value.z);
        const glm::quat q = glm::slerp(qa, qb, f);
        return {q.x, q.y, q.z, q.w};
    }
    return glm::mix(a.Value, b.Value, f);
}

std::shared_ptr<AnimationClip> AnimationClip::Parse(const nlohmann::json& pJson, const std::string& pWhere,
                                                    std::vector<std::string>& pErrors) {
    // The list may already hold messages, for example from a controller that parses an inline
    // clip, so success is judged by whether it grew.
    const size_t errorsBefore = pErrors.size();
    auto fail = [&](const std::string& pField, const std::string& pProblem) {
        pErrors.push_back(Shortened(pWhere) + ": field '" + Shortened(pField) +
                          "': " + Shortened(pProblem, 150));
    };
    if (!pJson.is_object()) {
        pErrors.push_back(pWhere + ": a clip is an object with \"length\" and \"tracks\"");
        return nullptr;
    }
    auto clip = std::make_shared<AnimationClip>();
    for (const auto& [key, value] : pJson.items()) {
        if (key == "length") {
            // The range is tested on the double before narrowing, so a length such as 1e39 is
            // rejected rather than overflowing the float.
            if (!value.is_number() || value.get<double>() < 0 ||
                value.get<double>() > static_cast<double>(std::numeric_limits<float>::max()))
                fail("length", "expected a number of seconds >= 0");
            else
                clip->Length = value.get<float>();
        } else if (key == "loop") {
            if (!value.is_boolean())
                fail("loop", "expected true or false");
            else
                clip->Loop = value.get<bool>();
        } else if (key != "tracks") {
            fail(key, "unknown field (a clip has length, loop, tracks)");
        }
    }
    // A missing list is no error and gives a clip without tracks.
    const nlohmann::json* tracks = pJson.contains("tracks") ? &pJson["tracks"] : nullptr;
    if (tracks != nullptr && !tracks->is_array()) fail("tracks", "expected a list");
    for (size_t i = 0; tracks != nullptr && tracks->is_array() && i < tracks->size(); ++i) {
        const nlohmann::json& t = (*tracks)[i];
        const std::string field = "tracks[" + std::to_string(i) + "]";
        if (!t.is_object()) {
            fail(field, "expected an object with path, property and keys");
            continue;
        }
        AnimTrack track;
        const std::optional<std::string> path = StringMember(t, "path", "");
        const std::optional<std::string> named = StringMember(t, "property", "");
        if (!path || !named) {
            fail(field + (path ? ".property" : ".path"), "expected a string");
            continue;
        }
        track.Path = *path;
        const std::string& property = *named;
        // How many values follow the time in each key. Rotations are written as three angles, so
        // they count 3 here although four numbers are stored.
        size_t width = 1;
        // The presence of "component" alone decides the kind, so a component property that happens
        // to be called localPosition is still a Float track. Whether the property exists is
        // checked later, when Animator binds the clip.
        if (t.contains("component")) {
            if (!t["component"].is_string()) {
                fail(field + ".component", "expected a component type name");
                continue;
            }
            track.Kind = AnimTrackKind::Float;
            track.Component = t["component"].get<std::string>();
            track.Property = property;
            if (property.empty()) {
                fail(field + ".property", "a component track names its float property");
                continue;
            }
        } else if (property == "localPosition") {
            track.Kind = AnimTrackKind::LocalPosition;
            width = 3;
        } else if (property == "localRotation") {
            track.Kind = AnimTrackKind::LocalRotation;
            width = 3;
        } else if (property == "localScale") {
            track.Kind = AnimTrackKind::LocalScale;
            width = 3;
        } else {
            fail(field + ".property",
                 "'" + property +
                     "' is not localPosition, localRotation or localScale (float properties of "
                     "components need \"component\")");
            continue;
        }
        // Guarantees that each stored track has a key, which the length computation at the end
        // relies on when it calls back().
        if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty()) {
            fail(field + ".keys", "expected a non-empty list of [time, values...]");
            continue;
        }
        bool ok = true;
        for (size_t k = 0; k < t["keys"].size() && ok; ++k) {
            const nlohmann::json& key = t["keys"][k];
            if (!key.is_array() || key.size() != width + 1 ||
                !std::all_of(key.begin(), key.end(), [](const nlohmann::json& v) { return v.is_number(); })) {
                fail(field + ".keys[" + std::to_string(k) + "]",
                     "expected [time" + std::string(width == 3 ? ", x, y, z]" : ", value]"));
                ok = false;
                break;
            }
            AnimKey out;
            float numbers[4] = {};
            for (size_t c = 0; c <= width && ok; ++c) {
                const double value = key[c].get<double>();
                ok = std::abs(value) <= static_cast<double>(std::numeric_limits<float>::max());
                numbers[c] = ok ? static_cast<float>(value) : 0.f;
            }
            if (!ok) {
                fail(field + ".keys[" + std::to_string(k) + "]", "a number does not fit a float");
                break;
            }
            out.Time = numbers[0];
            for (size_t c = 0; c < width; ++c)
                out.Value[static_cast<int>(c)] = numbers[c + 1];
            if (track.Kind == AnimTrackKind::LocalRotation) {
                // Converted once at load. The motion between two keys is therefore the turn
                // between two orientations, not a mix of angles: keys of 0 and 360 degrees
                // describe the same orientation and produce no spin.
                const glm::quat q = Transform::EulerToQuat(glm::vec3(out.Value));
                out.Value = {q.x, q.y, q.z, q.w};
            }
            // Equal times are allowed, only a step back fails: 0, 1, 1 passes and 0, 1, 0.5 does
            // not.
            if (!track.Keys.empty() && out.Time < track.Keys.back().Time) {
                fail(field + ".keys[" + std::to_string(k) + "]", "keys must be in time order");
                ok = false;
                break;
            }
            track.Keys.push_back(out);
        }
        if (ok) clip->Tracks.push_back(std::move(track));
    }
    if (pErrors.size() != errorsBefore) return nullptr;
    // Without a length the clip lasts until its latest key: tracks ending at 0.4 and 1 give 1. A
    // given length wins even when keys lie beyond it.
    if (!pJson.contains("length"))
        for (const AnimTrack& track : clip->Tracks)
            clip->Length = std::max(clip->Length, track.Keys.back().Time);
    return clip;
}

} // namespace rk
