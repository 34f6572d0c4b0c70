/*
 * Holds the registry that maps names and C++ types to their descriptions, and the readers that
 * turn JSON values into field values. Compile-time readers report through the CompileContext and
 * return false or an empty operation, leaving it to the caller to discard the partial result.
 * References and event calls take a second step: they are checked against the registry while
 * compiling, and their object paths are followed later through a ResolveContext, when the objects
 * exist. That later step adds its errors to the context's list and yields null.
 */
#include "platform/assets/TypeRegistry.h"

#include "platform/assets/Resources.h"
#include "platform/core/Scene.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace rk {

// Names come from the file and can be any length; a message quotes the start and the end of a long one.
std::string Shortened(std::string_view pText, size_t pKeep) {
    // Two ends and the dots take 2 * pKeep + 3 bytes, so cutting a text of that length would gain
    // nothing. With pKeep 10, 23 bytes pass unchanged and 24 become 23.
    if (pText.size() <= 2 * pKeep + 3) return std::string(pText);
    // Continuation bytes of UTF-8 have the top bits 10. The head end moves back and the tail start
    // moves forward over them, so both pieces can only get shorter.
    size_t head = pKeep;
    size_t tail = pText.size() - pKeep;
    // Cut only between UTF-8 characters.
    while (head > 0 && (static_cast<unsigned char>(pText[head]) & 0xC0) == 0x80)
        --head;
    while (tail < pText.size() && (static_cast<unsigned char>(pText[tail]) & 0xC0) == 0x80)
        ++tail;
    return std::string(pText.substr(0, head)) + "..." + std::string(pText.substr(tail));
}

// Builds the prefix of an error message, ending in a separator so the message can follow directly:
// "Prefabs/Player: object 'Player/Arm', field 'speed', ". Empty parts are left out.
std::string LoadLocation::Describe() const {
    std::string out = File.empty() ? std::string("<content>") : Shortened(File);
    out += ": ";
    if (!ObjectPath.empty()) out += "object '" + Shortened(ObjectPath) + "', ";
    if (!Component.empty()) out += "component '" + Shortened(Component) + "', ";
    if (!Field.empty()) out += "field '" + Shortened(Field) + "', ";
    return out;
}

std::string JsonKind(const nlohmann::json& pValue) {
    switch (pValue.type()) {
    case nlohmann::json::value_t::null:
        return "null";
    case nlohmann::json::value_t::boolean:
        return "a boolean";
    case nlohmann::json::value_t::string:
        return "a string";
    case nlohmann::json::value_t::array:
        return "a list";
    case nlohmann::json::value_t::object:
        return "an object";
    case nlohmann::json::value_t::number_float:
        return "a number with a fraction";
    // Signed and unsigned integers are separate kinds in the JSON library; both land here.
    default:
        return "a number";
    }
}

// Names must match exactly, case included. The pointer is to the table's own entry, which a later
// Add may overwrite, so look fields up after registration is done.
const FieldInfo* FieldTable::Find(std::string_view pName) const {
    for (const auto& field : mFields)
        if (field.Name == pName) return &field;
    return nullptr;
}

// A second registration under the same name replaces the first in its place, which keeps names
// unique and lets Find stop at the first match.
void FieldTable::Add(FieldInfo pInfo) {
    for (auto& field : mFields) {
        if (field.Name == pInfo.Name) {
            field = std::move(pInfo);
            return;
        }
    }
    mFields.push_back(std::move(pInfo));
}

const MethodInfo* MethodTable::Find(std::string_view pName) const {
    for (const auto& method : mMethods)
        if (method.Name == pName) return &method;
    return nullptr;
}

// Follows the same rule as the field table: the last registration of a name wins.
void MethodTable::Add(MethodInfo pInfo) {
    for (auto& method : mMethods) {
        if (method.Name == pInfo.Name) {
            method = std::move(pInfo);
            return;
        }
    }
    mMethods.push_back(std::move(pInfo));
}

// Created on first use, so it is ready even when other files register types during static
// initialisation, whatever order they run in.
TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry sRegistry;
    return sRegistry;
}

