#pragma once

#include "platform/assets/Asset.h"
#include "platform/assets/ContentJson.h"
#include "platform/assets/LoadContext.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace rk {

class Resources;

/// A field operation compiled from content: sets one field of the object at p (typed by its owner).
using FieldOp = std::function<void(void*, ResolveContext&)>;
/// Turns a field's JSON value into an operation, or records an error and returns an empty op.
using FieldCompiler = std::function<FieldOp(const nlohmann::json&, CompileContext&)>;

/// A named, settable field of a registered type.
struct FieldInfo {
    std::string Name;
    FieldCompiler Compile;
};

/// Field table shared by component types, plain records and configuration assets.
class FieldTable {
public:
    const FieldInfo* Find(std::string_view pName) const;
    const std::vector<FieldInfo>& Fields() const { return mFields; }
    void Add(FieldInfo pInfo);

private:
    std::vector<FieldInfo> mFields;
};

/// The kind of argument a method that content calls takes.
enum class CallArgKind { None, Int, Float, String, Bool };

/// One argument of a content-bound call: a constant from the file or the event's own value.
struct CallArg {
    /// Which of the values below the call passes.
    CallArgKind Kind = CallArgKind::None;
    /// The value of an int argument.
    int64_t Int = 0;
    /// The value of a float argument.
    double Float = 0;
    /// The value of a string argument.
    std::string String;
    /// The value of a bool argument.
    bool Bool = false;
};

/// A method of a component type that content may bind to an event (a button's click).
struct MethodInfo {
    /// The name content calls it by.
    std::string Name;
    /// The kind of its one argument, or None.
    CallArgKind Arg = CallArgKind::None;
    /// Calls the method on a component of the type (or a derived one); ignores other components.
    std::function<void(Component*, const CallArg&)> Call;
};

/// The content-callable methods of a component type.
class MethodTable {
public:
    /// The method of that name, or null.
    const MethodInfo* Find(std::string_view pName) const;
    /// Every method, in registration order.
    const std::vector<MethodInfo>& Methods() const { return mMethods; }
    /// Adds a method, replacing one of the same name.
    void Add(MethodInfo pInfo);

private:
    std::vector<MethodInfo> mMethods;
};

/// A component type content can name.
struct ComponentType {
    std::string Name;
    std::type_index Type = typeid(void);
    /// Null for abstract types, which content can name in references but not create.
    std::function<std::unique_ptr<Component>()> Create;
    /// The object as its own type, which is what field operations expect.
    std::function<void*(Component*)> Cast;
    std::function<bool(const Component*)> IsInstance;
    bool IsBehaviour = false;
    FieldTable Fields;
    /// The methods content may bind to events.
    MethodTable Methods;
};

/// A plain record (a list element or a nested value) content can fill.
struct StructType {
    std::string Name;
    FieldTable Fields;
};

/// An enumeration content writes by name.
struct EnumType {
    std::string Name;
    std::vector<std::pair<std::string, int64_t>> Values;
};

template <class Self>
class FieldBuilder;

/// Every type content can name, and how to set its fields by name.
class TypeRegistry {
public:
    static TypeRegistry& Instance();

    /// Registers (or replaces) a component type under its content name.
    template <class C>
    FieldBuilder<C> Component(std::string pName);
    /// Registers a plain record type.
    template <class S>
    FieldBuilder<S> Struct(std::string pName);
    /// Registers an enumeration by its value names.
    template <class E>
    void Enum(std::string pName, std::vector<std::pair<std::string, E>> pValues);

    const ComponentType* FindComponent(std::string_view pName) const;
    const ComponentType* FindComponent(std::type_index pType) const;
    const StructType* FindStruct(std::type_index pType) const;
    const EnumType* FindEnum(std::type_index pType) const;
    /// Every registered component type name, sorted.
    std::vector<std::string> ComponentNames() const;

private:
    std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> mComponents;
    std::unordered_map<std::type_index, ComponentType*> mComponentsByType;
    std::unordered_map<std::type_index, std::unique_ptr<StructType>> mStructs;
    std::unordered_map<std::type_index, std::unique_ptr<EnumType>> mEnums;
};

