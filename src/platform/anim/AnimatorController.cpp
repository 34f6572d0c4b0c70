/*
 * Builds a controller from JSON and looks up its parameters and states by name or hash. Parse
 * resolves names to indices, which dictates its order: parameters come before layers, and within a
 * layer the states come before the default state and the transitions that refer to them. Animator
 * can then test transitions by comparing numbers instead of text. Problems are collected along the
 * way, and a single one, even inside an inline clip, makes the result null.
 */
#include "platform/anim/AnimatorController.h"

#include "platform/assets/ContentJson.h"
#include "platform/assets/LoadContext.h"
#include "platform/assets/Resources.h"

#include <cmath>

namespace rk {

// The 32-bit FNV-1a hash of the bytes, so upper and lower case differ. The arithmetic is unsigned
// because overflow must wrap; the sign appears only in the returned value.
int32_t AnimatorStringToHash(std::string_view pText) {
    uint32_t h = 2166136261u;
    for (const char c : pText) {
        // Without the cast, bytes above 127 would be sign-extended where char is signed, and the
        // hash would depend on the platform.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return static_cast<int32_t>(h);
}

// Returns the first match, so a repeated name can be reached only through its first index.
// Animator uses the result as an index into its trigger flags.
int AnimatorController::FindParameter(std::string_view pName) const {
    for (size_t i = 0; i < Parameters.size(); ++i)
        if (Parameters[i] == pName) return static_cast<int>(i);
    return -1;
}

// Tests the full path and the short name of each state in turn, so the first state that matches
// either wins. A layer out of range gives -1, like an unknown name.
int AnimatorController::FindState(int pLayer, std::string_view pNameOrPath) const {
    if (pLayer < 0 || pLayer >= static_cast<int>(Layers.size())) return -1;
    const auto& states = Layers[static_cast<size_t>(pLayer)].States;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].FullPath == pNameOrPath || states[i].Name == pNameOrPath) return static_cast<int>(i);
    return -1;
}