// Null means the name is not registered. Compiled recipes and calls keep the returned pointer, so
// entries must stay in place while those exist.
const ComponentType* TypeRegistry::FindComponent(std::string_view pName) const {
    auto it = mComponents.find(pName);
    return it == mComponents.end() ? nullptr : it->second.get();
}

// The same descriptions as by name, reached through a second index that holds plain pointers,
// while mComponents holds the managed ones.
const ComponentType* TypeRegistry::FindComponent(std::type_index pType) const {
    auto it = mComponentsByType.find(pType);
    return it == mComponentsByType.end() ? nullptr : it->second;
}

const StructType* TypeRegistry::FindStruct(std::type_index pType) const {
    auto it = mStructs.find(pType);
    return it == mStructs.end() ? nullptr : it->second.get();
}

const EnumType* TypeRegistry::FindEnum(std::type_index pType) const {
    auto it = mEnums.find(pType);
    return it == mEnums.end() ? nullptr : it->second.get();
}

std::vector<std::string> TypeRegistry::ComponentNames() const {
    std::vector<std::string> out;
    for (const auto& [name, type] : mComponents)
        out.push_back(name);
    return out;
}

namespace detail {

bool ReadNumber(const nlohmann::json& pValue, double& pOut, CompileContext& pCtx) {
    if (!pValue.is_number()) {
        pCtx.Fail("expected a number, got " + JsonKind(pValue));
        return false;
    }
    pOut = pValue.get<double>();
    return true;
}

// Accepts integers and floats without a fraction: 3 and 3.0 pass, 3.5 is refused.
bool ReadInteger(const nlohmann::json& pValue, int64_t& pOut, CompileContext& pCtx) {
    // Checked first because the library counts unsigned numbers as integers too, and converting
    // one above the int64_t maximum would turn 9223372036854775808 into a negative number.
    if (pValue.is_number_unsigned() &&
        pValue.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        pCtx.Fail("the number " + JsonExcerpt(pValue) + " does not fit the field");
        return false;
    }
    if (pValue.is_number_integer()) {
        pOut = pValue.get<int64_t>();
        return true;
    }
    if (pValue.is_number_float()) {
        const double d = pValue.get<double>();
        // The bound lies just under 2^53, up to which a double holds each whole number exactly. It
        // also keeps the cast defined, and infinity fails it.
        if (std::floor(d) == d && std::abs(d) < 9.0e15) {
            pOut = static_cast<int64_t>(d);
            return true;
        }
        pCtx.Fail("expected a whole number, got " + JsonExcerpt(pValue));
        return false;
    }
    pCtx.Fail("expected a whole number, got " + JsonKind(pValue));
    return false;
}

// pOut must have room for pMax values. On failure some of them may already be written, while
// pCount is set only on success.
bool ReadFloats(const nlohmann::json& pValue, float* pOut, size_t pMin, size_t pMax, size_t& pCount,
                CompileContext& pCtx) {
    if (!pValue.is_array() || pValue.size() < pMin || pValue.size() > pMax) {
        pCtx.Fail(pMin == pMax
                      ? "expected a list of " + std::to_string(pMin) + " numbers, got " + JsonExcerpt(pValue)
                      : "expected a list of " + std::to_string(pMin) + " to " + std::to_string(pMax) +
                            " numbers, got " + JsonExcerpt(pValue));
        return false;
    }
    for (size_t i = 0; i < pValue.size(); ++i) {
        if (!pValue[i].is_number()) {
            pCtx.Fail("expected numbers only, got " + JsonExcerpt(pValue));
            return false;
        }
        const double value = pValue[i].get<double>();
        // Compared as double before the cast, because converting a double outside float's range is
        // undefined. A value such as 1e39 is refused here.
        if (std::abs(value) > static_cast<double>(std::numeric_limits<float>::max())) {
            pCtx.Fail("the number " + JsonExcerpt(pValue[i]) + " does not fit the field");
            return false;
        }
        pOut[i] = static_cast<float>(value);
    }
    pCount = pValue.size();
    return true;
}

// Accepts an enumerator's name or its number. A number must equal a listed value, so with 1 and 2
// registered a combined 3 is refused. If two names share a value, either gives the same result.
bool ReadEnum(const nlohmann::json& pValue, std::type_index pType, int64_t& pOut, CompileContext& pCtx) {
    const EnumType* type = TypeRegistry::Instance().FindEnum(pType);
    if (type == nullptr) {
        pCtx.Fail("the field's enumeration is not registered");
        return false;
    }
    std::string names;
    for (const auto& [name, value] : type->Values) {
        if ((pValue.is_string() && pValue.get<std::string>() == name) ||
            (pValue.is_number_integer() && pValue.get<int64_t>() == value)) {
            pOut = value;
            return true;
        }
        // Collected on the way for the error text; when a value matches, the list is simply
        // dropped.
        names += names.empty() ? name : ", " + name;
    }
    pCtx.Fail("'" + (pValue.is_string() ? pValue.get<std::string>() : JsonExcerpt(pValue)) + "' is not a " +
              type->Name + " (one of " + names + ")");
    return false;
}

// Takes a hex string or a list of three or four floats; without an alpha the colour is opaque.
// List values are not limited to the range 0 to 1.
bool ReadColor(const nlohmann::json& pValue, Color& pOut, CompileContext& pCtx) {
    if (pValue.is_string()) {
        const std::string text = pValue.get<std::string>();
        // stoul alone would stop at the first bad digit and accept "#12GG00" as a different colour.
        const bool hex = std::all_of(text.begin() + (text.empty() ? 0 : 1), text.end(), [](char c) {
            return std::isxdigit(static_cast<unsigned char>(c)) != 0;
        });
        if ((text.size() == 7 || text.size() == 9) && text[0] == '#' && hex) {
            unsigned long bits = std::stoul(text.substr(1), nullptr, 16);
            // Moves six digits into the eight-digit layout with full alpha: "#FF8000" is 0xFF8000
            // and becomes 0xFF8000FF, which reads as red 1, green 128/255, blue 0 and alpha 1.
            if (text.size() == 7) bits = (bits << 8) | 0xff;
            pOut = {((bits >> 24) & 0xff) / 255.f, ((bits >> 16) & 0xff) / 255.f,
                    ((bits >> 8) & 0xff) / 255.f, (bits & 0xff) / 255.f};
            return true;
        }
        pCtx.Fail("'" + text + "' is not a colour #RRGGBB or #RRGGBBAA");
        return false;
    }
    float f[4] = {1.f, 1.f, 1.f, 1.f};
    size_t count = 0;
    if (!ReadFloats(pValue, f, 3, 4, count, pCtx)) return false;
    pOut = {f[0], f[1], f[2], count == 4 ? f[3] : 1.f};
    return true;
}

// Follows a path from the context's owner, where an empty path or "." means the owner itself.
// Among equal names the first one wins. Every failure ends in one error on the context, prefixed
// with pWhere, and a null result.
GameObject* ResolvePath(const std::string& pPath, ResolveContext& pCtx, const std::string& pWhere) {
    GameObject* current = pCtx.Owner;
    // Set between stepping out of a root object and naming the next root. From the root "Player",
    // "../Door/Handle" sets it at "..", picks "Door" from the scene roots, clears it, and then
    // looks for the child "Handle".
    bool aboveRoots = false;
    std::string_view rest(pPath);
    while (!rest.empty()) {
        const size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (aboveRoots || current == nullptr) {
                current = nullptr;
                break;
            }
            if (current->parent() == nullptr) {
                // Above a scene's root objects, the next name picks another root.
                if (pCtx.SceneRoots.empty()) {
                    current = nullptr;
                    break;
                }
                aboveRoots = true;
            } else {
                current = current->parent();
            }
            continue;
        }
        GameObject* next = nullptr;
        if (aboveRoots) {
            for (GameObject* root : pCtx.SceneRoots)
                if (root->name() == part) {
                    next = root;
                    break;
                }
            aboveRoots = false;
        } else if (current != nullptr) {
            for (const auto& child : current->children())
                if (child->name() == part) {
                    next = child.get();
                    break;
                }
        }
        current = next;
        if (current == nullptr) break;
    }
    // A path that ends above the roots, such as ".." from a root object, has named no object and
    // fails as well.
    if (current == nullptr || aboveRoots) {
        pCtx.Errors.push_back(pWhere + "the reference '" + Shortened(pPath) +
                              "' names no object of this file");
        return nullptr;
    }
    return current;
}

