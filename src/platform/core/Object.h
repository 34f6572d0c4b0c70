#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace rk {

class GameObject;
class Transform;
class Template;

/// A generational handle: stops resolving once its object is gone, even if the slot is reused.
struct ObjectHandle {
    uint32_t Index = 0;
    uint32_t Generation = 0;
    bool operator==(const ObjectHandle&) const = default;
};

/// Base of everything that lives in the scene tree: game objects and their components.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// The object's name (a component answers with its game object's name).
    virtual const std::string& name() const;
    virtual void SetName(std::string pName);
    /// A number unique among the objects alive in this process.
    int GetInstanceID() const { return static_cast<int>(mHandle.Index); }
    /// The handle weak references hold.
    ObjectHandle Handle() const { return mHandle; }
    /// True once Destroy was asked for (the object is still there until the end of the frame).
    bool IsDestroyRequested() const { return mDestroyRequested; }

    /// True while the object behind the handle exists.
    static bool IsAlive(ObjectHandle pHandle);
    /// The object behind a handle, or null once it has been destroyed.
    static Object* Resolve(ObjectHandle pHandle);

    /// Destroys a game object (with its children) or a component at the end of the frame, or after
    /// pDelay seconds of game time.
    static void Destroy(Object* pObject, float pDelay = 0.f);
    /// Destroys at once; OnDisable and OnDestroy run before this returns.
    static void DestroyImmediate(Object* pObject);
    /// Keeps the object's root alive across scene loads.
    static void DontDestroyOnLoad(Object* pObject);

    /// Builds a fresh object tree from a template at its stored pose (defined by the assets module).
    static GameObject* Instantiate(const std::shared_ptr<const Template>& pTemplate,
                                   Transform* pParent = nullptr);
    /// Builds a fresh object tree from a template at a world position and rotation.
    static GameObject* Instantiate(const std::shared_ptr<const Template>& pTemplate,
                                   const glm::vec3& pPosition, const glm::quat& pRotation,
                                   Transform* pParent = nullptr);

protected:
    friend class Engine;
    friend class GameObject;
    std::string mName;
    bool mDestroyRequested = false;
    // An immediate destruction that frees this object has begun. A nested DestroyImmediate of it (a
    // callback of that destruction destroying its own object or a sibling) is left to the enclosing
    // one, which still has it on its stack and frees it when its callbacks are done.
    bool mDying = false;

private:
    ObjectHandle mHandle;
};

namespace detail {
/// The buffer every ObjectSnapshot shares, nested snapshots stacked at its end.
std::vector<ObjectHandle>& SnapshotBuffer();
} // namespace detail

/// The members of an owning list (an object's components or children) at one moment, for a pass
/// whose callbacks may add, destroy or reorder them: each entry is looked up again when read, so a
/// change under the pass never makes it skip, repeat or touch a freed member. Snapshots nest (a
/// callback may start another pass) and share one buffer, so a pass allocates nothing once it has
/// grown. Chosen over deferring the frees to the end of the pass, which would leave destroyed
/// components reachable through GetComponent and Ref until then and make every pass skip them.
template <class T>
class ObjectSnapshot {
public:
    template <class Owner>
    explicit ObjectSnapshot(const std::vector<std::unique_ptr<Owner>>& pList)
        : mBegin(detail::SnapshotBuffer().size()) {
        std::vector<ObjectHandle>& buffer = detail::SnapshotBuffer();
        for (const auto& member : pList)
            buffer.push_back(member->Handle());
        mEnd = buffer.size();
    }
    ~ObjectSnapshot() { detail::SnapshotBuffer().resize(mBegin); }
    ObjectSnapshot(const ObjectSnapshot&) = delete;
    ObjectSnapshot& operator=(const ObjectSnapshot&) = delete;

    /// Number of members taken.
    size_t size() const { return mEnd - mBegin; }
    /// The pIndex-th member taken, or null once it has been destroyed.
    T* Get(size_t pIndex) const {
        return static_cast<T*>(Object::Resolve(detail::SnapshotBuffer()[mBegin + pIndex]));
    }

private:
    size_t mBegin;
    size_t mEnd = 0;
};

/// A weak reference: reads as null once its object has been destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* pObject) { Reset(pObject); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& pOther) {
        Reset(pOther.Get());
    }

    Ref& operator=(T* pObject) {
        Reset(pObject);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Reset(nullptr);
        return *this;
    }

    /// The object, or null when it was never set or has been destroyed.
    T* Get() const { return mPtr != nullptr && Object::IsAlive(mHandle) ? mPtr : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }

    bool operator==(const Ref& pOther) const { return Get() == pOther.Get(); }
    bool operator==(const T* pOther) const { return Get() == pOther; }
    // Without an exact match for a plain pointer, `ref == ptr` is ambiguous with the built-in
    // comparison reached through the conversion to T*.
    bool operator==(T* pOther) const { return Get() == pOther; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

    void Reset(T* pObject = nullptr) {
        mPtr = pObject;
        mHandle = pObject != nullptr ? static_cast<const Object*>(pObject)->Handle() : ObjectHandle{};
    }

private:
    T* mPtr = nullptr;
    ObjectHandle mHandle;
};

} // namespace rk
