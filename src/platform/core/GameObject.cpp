#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

#include <algorithm>

namespace rk {

GameObject::GameObject(std::string pName) {
    mName = std::move(pName);
    auto transform = std::make_unique<Transform>();
    transform->mGameObject = this;
    mTransform = transform.get();
    mComponents.push_back(std::move(transform));
}

GameObject::~GameObject() {
    // Children go first, then components newest first, so nothing outlives what it was attached to.
    while (!mChildren.empty())
        mChildren.pop_back();
    while (!mComponents.empty())
        mComponents.pop_back();
}

GameObject* GameObject::Create(std::string pName) {
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        Log::Error("GameObject.Create called without a running engine");
        return nullptr;
    }
    std::unique_ptr<GameObject> go(new GameObject(std::move(pName)));
    GameObject* raw = go.get();
    Scene* scene = engine->ActiveScene();
    raw->mScene = scene;
    scene->mRoots.push_back(std::move(go));
    raw->RefreshActive(true);
    return raw;
}

std::unique_ptr<GameObject> GameObject::CreateDetached(std::string pName) {
    return std::unique_ptr<GameObject>(new GameObject(std::move(pName)));
}

void GameObject::SetActive(bool pActive) {
    if (mActiveSelf == pActive) return;
    mActiveSelf = pActive;
    RefreshActive(ParentActive());
}

void GameObject::SetLayer(int pLayer) {
    if (pLayer < 0 || pLayer > 31) {
        Log::Errorf("GameObject '{}': layer {} is outside 0..31; kept {}", mName, pLayer, mLayer);
        return;
    }
    mLayer = pLayer;
}

Component* GameObject::AddComponent(std::unique_ptr<Component> pComponent) {
    if (pComponent == nullptr) return nullptr;
    if (dynamic_cast<Transform*>(pComponent.get()) != nullptr) {
        Log::Errorf("GameObject '{}' already has its Transform; a second one is not added", mName);
        return mTransform;
    }
    Component* raw = pComponent.get();
    const ObjectHandle handle = raw->Handle();
    raw->mGameObject = this;
    mComponents.push_back(std::move(pComponent));
    if (mActiveInHierarchy) {
        if (Engine* engine = Engine::Current()) engine->OnComponentActivated(raw);
    }
    // Its Awake or OnEnable may have destroyed it (or this object) already.
    return IsAlive(handle) ? raw : nullptr;
}

GameObject* GameObject::Find(std::string_view pName) {
    Engine* engine = Engine::Current();
    if (engine == nullptr) return nullptr;
    GameObject* found = nullptr;
    auto visit = [&](auto& self, GameObject* go) -> void {
        if (found != nullptr || !go->mActiveInHierarchy) return;
        if (go->mName == pName) {
            found = go;
            return;
        }
        for (const auto& child : go->mChildren)
            self(self, child.get());
    };
    for (Scene* scene : {engine->ActiveScene(), engine->PersistentScene()})
        for (const auto& root : scene->mRoots)
            visit(visit, root.get());
    return found;
}

GameObject* GameObject::AdoptDetachedChild(std::unique_ptr<GameObject> pChild) {
    GameObject* raw = pChild.get();
    raw->LinkParent(this);
    raw->mTransform->MarkSubtreeDirty();
    raw->mScene = mScene;
    mChildren.push_back(std::move(pChild));
    return raw;
}

GameObject* GameObject::AttachDetached(std::unique_ptr<GameObject> pRoot, Transform* pParent) {
    GameObject* raw = pRoot.get();
    const ObjectHandle handle = raw->Handle();
    if (pParent != nullptr) {
        GameObject* parent = pParent->gameObject();
        raw->LinkParent(parent);
        raw->mTransform->MarkSubtreeDirty();
        raw->SetSceneRecursive(parent->mScene);
        parent->mChildren.push_back(std::move(pRoot));
    } else {
        Engine* engine = Engine::Current();
        if (engine == nullptr) {
            Log::Error("AttachDetached called without a running engine");
            return nullptr;
        }
        raw->SetSceneRecursive(engine->ActiveScene());
        engine->ActiveScene()->mRoots.push_back(std::move(pRoot));
    }
    raw->RefreshActive(raw->ParentActive());
    return IsAlive(handle) ? raw : nullptr;
}

