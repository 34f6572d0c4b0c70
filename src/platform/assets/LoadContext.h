#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

class GameObject;

/// pText itself, or for a long text its first and last pKeep bytes around "..." (never inside a UTF-8
/// character): names and keys come from the file and can be any length.
std::string Shortened(std::string_view pText, size_t pKeep = 60);

/// Where a value being read comes from; every content error message names these.
struct LoadLocation {
    std::string File;
    std::string ObjectPath;
    std::string Component;
    std::string Field;

    /// "file: object 'a/b', component 'X', field 'Y': " for the parts that are known.
    std::string Describe() const;
};

/// Collects the errors of one compile (turning JSON into recipes).
struct CompileContext {
    LoadLocation Where;
    std::vector<std::string> Errors;

    /// Records an error at the current location.
    void Fail(const std::string& pProblem) { Errors.push_back(Where.Describe() + Shortened(pProblem, 150)); }
    bool Ok() const { return Errors.empty(); }
};

/// State of one instantiation: the object whose fields are being set and the references still to resolve.
struct ResolveContext {
    GameObject* Owner = nullptr;
    /// The top objects of a scene file, so "../Name" above a root can name another root.
    std::vector<GameObject*> SceneRoots;
    std::vector<std::function<void()>> Deferred;
    std::vector<std::string> Errors;
};

/// A compiled field value: applies itself to the target object.
template <class T>
using Applier = std::function<void(T&, ResolveContext&)>;

/// Short JSON type name for error messages ("a string", "an array").
std::string JsonKind(const nlohmann::json& pValue);

} // namespace rk