// ---------------------------------------------------------------------------------------------
// Codecs: how one C++ type is read from JSON. Each returns an applier, or fails on the context.

template <class T, class = void>
struct Codec;

namespace detail {
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class T>
struct IsAssetPtr : std::false_type {};
template <class T>
struct IsAssetPtr<std::shared_ptr<T>> : std::is_base_of<Asset, std::remove_const_t<T>> {};

template <class T>
Applier<T> Constant(T pValue) {
    return [pValue](T& pTarget, ResolveContext&) { pTarget = pValue; };
}

bool ReadNumber(const nlohmann::json& pValue, double& pOut, CompileContext& pCtx);
bool ReadInteger(const nlohmann::json& pValue, int64_t& pOut, CompileContext& pCtx);
bool ReadFloats(const nlohmann::json& pValue, float* pOut, size_t pMin, size_t pMax, size_t& pCount,
                CompileContext& pCtx);
bool ReadEnum(const nlohmann::json& pValue, std::type_index pType, int64_t& pOut, CompileContext& pCtx);
bool ReadColor(const nlohmann::json& pValue, Color& pOut, CompileContext& pCtx);
/// Finds the object a reference path names, relative to the owner; null (with an error) when it does not.
GameObject* ResolvePath(const std::string& pPath, ResolveContext& pCtx, const std::string& pWhere);
Component* FindComponentOfType(GameObject* pObject, const ComponentType* pType);
std::shared_ptr<Asset> LoadAssetForField(std::type_index pType, const std::string& pPath);
FieldOp CompileStruct(const StructType& pType, const nlohmann::json& pValue, CompileContext& pCtx);

/// One compiled call of an event field: which object (a path), which component type and method, and
/// the argument (a constant, or the event's value when UseEventArg).
struct CompiledCall {
    std::string Path;
    const ComponentType* Type = nullptr;
    MethodInfo Method;
    CallArg Arg;
    bool UseEventArg = false;
    std::string Where;
};
/// Reads an event field: one call {"target", "component", "method", "arg"} or a list of them.
/// pEventArg is the kind of value the event carries (None for a click).
bool CompileCalls(const nlohmann::json& pValue, CallArgKind pEventArg, CompileContext& pCtx,
                  std::vector<CompiledCall>& pOut);
/// The component a compiled call targets, relative to pCtx.Owner; null (with an error) when missing.
Component* ResolveCallTarget(const CompiledCall& pCall, ResolveContext& pCtx);

/// How a C++ argument type travels in a CallArg (None for types content cannot pass).
template <class T>
struct CallArgOf {
    static constexpr CallArgKind KIND = CallArgKind::None;
};
template <>
struct CallArgOf<int> {
    static constexpr CallArgKind KIND = CallArgKind::Int;
    static int Get(const CallArg& pArg) { return static_cast<int>(pArg.Int); }
    static void Put(int pValue, CallArg& pArg) { pArg.Int = pValue; }
};
template <>
struct CallArgOf<float> {
    static constexpr CallArgKind KIND = CallArgKind::Float;
    static float Get(const CallArg& pArg) { return static_cast<float>(pArg.Float); }
    static void Put(float pValue, CallArg& pArg) { pArg.Float = pValue; }
};
template <>
struct CallArgOf<bool> {
    static constexpr CallArgKind KIND = CallArgKind::Bool;
    static bool Get(const CallArg& pArg) { return pArg.Bool; }
    static void Put(bool pValue, CallArg& pArg) { pArg.Bool = pValue; }
};
template <>
struct CallArgOf<std::string> {
    static constexpr CallArgKind KIND = CallArgKind::String;
    static const std::string& Get(const CallArg& pArg) { return pArg.String; }
    static void Put(const std::string& pValue, CallArg& pArg) { pArg.String = pValue; }
};

/// What an event type raises: its listener's argument list, at most one argument.
template <class L>
struct EventSignature;
template <>
struct EventSignature<std::function<void()>> {
    static constexpr CallArgKind KIND = CallArgKind::None;
};
template <class A>
struct EventSignature<std::function<void(A)>> {
    using Arg = std::remove_cvref_t<A>;
    static constexpr CallArgKind KIND = CallArgOf<Arg>::KIND;
    static_assert(KIND != CallArgKind::None, "content can bind events of int, float, bool or string");
};
} // namespace detail