// Two texts with the same hash cannot be told apart here; the first state in list order wins.
int AnimatorController::FindState(int pLayer, int32_t pHash) const {
    if (pLayer < 0 || pLayer >= static_cast<int>(Layers.size())) return -1;
    const auto& states = Layers[static_cast<size_t>(pLayer)].States;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].FullPathHash == pHash || states[i].NameHash == pHash) return static_cast<int>(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::Parse(const nlohmann::json& pJson,
                                                              const std::string& pWhere,
                                                              std::vector<std::string>& pErrors) {
    // Inline clips append to the same list, so comparing sizes at the end covers their failures
    // too.
    const size_t errorsBefore = pErrors.size();
    auto fail = [&](const std::string& pContext, const std::string& pProblem) {
        pErrors.push_back(Shortened(pWhere) + ": " + Shortened(pContext, 150) + ": " +
                          Shortened(pProblem, 150));
    };
    if (!pJson.is_object() || !pJson.contains("layers") || !pJson["layers"].is_array()) {
        pErrors.push_back(pWhere + ": a controller is an object with a \"layers\" list");
        return nullptr;
    }
    auto controller = std::make_shared<AnimatorController>();
    for (const auto& [key, value] : pJson.items())
        if (key != "layers" && key != "parameters") fail("field '" + key + "'", "unknown field");
    if (pJson.contains("parameters")) {
        const nlohmann::json& params = pJson["parameters"];
        for (size_t i = 0; params.is_array() && i < params.size(); ++i) {
            // A parameter is a trigger name, or {"name": ..., "type": "Trigger"}.
            const nlohmann::json& p = params[i];
            // Stays empty for each rejected form, so a wrong type, a missing name and an empty
            // string all end in the same error.
            std::string name;
            if (p.is_string())
                name = p.get<std::string>();
            else if (p.is_object() && p.contains("name") && p["name"].is_string() &&
                     StringMember(p, "type", "Trigger") == "Trigger")
                name = p["name"].get<std::string>();
            if (name.empty())
                fail("field 'parameters[" + std::to_string(i) + "]'", "expected a trigger name");
            else
                controller->Parameters.push_back(name);
        }
        if (!params.is_array()) fail("field 'parameters'", "expected a list of trigger names");
    }
    for (const nlohmann::json& l : pJson["layers"]) {
        AnimatorLayer layer;
        const std::optional<std::string> layerName = StringMember(l, "name", "Base Layer");
        layer.Name = l.is_object() && layerName ? *layerName : "";
        const std::string layerWhere = "layer '" + layer.Name + "'";
        if (l.is_object() && !layerName) {
            fail(layerWhere + ", field 'name'", "expected a string");
            continue;
        }
        // A layer needs a state because DefaultState falls back to index 0. Should bad entries
        // leave the list empty later, the errors they added already make the result null.
        if (!l.is_object() || !l.contains("states") || !l["states"].is_array() || l["states"].empty()) {
            fail(layerWhere, "a layer needs a non-empty \"states\" list");
            continue;
        }
        for (const nlohmann::json& s : l["states"]) {
            AnimatorState state;
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) {
                fail(layerWhere, "every state needs a \"name\"");
                continue;
            }
            state.Name = s["name"].get<std::string>();
            // "Idle" in "Base Layer" becomes "Base Layer.Idle". Both hashes are computed once
            // here, so lookups by hash need no text.
            state.FullPath = layer.Name + "." + state.Name;
            state.FullPathHash = AnimatorStringToHash(state.FullPath);
            state.NameHash = AnimatorStringToHash(state.Name);
            const std::string stateWhere = layerWhere + ", state '" + state.Name + "'";
            if (s.contains("speed")) {
                // Only the magnitude is limited; a negative speed is accepted and makes the
                // state's clock run backwards.
                if (!s["speed"].is_number() || std::abs(s["speed"].get<double>()) > 1e9)
                    fail(stateWhere + ", field 'speed'", "expected a number");
                else
                    state.Speed = s["speed"].get<float>();
            }
            // A clip is optional: a missing field or an explicit null leaves it empty, and
            // Animator then writes no pose for the state.
            if (s.contains("clip")) {
                const nlohmann::json& c = s["clip"];
                if (c.is_string()) {
                    state.Clip = Resources::Load<AnimationClip>(c.get<std::string>());
                    if (state.Clip == nullptr)
                        fail(stateWhere + ", field 'clip'", "no clip at '" + c.get<std::string>() + "'");
                } else if (c.is_object()) {
                    // Parse adds its own messages with this state as their context, so a null
                    // result needs no further error here.
                    state.Clip = AnimationClip::Parse(c, pWhere + ": " + stateWhere + ", clip", pErrors);
                } else if (!c.is_null()) {
                    fail(stateWhere + ", field 'clip'", "expected a clip path or an inline clip");
                }
            }
            layer.States.push_back(std::move(state));
        }
        // Matches short names only, among the states read so far, so it must run after the loop
        // above. The -2 for an unknown name has to stay distinct from ANY_STATE, because the check
        // of "from" below relies on telling them apart.
        auto findState = [&](const std::string& pName) {
            for (size_t i = 0; i < layer.States.size(); ++i)
                if (layer.States[i].Name == pName) return static_cast<int>(i);
            return -2;
        };
        layer.DefaultState = 0;
        if (l.contains("defaultState")) {
            const int found =
                l["defaultState"].is_string() ? findState(l["defaultState"].get<std::string>()) : -2;
            if (found < 0)
                fail(layerWhere + ", field 'defaultState'", "names no state of the layer");
            else
                layer.DefaultState = found;
        }
        const nlohmann::json transitions = l.value("transitions", nlohmann::json::array());
        if (!transitions.is_array()) fail(layerWhere + ", field 'transitions'", "expected a list");
        for (size_t i = 0; transitions.is_array() && i < transitions.size(); ++i) {
            const nlohmann::json& t = transitions[i];
            const std::string where = layerWhere + ", transitions[" + std::to_string(i) + "]";
            if (!t.is_object()) {
                fail(where, "expected an object with from, to and a trigger or exit time");
                continue;
            }
            AnimatorTransition tr;
            const std::string from = StringMember(t, "from", "Any State").value_or("");
            // "Any State" is tested before the lookup, so a state with that very name cannot be
            // used as a source. A value that is not a string turns into empty text and is looked
            // up like any other name.
            tr.From = from == "Any State" ? ANY_STATE : findState(from);
            tr.To = t.contains("to") && t["to"].is_string() ? findState(t["to"].get<std::string>()) : -2;
            if (tr.From == -2) fail(where + ", field 'from'", "'" + from + "' is no state of the layer");
            if (tr.To < 0) fail(where + ", field 'to'", "names no state of the layer");
            if (t.contains("trigger")) {
                // Resolved against the parameters read earlier; -1 stands for no trigger.
                tr.Trigger = t["trigger"].is_string()
                                 ? controller->FindParameter(t["trigger"].get<std::string>())
                                 : -1;
                if (tr.Trigger < 0) fail(where + ", field 'trigger'", "names no parameter of the controller");
            }
            // Measured in plays of the clip and allowed to exceed 1: 2.5 leaves a looping clip
            // halfway through its third play.
            if (t.contains("exitTime") && !t["exitTime"].is_null()) {
                if (!t["exitTime"].is_number() || std::abs(t["exitTime"].get<double>()) > 1e9) {
                    fail(where + ", field 'exitTime'", "expected a normalised time");
                } else {
                    tr.HasExitTime = true;
                    tr.ExitTime = t["exitTime"].get<float>();
                }
            }
            if (t.contains("duration")) {
                if (!t["duration"].is_number() || t["duration"].get<double>() < 0 ||
                    t["duration"].get<double>() > 1e9)
                    fail(where + ", field 'duration'", "expected seconds >= 0");
                else
                    tr.Duration = t["duration"].get<float>();
            }
            // With neither condition the transition would fire at the first opportunity. The last
            // test avoids a second message when a trigger was given but could not be resolved.
            if (tr.Trigger < 0 && !tr.HasExitTime && !t.contains("trigger"))
                fail(where, "a transition needs a trigger or an exit time");
            // Added even when a field was bad. An index such as -2 does not reach Animator,
            // because the recorded error makes Parse return null.
            layer.Transitions.push_back(tr);
        }
        controller->Layers.push_back(std::move(layer));
    }
    if (pErrors.size() != errorsBefore) return nullptr;
    return controller;
}

} // namespace rk
