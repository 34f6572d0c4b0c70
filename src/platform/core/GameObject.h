#pragma once

#include "platform/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace rk {

class Scene;

/// pComponent as a T, or null: dynamic_cast, with an exact type check for final T.
template <class T>
T* ComponentCast(Component* pComponent) {
    // A failing dynamic_cast walks the component's whole class hierarchy, comparing type names; a
    // final type has no subclasses, so comparing the dynamic type once answers the same. Lookups of
    // UI rectangles and canvases up the tree every frame were mostly those failing casts.
    if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>) {
        if (pComponent == nullptr || typeid(*pComponent) != typeid(T)) return nullptr;
        return static_cast<T*>(pComponent);
    } else {
        return dynamic_cast<T*>(pComponent);
    }
}

/// A node of the scene tree: name, activity, layer, tag, a transform and an ordered list of components.
class GameObject final : public Object {
public:
    /// Creates an empty object at the root of the active scene.
    static GameObject* Create(std::string pName = "GameObject");
    /// Creates an object that belongs to no scene yet (for builders); nothing awakes until it is attached.
    static std::unique_ptr<GameObject> CreateDetached(std::string pName);
    ~GameObject() override;

    Transform* transform() const { return mTransform; }

    /// The object's own active flag.
    bool activeSelf() const { return mActiveSelf; }
    /// Active itself, all its ancestors active, and part of a loaded scene.
    bool activeInHierarchy() const { return mActiveInHierarchy; }
    void SetActive(bool pActive);

    /// Physics layer, 0 to 31.
    int layer() const { return mLayer; }
    void SetLayer(int pLayer);
    const std::string& tag() const { return mTag; }
    void SetTag(std::string pTag) { mTag = std::move(pTag); }
    bool CompareTag(std::string_view pTag) const { return mTag == pTag; }

    /// The scene this object belongs to, or null while detached.
    Scene* scene() const { return mScene; }

    /// Adds a component; Awake runs before this returns when the object is active. Null when the
    /// component's own Awake or OnEnable destroyed it.
    template <class T>
    T* AddComponent() {
        return static_cast<T*>(AddComponent(std::make_unique<T>()));
    }
    /// Type-erased form used by the content loader.
    Component* AddComponent(std::unique_ptr<Component> pComponent);

    /// First component of type T (derived types count), or null.
    template <class T>
    T* GetComponent() const {
        for (const auto& c : mComponents)
            if (auto* t = ComponentCast<T>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : mComponents)
            if (auto* t = ComponentCast<T>(c.get())) out.push_back(t);
        return out;
    }
    /// Depth-first, this object first, children in child order.
    template <class T>
    T* GetComponentInChildren(bool pIncludeInactive = false) const {
        if (!pIncludeInactive && !mActiveInHierarchy) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (const auto& child : mChildren)
            if (T* t = child->GetComponentInChildren<T>(pIncludeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool pIncludeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, pIncludeInactive);
        return out;
    }
    /// The same list written into pResults (cleared first): a caller that keeps the vector allocates
    /// nothing once it has grown.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& pResults, bool pIncludeInactive = false) const {
        pResults.clear();
        CollectInChildren<T>(pResults, pIncludeInactive);
    }
    /// This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* go = this; go != nullptr; go = go->mParent)
            if (T* t = go->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return mComponents; }

    /// An active object of a loaded scene with this name, or null.
    static GameObject* Find(std::string_view pName);

    // Hierarchy, read through Transform.
    GameObject* parent() const { return mParent; }
    const std::vector<std::unique_ptr<GameObject>>& children() const { return mChildren; }

    /// Builder step: makes a detached object a child, keeping its local pose. No callbacks run.
    GameObject* AdoptDetachedChild(std::unique_ptr<GameObject> pChild);
    /// Builder step: puts a finished detached tree under pParent (null: the active scene's root),
    /// keeping its local pose; Awake and OnEnable run for what is active before this returns. Null
    /// when one of those callbacks destroyed the tree.
    static GameObject* AttachDetached(std::unique_ptr<GameObject> pRoot, Transform* pParent);

private:
    friend class Object;
    friend class Transform;
    friend class Engine;
    friend class Scene;
    explicit GameObject(std::string pName);

    template <class T>
    void CollectInChildren(std::vector<T*>& pOut, bool pIncludeInactive) const {
        if (!pIncludeInactive && !mActiveInHierarchy) return;
        for (const auto& c : mComponents)
            if (auto* t = ComponentCast<T>(c.get())) pOut.push_back(t);
        for (const auto& child : mChildren)
            child->CollectInChildren<T>(pOut, pIncludeInactive);
    }

    /// Recomputes the effective activity below a parent whose effective activity is pParentActive.
    void RefreshActive(bool pParentActive);
    /// First half of an activity change: sets the new state on this subtree and lists what changed.
    void MarkActive(bool pActive, std::vector<ObjectHandle>& pChanged);
    /// Second half: runs the activation or deactivation callbacks of pChanged[pBegin, pEnd).
    static void DeliverActiveChange(const std::vector<ObjectHandle>& pChanged, size_t pBegin, size_t pEnd,
                                    bool pActive);
    void SetSceneRecursive(Scene* pScene);
    /// Removes this object from its owner (parent or scene) and hands over ownership.
    std::unique_ptr<GameObject> DetachFromOwner();
    /// Sets the parent, and the transform's link to the parent's transform with it.
    void LinkParent(GameObject* pParent);
    bool ParentActive() const;

    Transform* mTransform = nullptr;
    GameObject* mParent = nullptr;
    Scene* mScene = nullptr;
    std::vector<std::unique_ptr<Component>> mComponents;
    std::vector<std::unique_ptr<GameObject>> mChildren;
    std::string mTag = "Untagged";
    int mLayer = 0;
    bool mActiveSelf = true;
    bool mActiveInHierarchy = false;
};

template <class T>
T* Component::GetComponent() const {
    return mGameObject->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool pIncludeInactive) const {
    return mGameObject->GetComponentInChildren<T>(pIncludeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool pIncludeInactive) const {
    return mGameObject->GetComponentsInChildren<T>(pIncludeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return mGameObject->GetComponentInParent<T>();
}

} // namespace rk