template <>
struct Codec<bool> {
    static Applier<bool> Compile(const nlohmann::json& pValue, CompileContext& pCtx) {
        if (!pValue.is_boolean()) {
            pCtx.Fail("expected true or false, got " + JsonKind(pValue));
            return {};
        }
        return detail::Constant(pValue.get<bool>());
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static Applier<T> Compile(const nlohmann::json& pValue, CompileContext& pCtx) {
        int64_t v = 0;
        if (!detail::ReadInteger(pValue, v, pCtx)) return {};
        if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
            (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<T>::max()))) {
            pCtx.Fail("the number " + std::to_string(v) + " does not fit the field");
            return {};
        }
        return detail::Constant(static_cast<T>(v));
    }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static Applier<T> Compile(const nlohmann::json& pValue, CompileContext& pCtx) {
        double v = 0;
        if (!detail::ReadNumber(pValue, v, pCtx)) return {};
        // Converting a double beyond the target's range is undefined behaviour, not infinity.
        if (std::abs(v) > static_cast<double>(std::numeric_limits<T>::max())) {
            pCtx.Fail("the number " + JsonExcerpt(pValue) + " does not fit the field");
            return {};
        }
        return detail::Constant(static_cast<T>(v));
    }
};

template <>
struct Codec<std::string> {
    static Applier<std::string> Compile(const nlohmann::json& pValue, CompileContext& pCtx) {
        if (!pValue.is_string()) {
            pCtx.Fail("expected a string, got " + JsonKind(pValue));
            return {};
        }
        return detail::Constant(pValue.get<std::string>());
    }
};

template <int N>
struct VecCodec {
    using V = glm::vec<N, float, glm::defaultp>;
    static Applier<V> Compile(const nlohmann::json& pValue, CompileContext& pCtx) {
        float f[4] = {};
        size_t count = 0;
        if (!detail::ReadFloats(pValue, f, N, N, count, pCtx)) return {};
        V v;
        for (int i = 0; i < N; ++i)
            v[i] = f[i];
        return detail::Constant(v);
    }
};
template <>
struct Codec<glm::vec2> : VecCodec<2> {};
template <>
struct Codec<glm::vec3> : VecCodec<3> {};
template <>
struct Codec<glm::vec4> : VecCodec<4> {};

/// Rotations are written as three Euler angles in degrees, or as a quaternion [x, y, z, w].
template <>
struct Codec<glm::quat> {
    static Applier<glm::quat> Compile(const nlohmann::json& pValue, CompileContext& pCtx) {
        float f[4] = {};
        size_t count = 0;
        if (!detail::ReadFloats(pValue, f, 3, 4, count, pCtx)) return {};
        glm::quat q =
            count == 3 ? Transform::EulerToQuat({f[0], f[1], f[2]}) : glm::quat(f[3], f[0], f[1], f[2]);
        if (!(glm::length(q) > 1e-6f)) {
            pCtx.Fail("a rotation quaternion cannot be zero");
            return {};
        }
        return detail::Constant(glm::normalize(q));
    }
};