namespace {

const char* ArgKindName(CallArgKind pKind) {
    switch (pKind) {
    case CallArgKind::Int:
        return "an int";
    case CallArgKind::Float:
        return "a float";
    case CallArgKind::String:
        return "a string";
    case CallArgKind::Bool:
        return "a bool";
    case CallArgKind::None:
        break;
    }
    return "no argument";
}

// A break in the switch means the wrong JSON kind and leads to the shared message at the end. The
// number readers report their own errors, so those cases return directly.
bool ReadCallArg(const nlohmann::json& pValue, CallArgKind pKind, CallArg& pOut, CompileContext& pCtx) {
    pOut.Kind = pKind;
    switch (pKind) {
    case CallArgKind::Int:
        return ReadInteger(pValue, pOut.Int, pCtx);
    case CallArgKind::Float:
        return ReadNumber(pValue, pOut.Float, pCtx);
    case CallArgKind::String:
        if (!pValue.is_string()) break;
        pOut.String = pValue.get<std::string>();
        return true;
    case CallArgKind::Bool:
        if (!pValue.is_boolean()) break;
        pOut.Bool = pValue.get<bool>();
        return true;
    case CallArgKind::None:
        pCtx.Fail("the method takes no argument, so the call has no \"arg\"");
        return false;
    }
    pCtx.Fail(std::string("the method takes ") + ArgKindName(pKind) + ", got " + JsonKind(pValue));
    return false;
}

// Checks one event call as far as possible without objects: its keys, the component type, the
// method and the argument. Only the target path is left for ResolveCallTarget.
bool CompileCall(const nlohmann::json& pValue, CallArgKind pEventArg, CompileContext& pCtx,
                 CompiledCall& pOut) {
    if (!pValue.is_object()) {
        pCtx.Fail("a call is {\"target\": \"path\", \"component\": \"Type\", \"method\": \"Name\"}, got " +
                  JsonKind(pValue));
        return false;
    }
    for (const auto& [key, v] : pValue.items())
        if (key != "target" && key != "component" && key != "method" && key != "arg") {
            pCtx.Fail("a call takes \"target\", \"component\", \"method\" and \"arg\", not \"" + key + "\"");
            return false;
        }
    // A missing optional text leaves the output untouched, so a call without "target" keeps an
    // empty path and goes to the object that owns the event. A "target" that is not a string is
    // still an error.
    const auto text = [&](const char* pKey, std::string& pOutText, bool pRequired) {
        const auto it = pValue.find(pKey);
        if (it == pValue.end() && !pRequired) return true;
        if (it == pValue.end() || !it->is_string()) {
            pCtx.Fail(std::string("the call needs a \"") + pKey + "\" string");
            return false;
        }
        pOutText = it->get<std::string>();
        return true;
    };
    std::string component;
    std::string method;
    if (!text("target", pOut.Path, false) || !text("component", component, true) ||
        !text("method", method, true))
        return false;
    pOut.Type = TypeRegistry::Instance().FindComponent(component);
    if (pOut.Type == nullptr) {
        pCtx.Fail("the call names the unknown component type '" + component + "'");
        return false;
    }
    const MethodInfo* info = pOut.Type->Methods.Find(method);
    if (info == nullptr) {
        pCtx.Fail(component + " has no method '" + method + "' that content may call");
        return false;
    }
    pOut.Method = *info;
    // An "arg" in the content is fixed and takes precedence over what the event passes. Without
    // one the event's value is used, which needs equal kinds: a method taking a float on an event
    // passing a bool is refused. A method without an argument fits any event.
    if (const auto arg = pValue.find("arg"); arg != pValue.end()) {
        if (!ReadCallArg(*arg, info->Arg, pOut.Arg, pCtx)) return false;
    } else if (info->Arg != CallArgKind::None) {
        if (info->Arg != pEventArg) {
            pCtx.Fail(component + "." + method + " takes " + ArgKindName(info->Arg) +
                      " and the event passes " + ArgKindName(pEventArg) + ": give the call an \"arg\"");
            return false;
        }
        pOut.Arg.Kind = info->Arg;
        pOut.UseEventArg = true;
    }
    // Stored as text because the compile context is gone by the time the target is resolved.
    pOut.Where = pCtx.Where.Describe();
    return true;
}

} // namespace

