/*
 * Maps a pair of type name and property name to a float getter and setter, kept in one list that
 * is searched from the front. A caller looks the property up with Find, gets the component to act
 * on from FindComponent, and passes that component to Get or Set. The constructor adds the
 * transform and active-flag entries, so they are there from the first call of Instance.
 */
#include "platform/tween/PropertyRegistry.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

#include <utility>

namespace rk {

namespace {
// The cast is unchecked: it relies on FindComponent giving the object's transform for "Transform".
Transform& AsTransform(Component& pComponent) {
    return static_cast<Transform&>(pComponent);
}

// The three components of a transform vector, by (getter, setter) of the whole vector.
template <class Get, class Set>
void RegisterVector(PropertyRegistry& pRegistry, const std::string& pName, Get pGet, Set pSet) {
    static constexpr const char* AXES[] = {".x", ".y", ".z"};
    for (int axis = 0; axis < 3; ++axis) {
        pRegistry.Register(
            "Transform", pName + AXES[axis],
            [pGet, axis](Component& c) { return (AsTransform(c).*pGet)()[axis]; },
            [pGet, pSet, axis](Component& c, float v) {
                // The setter takes a whole vector, so the other two axes are read back first:
                // writing 5 to y of (1, 2, 3) sets (1, 5, 3).
                glm::vec3 value = (AsTransform(c).*pGet)();
                value[axis] = v;
                (AsTransform(c).*pSet)(value);
            });
    }
}
} // namespace

PropertyRegistry& PropertyRegistry::Instance() {
    static PropertyRegistry sInstance;
    return sInstance;
}

PropertyRegistry::PropertyRegistry() {
    RegisterVector(*this, "localPosition", &Transform::localPosition, &Transform::SetLocalPosition);
    RegisterVector(*this, "localScale", &Transform::localScale, &Transform::SetLocalScale);
    RegisterVector(*this, "localEulerAngles", &Transform::localEulerAngles, &Transform::SetLocalEulerAngles);
    Register(
        "GameObject", "active", [](Component& c) { return c.gameObject()->activeSelf() ? 1.f : 0.f; },
        [](Component& c, float v) {
            // A curve passes through fractions, so 0.5 and above counts as on; SetActive is called
            // only when the state changes, not on each write.
            const bool active = v >= 0.5f;
            if (c.gameObject()->activeSelf() != active) c.gameObject()->SetActive(active);
        });
}

void PropertyRegistry::Register(std::string pType, std::string pName, std::function<float(Component&)> pGet,
                                std::function<void(Component&, float)> pSet) {
    // A pair already present is overwritten in place, so the list holds at most one entry per
    // pair.
    for (FloatProperty& p : mProperties)
        if (p.Type == pType && p.Name == pName) {
            p.Get = std::move(pGet);
            p.Set = std::move(pSet);
            return;
        }
    mProperties.push_back({std::move(pType), std::move(pName), std::move(pGet), std::move(pSet)});
}

const FloatProperty* PropertyRegistry::Find(std::string_view pType, std::string_view pName) const {
    for (const FloatProperty& p : mProperties)
        if (p.Type == pType && p.Name == pName) return &p;
    return nullptr;
}

Component* PropertyRegistry::FindComponent(const GameObject& pObject, std::string_view pType) {
    if (pType == "Transform" || pType == "GameObject") return pObject.transform();
    const ComponentType* type = TypeRegistry::Instance().FindComponent(pType);
    if (type == nullptr) return nullptr;
    // With several components of the type, the first in the object's list is taken.
    for (const auto& c : pObject.components())
        if (type->IsInstance(c.get())) return c.get();
    return nullptr;
}

} // namespace rk