template <>
struct Codec<Color> {
    static Applier<Color> Compile(const nlohmann::json& pValue, CompileContext& pCtx) {
        Color c;
        if (!detail::ReadColor(pValue, c, pCtx)) return {};
        return detail::Constant(c);
    }
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Applier<E> Compile(const nlohmann::json& pValue, CompileContext& pCtx) {
        int64_t v = 0;
        if (!detail::ReadEnum(pValue, typeid(E), v, pCtx)) return {};
        return detail::Constant(static_cast<E>(v));
    }
};

template <class T>
struct Codec<std::vector<T>> {
    static Applier<std::vector<T>> Compile(const nlohmann::json& pValue, CompileContext& pCtx) {
        if (!pValue.is_array()) {
            pCtx.Fail("expected a list, got " + JsonKind(pValue));
            return {};
        }
        std::vector<Applier<T>> items;
        const std::string field = pCtx.Where.Field;
        for (size_t i = 0; i < pValue.size(); ++i) {
            pCtx.Where.Field = field + "[" + std::to_string(i) + "]";
            Applier<T> item = Codec<T>::Compile(pValue[i], pCtx);
            if (!item) {
                pCtx.Where.Field = field;
                return {};
            }
            items.push_back(std::move(item));
        }
        pCtx.Where.Field = field;
        return [items](std::vector<T>& pTarget, ResolveContext& pRc) {
            pTarget.clear();
            pTarget.resize(items.size());
            for (size_t i = 0; i < items.size(); ++i)
                items[i](pTarget[i], pRc);
        };
    }
};

/// References to objects of the same file: {"ref": "Child/Path", "component": "Type"}, a bare path
/// string, or null. Paths are relative to the object holding the field; ".." climbs.
template <class T>
struct Codec<Ref<T>> {
    static Applier<Ref<T>> Compile(const nlohmann::json& pValue, CompileContext& pCtx) {
        if (pValue.is_null()) return [](Ref<T>& pTarget, ResolveContext&) { pTarget = nullptr; };
        std::string path;
        std::string component;
        if (pValue.is_string()) {
            path = pValue.get<std::string>();
        } else if (pValue.is_object() && pValue.contains("ref") && pValue["ref"].is_string()) {
            path = pValue["ref"].get<std::string>();
            for (const auto& [key, v] : pValue.items()) {
                if (key == "ref") continue;
                if (key == "component" && v.is_string()) {
                    component = v.template get<std::string>();
                } else {
                    pCtx.Fail("a reference takes only \"ref\" and \"component\", not \"" + key + "\"");
                    return {};
                }
            }
        } else {
            pCtx.Fail("expected a reference {\"ref\": \"path\"}, got " + JsonKind(pValue));
            return {};
        }
        const ComponentType* named = nullptr;
        if (!component.empty()) {
            named = TypeRegistry::Instance().FindComponent(component);
            if (named == nullptr) {
                pCtx.Fail("the reference names the unknown component type '" + component + "'");
                return {};
            }
        }
        const std::string where = pCtx.Where.Describe();
        return [path, named, component, where](Ref<T>& pTarget, ResolveContext& pRc) {
            static_cast<void>(named); // object and transform references need no component type
            GameObject* owner = pRc.Owner;
            Ref<T>* target = &pTarget;
            // Targets may be built after the field is set, so resolution waits for the whole tree.
            pRc.Deferred.push_back([=, &pRc]() {
                ResolveContext& rc = pRc;
                GameObject* saved = rc.Owner;
                rc.Owner = owner;
                GameObject* go = detail::ResolvePath(path, rc, where);
                rc.Owner = saved;
                if (go == nullptr) return;
                if constexpr (std::is_same_v<T, GameObject>) {
                    *target = go;
                } else if constexpr (std::is_same_v<T, Transform>) {
                    *target = go->transform();
                } else {
                    T* found = nullptr;
                    if (named != nullptr) {
                        found = dynamic_cast<T*>(detail::FindComponentOfType(go, named));
                    } else {
                        found = go->GetComponent<T>();
                    }
                    if (found == nullptr) {
                        rc.Errors.push_back(where + "the object '" + path + "' has no " +
                                            (component.empty() ? std::string("component of the field's type")
                                                               : "'" + component + "' of the field's type"));
                        return;
                    }
                    *target = found;
                }
            });
        };
    }
};