// Takes null for no calls, a single call object, or a list. pOut is emptied first, and after a
// failure it can contain incomplete entries, so it must not be used when the result is false.
bool CompileCalls(const nlohmann::json& pValue, CallArgKind pEventArg, CompileContext& pCtx,
                  std::vector<CompiledCall>& pOut) {
    pOut.clear();
    if (pValue.is_null()) return true;
    if (!pValue.is_array()) {
        pOut.emplace_back();
        return CompileCall(pValue, pEventArg, pCtx, pOut.back());
    }
    const std::string field = pCtx.Where.Field;
    bool ok = true;
    for (size_t i = 0; i < pValue.size(); ++i) {
        // Adds the index to the field name, so an error in the third call of "onClick" points at
        // "onClick[2]".
        pCtx.Where.Field = field + "[" + std::to_string(i) + "]";
        pOut.emplace_back();
        ok = CompileCall(pValue[i], pEventArg, pCtx, pOut.back()) && ok;
    }
    pCtx.Where.Field = field;
    return ok;
}

// Must run when the objects are built and the context's owner is the object holding the event.
// Either failure, no such object or no such component on it, leaves an error on the context.
Component* ResolveCallTarget(const CompiledCall& pCall, ResolveContext& pCtx) {
    GameObject* go = ResolvePath(pCall.Path, pCtx, pCall.Where);
    if (go == nullptr) return nullptr;
    Component* found = FindComponentOfType(go, pCall.Type);
    if (found == nullptr)
        pCtx.Errors.push_back(pCall.Where + "the call's target '" + (pCall.Path.empty() ? "." : pCall.Path) +
                              "' has no " + pCall.Type->Name);
    return found;
}

