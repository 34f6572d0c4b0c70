#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rk {

class Component;
class GameObject;

/// One float that content can drive on a component (a clip track, a float tween of a TweenPlayer).
struct FloatProperty {
    /// The component's content type name ("Transform", "GameObject", "RectTransform", ...).
    std::string Type;
    /// The property's name ("localPosition.x", "anchoredPosition.y", "color.a", "active").
    std::string Name;
    std::function<float(Component&)> Get;
    std::function<void(Component&, float)> Set;
};

/// Floats by (component type name, property name). Modules register their components' animatable
/// properties here (the UI registers anchored position, scale, colour alpha); the transform's
/// position, scale and Euler angles and the game object's active flag are built in. Setters receive
/// the component FindComponent returned, so they may cast it to their own type without checking.
class PropertyRegistry {
public:
    static PropertyRegistry& Instance();

    /// Adds or replaces one property.
    void Register(std::string pType, std::string pName, std::function<float(Component&)> pGet,
                  std::function<void(Component&, float)> pSet);
    /// The property, or null when no module registered it.
    const FloatProperty* Find(std::string_view pType, std::string_view pName) const;
    /// The component of pObject that properties of pType act on (the transform stands for
    /// "Transform" and "GameObject"); null when the object has none.
    static Component* FindComponent(const GameObject& pObject, std::string_view pType);

private:
    PropertyRegistry();
    std::vector<FloatProperty> mProperties;
};

} // namespace rk