/// Assets are named by resource path and loaded when the content is compiled.
template <class A>
struct Codec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, std::remove_const_t<A>>>> {
    static Applier<std::shared_ptr<A>> Compile(const nlohmann::json& pValue, CompileContext& pCtx) {
        if (pValue.is_null()) return [](std::shared_ptr<A>& pTarget, ResolveContext&) { pTarget = nullptr; };
        if (!pValue.is_string()) {
            pCtx.Fail("expected a resource path, got " + JsonKind(pValue));
            return {};
        }
        const std::string path = pValue.get<std::string>();
        std::shared_ptr<Asset> loaded = detail::LoadAssetForField(typeid(std::remove_const_t<A>), path);
        auto typed = std::dynamic_pointer_cast<A>(loaded);
        if (typed == nullptr) {
            pCtx.Fail("no resource of the field's type at '" + path + "'");
            return {};
        }
        return detail::Constant(std::shared_ptr<A>(typed));
    }
};

/// Any other class type must be a registered record.
template <class S>
struct Codec<S, std::enable_if_t<std::is_class_v<S> && !detail::IsVector<S>::value &&
                                 !detail::IsRef<S>::value && !detail::IsAssetPtr<S>::value &&
                                 !std::is_same_v<S, std::string> && !std::is_same_v<S, Color> &&
                                 !std::is_same_v<S, glm::vec2> && !std::is_same_v<S, glm::vec3> &&
                                 !std::is_same_v<S, glm::vec4> && !std::is_same_v<S, glm::quat>>> {
    static Applier<S> Compile(const nlohmann::json& pValue, CompileContext& pCtx) {
        const StructType* type = TypeRegistry::Instance().FindStruct(typeid(S));
        if (type == nullptr) {
            pCtx.Fail("the field's record type is not registered");
            return {};
        }
        FieldOp op = detail::CompileStruct(*type, pValue, pCtx);
        if (!op) return {};
        return [op](S& pTarget, ResolveContext& pRc) { op(&pTarget, pRc); };
    }
};

// ---------------------------------------------------------------------------------------------

/// Adds fields to a registered type; members may belong to a base class.
template <class Self>
class FieldBuilder {
public:
    explicit FieldBuilder(FieldTable& pTable, MethodTable* pMethods = nullptr)
        : mTable(&pTable), mMethods(pMethods) {}

    /// A data member set directly.
    template <class F, class B>
    FieldBuilder& Field(std::string pName, F B::*pMember) {
        static_assert(std::is_base_of_v<B, Self>, "the member must belong to the type or a base");
        mTable->Add(
            {std::move(pName), [pMember](const nlohmann::json& pValue, CompileContext& pCtx) -> FieldOp {
                 Applier<F> apply = Codec<F>::Compile(pValue, pCtx);
                 if (!apply) return {};
                 return [apply, pMember](void* pTarget, ResolveContext& pRc) {
                     B* self = static_cast<Self*>(pTarget);
                     apply(self->*pMember, pRc);
                 };
             }});
        return *this;
    }

    /// A value passed to a setter (for fields whose change has side effects).
    template <class F, class B>
    FieldBuilder& Property(std::string pName, void (B::*pSetter)(F)) {
        static_assert(std::is_base_of_v<B, Self>, "the setter must belong to the type or a base");
        using V = std::remove_cvref_t<F>;
        mTable->Add(
            {std::move(pName), [pSetter](const nlohmann::json& pValue, CompileContext& pCtx) -> FieldOp {
                 Applier<V> apply = Codec<V>::Compile(pValue, pCtx);
                 if (!apply) return {};
                 return [apply, pSetter](void* pTarget, ResolveContext& pRc) {
                     B* self = static_cast<Self*>(pTarget);
                     // References inside the value are filled in only once the whole tree exists, so
                     // the value must outlive this call and the setter must wait for them.
                     auto value = std::make_shared<V>();
                     const size_t queued = pRc.Deferred.size();
                     apply(*value, pRc);
                     if (pRc.Deferred.size() == queued) {
                         (self->*pSetter)(*value);
                         return;
                     }
                     pRc.Deferred.push_back([self, pSetter, value] { (self->*pSetter)(*value); });
                 };
             }});
        return *this;
    }