// Looks at the object's own components, not those of its children, and returns the first that the
// type accepts.
Component* FindComponentOfType(GameObject* pObject, const ComponentType* pType) {
    for (const auto& c : pObject->components())
        if (pType->IsInstance(c.get())) return c.get();
    return nullptr;
}

// The result is the base type, so the caller has to cast it to the field's type. Loading may start
// another compile when the asset is itself compiled from content.
std::shared_ptr<Asset> LoadAssetForField(std::type_index pType, const std::string& pPath) {
    return Resources::LoadByType(pType, pPath);
}

// Returns one operation that sets the given fields of a struct, or an empty one if any field
// failed. Fields that the content leaves out keep their current value, so an empty object gives a
// valid operation that does nothing.
FieldOp CompileStruct(const StructType& pType, const nlohmann::json& pValue, CompileContext& pCtx) {
    if (!pValue.is_object()) {
        pCtx.Fail("expected a " + pType.Name + " object, got " + JsonKind(pValue));
        return {};
    }
    std::vector<FieldOp> ops;
    const std::string field = pCtx.Where.Field;
    bool ok = true;
    for (const auto& [key, value] : pValue.items()) {
        // Nested names are joined by dots, as in "spawn.delay", and the outer name is restored
        // after the loop.
        pCtx.Where.Field = field.empty() ? key : field + "." + key;
        const FieldInfo* info = pType.Fields.Find(key);
        if (info == nullptr) {
            pCtx.Fail(pType.Name + " has no field '" + key + "'");
            ok = false;
            continue;
        }
        FieldOp op = info->Compile(value, pCtx);
        if (!op) {
            ok = false;
            continue;
        }
        ops.push_back(std::move(op));
    }
    pCtx.Where.Field = field;
    if (!ok) return {};
    // The operations are captured by value, as the local list ends with this function while the
    // result may run many times. pTarget must point to the struct itself, not to the component
    // around it.
    return [ops](void* pTarget, ResolveContext& pRc) {
        for (const auto& op : ops)
            op(pTarget, pRc);
    };
}

} // namespace detail
} // namespace rk
