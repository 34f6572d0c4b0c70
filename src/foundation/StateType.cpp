/*
 * Keeps a process-wide registry of state classes, indexed by type and by name. Register creates
 * one Info per class, and a StateType is just a pointer to it, so comparing identities compares
 * addresses. Create calls the factory stored in that Info.
 */
#include "foundation/StateType.h"

#include "platform/core/Log.h"

#include <unordered_map>

struct StateType::Info {
    std::string Name;
    std::type_index Type;
    Factory Create;
};

namespace {
struct NameHash {
    using is_transparent = void;
    // Together with the transparent std::equal_to, this lets Find look up a string_view without
    // building a std::string.
    std::size_t operator()(std::string_view pName) const noexcept {
        return std::hash<std::string_view>{}(pName);
    }
};
} // namespace

struct StateType::Registry {
    // Entries never move or go away, so identities stay valid for the whole process.
    std::unordered_map<std::type_index, std::unique_ptr<Info>> ByType;
    // Borrowed pointers; ByType owns the Infos.
    std::unordered_map<std::string, const Info*, NameHash, std::equal_to<>> ByName;
};

StateType::Registry& StateType::Classes() {
    // Built on first use, so static registrations in other source files work whatever their
    // initialisation order.
    static Registry sRegistry;
    return sRegistry;
}

const StateType::Info* StateType::Register(std::type_index pType, const std::string& pName,
                                           Factory pFactory) {
    Registry& registry = Classes();
    auto known = registry.ByType.find(pType);
    // A repeated registration returns the existing Info and ignores the new name and factory.
    if (known != registry.ByType.end()) return known->second.get();
    auto info = std::make_unique<Info>(Info{pName, pType, pFactory});
    const Info* raw = info.get();
    registry.ByType.emplace(pType, std::move(info));
    // emplace leaves an existing name untouched; the second class still keeps its own identity by
    // type.
    if (!registry.ByName.emplace(pName, raw).second)
        rk::Log::Errorf("State classes: two classes are named '{}'; finding it by name gives the first one",
                        pName);
    return raw;
}

StateType StateType::Find(std::string_view pName) {
    const Registry& registry = Classes();
    auto it = registry.ByName.find(pName);
    return it != registry.ByName.end() ? StateType(it->second) : StateType();
}

std::string_view StateType::Name() const {
    return mInfo != nullptr ? std::string_view(mInfo->Name) : std::string_view();
}

std::type_index StateType::Type() const {
    return mInfo != nullptr ? mInfo->Type : std::type_index(typeid(void));
}

std::unique_ptr<StateObject> StateType::Create() const {
    if (mInfo == nullptr || mInfo->Create == nullptr) return nullptr;
    return mInfo->Create();
}