    /// A method without arguments that content may bind to an event.
    template <class B>
    FieldBuilder& Method(std::string pName, void (B::*pMethod)()) {
        static_assert(std::is_base_of_v<B, Self> && std::is_base_of_v<rk::Component, Self>);
        AddMethod({std::move(pName), CallArgKind::None, [pMethod](rk::Component* pTarget, const CallArg&) {
                       if (auto* self = dynamic_cast<Self*>(pTarget)) (self->*pMethod)();
                   }});
        return *this;
    }
    /// A method of one int, float, bool or string argument that content may bind to an event.
    template <class B, class A>
    FieldBuilder& Method(std::string pName, void (B::*pMethod)(A)) {
        static_assert(std::is_base_of_v<B, Self> && std::is_base_of_v<rk::Component, Self>);
        using Arg = detail::CallArgOf<std::remove_cvref_t<A>>;
        static_assert(Arg::KIND != CallArgKind::None, "content passes int, float, bool or string");
        AddMethod({std::move(pName), Arg::KIND, [pMethod](rk::Component* pTarget, const CallArg& pArg) {
                       if (auto* self = dynamic_cast<Self*>(pTarget)) (self->*pMethod)(Arg::Get(pArg));
                   }});
        return *this;
    }

    /// An event that content binds to methods of other objects of the same file:
    /// {"target": "../Panel", "component": "PanelWin", "method": "OnClickNextlevel"} or a list of such.
    /// A method with an argument gets the call's "arg", or else the event's own value.
    template <class E, class B>
    FieldBuilder& Event(std::string pName, E B::*pMember) {
        static_assert(std::is_base_of_v<B, Self>, "the event must belong to the type or a base");
        using Signature = detail::EventSignature<typename E::Listener>;
        mTable->Add(
            {std::move(pName), [pMember](const nlohmann::json& pValue, CompileContext& pCtx) -> FieldOp {
                 std::vector<detail::CompiledCall> calls;
                 if (!detail::CompileCalls(pValue, Signature::KIND, pCtx, calls)) return {};
                 return [calls, pMember](void* pTarget, ResolveContext& pRc) {
                     E* event = &(static_cast<B*>(static_cast<Self*>(pTarget))->*pMember);
                     GameObject* owner = pRc.Owner;
                     for (const detail::CompiledCall& call : calls)
                         // Targets may be built after this object, so binding waits for the whole tree.
                         pRc.Deferred.push_back([event, owner, call, &pRc]() {
                             GameObject* saved = pRc.Owner;
                             pRc.Owner = owner;
                             rk::Component* target = detail::ResolveCallTarget(call, pRc);
                             pRc.Owner = saved;
                             if (target != nullptr) Bind(*event, call, target);
                         });
                 };
             }});
        return *this;
    }

