#pragma once

#include "platform/anim/AnimationClip.h"
#include "platform/assets/Asset.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

/// One state of a layer: a clip played at a speed.
struct AnimatorState {
    std::string Name;
    /// "<layer name>.<state name>", e.g. "Base Layer.Idle", and the hashes of both names.
    std::string FullPath;
    int32_t FullPathHash = 0;
    int32_t NameHash = 0;
    std::shared_ptr<const AnimationClip> Clip;
    float Speed = 1.f;
};

/// A move from one state (or from any state) to another.
struct AnimatorTransition {
    /// Index of the source state, or ANY_STATE.
    int From = -1;
    int To = 0;
    /// Index of the trigger parameter that fires it, or -1 (then only the exit time does).
    int Trigger = -1;
    /// With an exit time, it waits until the source state's normalised time reaches ExitTime.
    bool HasExitTime = false;
    float ExitTime = 1.f;
    /// Cross-fade length in seconds.
    float Duration = 0.1f;
};

struct AnimatorLayer {
    std::string Name;
    int DefaultState = 0;
    std::vector<AnimatorState> States;
    std::vector<AnimatorTransition> Transitions;
};

/// An animator's state machine from content ("Animators/…"):
///
/// {"parameters": ["TriggerIdle", "TriggerKick"],
///  "layers": [{"name": "Base Layer", "defaultState": "Idle",
///    "states": [{"name": "Idle", "clip": "Animations/Idle"}, {"name": "Kick", "clip": {...}, "speed": 1.5}],
///    "transitions": [{"from": "Any State", "to": "Kick", "trigger": "TriggerKick", "duration": 0.05},
///                    {"from": "Kick", "to": "Idle", "exitTime": 1, "duration": 0.1}]}]}
/// A state's clip is a resource path or an inline clip; parameters are triggers.
class AnimatorController final : public Asset {
public:
    static constexpr int ANY_STATE = -1;

    std::vector<std::string> Parameters;
    std::vector<AnimatorLayer> Layers;

    /// The index of a trigger parameter, or -1.
    int FindParameter(std::string_view pName) const;
    /// The index of a state in a layer by its name, its full path or either hash; -1 when none.
    int FindState(int pLayer, std::string_view pNameOrPath) const;
    int FindState(int pLayer, int32_t pHash) const;

    /// Reads a controller; errors name pWhere, the layer, state or transition and the field.
    static std::shared_ptr<AnimatorController> Parse(const nlohmann::json& pJson, const std::string& pWhere,
                                                     std::vector<std::string>& pErrors);
};

/// The hash animators use for state names and full paths (stable across runs).
int32_t AnimatorStringToHash(std::string_view pText);

} // namespace rk