bool GameObject::ParentActive() const {
    return mParent != nullptr ? mParent->mActiveInHierarchy : mScene != nullptr;
}

namespace {
// Objects whose activity a change flipped, parents first. Nested changes (a callback switching another
// object) use the tail past their caller's part and trim it back, so toggling allocates nothing.
std::vector<ObjectHandle>& ActivityChanges() {
    static std::vector<ObjectHandle> sChanges;
    return sChanges;
}
} // namespace

void GameObject::RefreshActive(bool pParentActive) {
    const bool now = pParentActive && mActiveSelf;
    if (now == mActiveInHierarchy) return;
    std::vector<ObjectHandle>& changes = ActivityChanges();
    const size_t begin = changes.size();
    MarkActive(now, changes);
    const size_t end = changes.size();
    DeliverActiveChange(changes, begin, end, now);
    changes.resize(begin);
}

void GameObject::MarkActive(bool pActive, std::vector<ObjectHandle>& pChanged) {
    // The whole subtree takes its new state before any callback runs, so an Awake or OnEnable finds
    // the active children below it and an OnDisable sees them already inactive.
    mActiveInHierarchy = pActive;
    pChanged.push_back(Handle());
    for (const auto& child : mChildren) {
        const bool childActive = pActive && child->mActiveSelf;
        if (childActive != child->mActiveInHierarchy) child->MarkActive(childActive, pChanged);
    }
}

void GameObject::DeliverActiveChange(const std::vector<ObjectHandle>& pChanged, size_t pBegin, size_t pEnd,
                                     bool pActive) {
    Engine* engine = Engine::Current();
    if (engine == nullptr) return;
    // Callbacks may add components or children, destroy objects or flip activity again: every object is
    // looked up anew before each call and left alone once it no longer has the state being delivered.
    // Components go by a snapshot: one destroyed or added by a callback neither shifts nor hides the
    // next (one added while its object is active has already been woken by AddComponent).
    for (size_t n = pBegin; n < pEnd; ++n) {
        const ObjectHandle handle = pChanged[n];
        const auto* go = static_cast<const GameObject*>(Resolve(handle));
        if (go == nullptr || go->mActiveInHierarchy != pActive) continue;
        const ObjectSnapshot<Component> components(go->mComponents);
        for (size_t i = 0; i < components.size(); ++i) {
            go = static_cast<const GameObject*>(Resolve(handle));
            if (go == nullptr || go->mActiveInHierarchy != pActive) break;
            Component* component = components.Get(i);
            if (component == nullptr) continue;
            if (pActive)
                engine->OnComponentActivated(component);
            else
                engine->OnComponentDeactivated(component);
        }
    }
}

void GameObject::SetSceneRecursive(Scene* pScene) {
    mScene = pScene;
    for (const auto& child : mChildren)
        child->SetSceneRecursive(pScene);
}

std::unique_ptr<GameObject> GameObject::DetachFromOwner() {
    std::vector<std::unique_ptr<GameObject>>* owner = nullptr;
    if (mParent != nullptr)
        owner = &mParent->mChildren;
    else if (mScene != nullptr)
        owner = &mScene->mRoots;
    if (owner == nullptr) return nullptr;
    auto it = std::find_if(owner->begin(), owner->end(), [this](const auto& p) { return p.get() == this; });
    if (it == owner->end()) return nullptr;
    std::unique_ptr<GameObject> owned = std::move(*it);
    owner->erase(it);
    LinkParent(nullptr);
    mTransform->MarkSubtreeDirty();
    return owned;
}

void GameObject::LinkParent(GameObject* pParent) {
    mParent = pParent;
    mTransform->mParent = pParent != nullptr ? pParent->mTransform : nullptr;
}

} // namespace rk