    /// Copies the fields and methods of an already registered base component type.
    template <class B>
    FieldBuilder& Base() {
        static_assert(std::is_base_of_v<B, Self> && std::is_base_of_v<rk::Component, B>);
        const ComponentType* base = TypeRegistry::Instance().FindComponent(std::type_index(typeid(B)));
        if (base == nullptr) return *this;
        if (mMethods != nullptr)
            for (const MethodInfo& method : base->Methods.Methods())
                mMethods->Add(method);
        for (const FieldInfo& field : base->Fields.Fields()) {
            FieldCompiler inner = field.Compile;
            mTable->Add({field.Name, [inner](const nlohmann::json& pValue, CompileContext& pCtx) -> FieldOp {
                             FieldOp op = inner(pValue, pCtx);
                             if (!op) return {};
                             return [op](void* pTarget, ResolveContext& pRc) {
                                 op(static_cast<B*>(static_cast<Self*>(pTarget)), pRc);
                             };
                         }});
        }
        return *this;
    }

private:
    void AddMethod(MethodInfo pInfo) {
        if (mMethods != nullptr) mMethods->Add(std::move(pInfo));
    }

    // The listener holds its target weakly: a call that arrives after the target is gone does nothing.
    template <class E>
    static void Bind(E& pEvent, const detail::CompiledCall& pCall, rk::Component* pTarget) {
        using Signature = detail::EventSignature<typename E::Listener>;
        Ref<rk::Component> weak(pTarget);
        if constexpr (Signature::KIND == CallArgKind::None) {
            pEvent.AddListener([weak, method = pCall.Method.Call, arg = pCall.Arg]() {
                if (rk::Component* target = weak.Get()) method(target, arg);
            });
        } else {
            pEvent.AddListener([weak, method = pCall.Method.Call, arg = pCall.Arg,
                                useEvent = pCall.UseEventArg](const typename Signature::Arg& pValue) {
                rk::Component* target = weak.Get();
                if (target == nullptr) return;
                if (!useEvent) {
                    method(target, arg);
                    return;
                }
                CallArg value = arg;
                detail::CallArgOf<typename Signature::Arg>::Put(pValue, value);
                method(target, value);
            });
        }
    }

    FieldTable* mTable;
    MethodTable* mMethods;
};

template <class C>
FieldBuilder<C> TypeRegistry::Component(std::string pName) {
    static_assert(std::is_base_of_v<rk::Component, C>, "components derive from rk::Component");
    // Registering again (tests do, once per fixture) refills the same record: compiled templates keep
    // pointing at it, so it must never be freed while the process runs.
    std::unique_ptr<ComponentType>& slot = mComponents[pName];
    if (slot == nullptr) slot = std::make_unique<ComponentType>();
    ComponentType* type = slot.get();
    if (auto old = mComponentsByType.find(typeid(C)); old != mComponentsByType.end() && old->second != type)
        old->second->Create = nullptr;
    *type = ComponentType{};
    type->Name = pName;
    type->Type = typeid(C);
    if constexpr (!std::is_abstract_v<C> && std::is_default_constructible_v<C>)
        type->Create = [] { return std::unique_ptr<rk::Component>(std::make_unique<C>()); };
    type->Cast = [](rk::Component* pComponent) -> void* { return static_cast<C*>(pComponent); };
    type->IsInstance = [](const rk::Component* pComponent) {
        return dynamic_cast<const C*>(pComponent) != nullptr;
    };
    type->IsBehaviour = std::is_base_of_v<Behaviour, C>;
    mComponentsByType[typeid(C)] = type;
    return FieldBuilder<C>(type->Fields, &type->Methods);
}

template <class S>
FieldBuilder<S> TypeRegistry::Struct(std::string pName) {
    std::unique_ptr<StructType>& slot = mStructs[typeid(S)];
    if (slot == nullptr) slot = std::make_unique<StructType>();
    *slot = StructType{};
    slot->Name = std::move(pName);
    return FieldBuilder<S>(slot->Fields);
}

template <class E>
void TypeRegistry::Enum(std::string pName, std::vector<std::pair<std::string, E>> pValues) {
    std::unique_ptr<EnumType>& slot = mEnums[typeid(E)];
    if (slot == nullptr) slot = std::make_unique<EnumType>();
    *slot = EnumType{};
    slot->Name = std::move(pName);
    for (auto& [name, value] : pValues)
        slot->Values.emplace_back(name, static_cast<int64_t>(value));
}

} // namespace rk
