#pragma once

#include "foundation/TypeName.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>

/// Root of every state class, whatever its master type, so that one registry can create the states of
/// any machine.
class StateObject {
public:
    virtual ~StateObject() = default;
};

/// The identity of a state class: its type and its class name, or "none". Cheap to copy and compare.
///
/// Taking the identity of a class with Of<S>() also registers S's factory under its class name, so a
/// machine can create S on first request; REGISTER_STATE makes a class findable by name before any code
/// has asked for it.
class StateType {
public:
    /// Creates a state object of the class; null when the class cannot be created as a state.
    using Factory = std::unique_ptr<StateObject> (*)();

    /// The "none" identity.
    StateType() = default;

    /// The identity of class S (registered on first use).
    template <class S>
    static StateType Of();
    /// The registered class with this class name, or none.
    static StateType Find(std::string_view pName);

    /// True for the "none" identity.
    bool IsNone() const { return mInfo == nullptr; }
    /// The class name ("EnemyStateWalk"); empty for none.
    std::string_view Name() const;
    /// The class's type; typeid(void) for none.
    std::type_index Type() const;
    /// A new object of the class, or null when the class cannot be created as a state (or for none).
    std::unique_ptr<StateObject> Create() const;

    bool operator==(const StateType& pOther) const { return mInfo == pOther.mInfo; }

private:
    friend struct std::hash<StateType>;
    struct Info;
    struct Registry;

    static Registry& Classes();
    explicit StateType(const Info* pInfo) : mInfo(pInfo) {}
    static const Info* Register(std::type_index pType, const std::string& pName, Factory pFactory);

    template <class S>
    static Factory FactoryFor() {
        if constexpr (std::is_base_of_v<StateObject, S> && !std::is_abstract_v<S> &&
                      std::is_default_constructible_v<S>)
            return []() -> std::unique_ptr<StateObject> { return std::make_unique<S>(); };
        else
            return nullptr;
    }

    const Info* mInfo = nullptr;
};

template <class S>
StateType StateType::Of() {
    static const Info* sInfo = Register(std::type_index(typeid(S)), TypeName<S>(), FactoryFor<S>());
    return StateType(sInfo);
}

template <>
struct std::hash<StateType> {
    std::size_t operator()(const StateType& pType) const noexcept {
        return std::hash<const void*>{}(pType.mInfo);
    }
};

/// Registers state class S under its class name (for classes inside a namespace, where REGISTER_STATE's
/// variable name cannot be formed).
template <class S>
StateType RegisterState() {
    return StateType::Of<S>();
}

/// Put once in a state class's source file: makes the class known by name from start-up.
#define REGISTER_STATE(pClass)                                                                               \
    [[maybe_unused]] static const StateType sRegisteredState_##pClass = RegisterState<pClass>()
