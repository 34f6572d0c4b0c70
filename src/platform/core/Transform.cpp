/*
 * Keeps a local position, rotation and scale per object and derives the world pose from the chain
 * of parents. World setters convert to the parent's frame, store a local value and mark the
 * subtree stale; the next read recomputes the matrix or rotation, asking the parent first.
 * Hierarchy calls work on the owning lists of GameObject and Scene, since a transform owns no
 * children itself. Code that writes a local field directly must call MarkWorldDirty afterwards, or
 * cached poses here and below stay old.
 */
#include "platform/core/Transform.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>
#include <cmath>

namespace rk {

namespace {

// Maps a finite angle into [0, 360). fmod keeps the sign of its input, so -450 first gives -90 and
// then 270.
float WrapDegrees(float pDegrees) {
    float d = std::fmod(pDegrees, 360.f);
    if (d < 0.f) d += 360.f;
    // Rounding can land exactly on 360 after the fmod; 0 is the same angle.
    return d >= 360.f ? 0.f : d;
}

// Equals translation * rotation * scale without the two matrix products: scaling a column
// stretches that local axis, and the last column is the position.
glm::mat4 LocalMatrix(const glm::vec3& pPosition, const glm::quat& pRotation, const glm::vec3& pScale) {
    glm::mat4 m = glm::mat4_cast(pRotation);
    m[0] *= pScale.x;
    m[1] *= pScale.y;
    m[2] *= pScale.z;
    m[3] = glm::vec4(pPosition, 1.f);
    return m;
}

} // namespace

// Quaternion products act from right to left, so z turns first and y last. QuatToEuler takes apart
// this same order; the two must change together.
glm::quat Transform::EulerToQuat(const glm::vec3& pDegrees) {
    const glm::vec3 r = glm::radians(pDegrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::QuatToEuler(const glm::quat& pRotation) {
    // M = Ry * Rx * Rz; glm stores columns, so m[c][r] is row r, column c.
    const glm::mat3 m = glm::mat3_cast(glm::normalize(pRotation));
    // This element is -sin(x). Rounding can push it slightly past 1, where asin would return NaN,
    // hence the clamp.
    const float sx = std::clamp(-m[2][1], -1.f, 1.f);
    float x = std::asin(sx);
    float y;
    float z;
    // Both atan2 arguments carry the factor cos(x), which cancels until x comes within about a
    // quarter degree of 90. As asin yields only -90 to 90, a steeper pitch returns as an equal
    // rotation with other angles: (100, 0, 0) comes back as (80, 180, 180).
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: roll and yaw are one axis, so all of it goes to yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        // With x at 90 only y - z can be recovered, so (90, 30, 10) comes back as (90, 20, 0).
        z = 0.f;
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

glm::vec3 Transform::localEulerAngles() const {
    return QuatToEuler(mLocalRotation);
}
void Transform::SetLocalEulerAngles(const glm::vec3& pDegrees) {
    mLocalRotation = EulerToQuat(pDegrees);
    MarkWorldDirty();
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (Transform* p = t->parent())
        t = p;
    return const_cast<Transform*>(t);
}

// Clearing mWatched lets later changes stop at MarkWorldDirty until someone reads or watches the
// pose again. The version therefore counts at least one change per watch, not every setter call.
// Children go through MarkWorldDirty so that subtrees already stale and unwatched are skipped.
void Transform::MarkSubtreeDirty() {
    mMatrixStale = true;
    mRotationStale = true;
    mWatched = false;
    ++mWorldVersion;
    for (const auto& child : gameObject()->children())
        child->transform()->MarkWorldDirty();
}

// Stops at the first watched transform because everything above it is watched already. The marks
// must reach the root: a change at an unwatched stale ancestor would return early and never raise
// this version.
uint32_t Transform::WatchAncestors() const {
    for (const Transform* t = this; t != nullptr && !t->mWatched; t = t->parent())
        t->mWatched = true;
    return mWorldVersion;
}

const glm::mat4& Transform::WorldMatrix() const {
    if (mMatrixStale) {
        const glm::mat4 local = LocalMatrix(mLocalPosition, mLocalRotation, mLocalScale);
        const Transform* p = parent();
        // Asking the parent here refreshes it first, so a fresh matrix means fresh matrices all
        // the way up. MarkWorldDirty relies on that when it stops at a stale object.
        mWorldMatrix = p != nullptr ? p->WorldMatrix() * local : local;
        mMatrixStale = false;
    }
    return mWorldMatrix;
}

const glm::quat& Transform::WorldRotation() const {
    if (mRotationStale) {
        const Transform* p = parent();
        // Built from rotations alone, because the world matrix also holds scale. Normalizing at
        // each level keeps rounding errors from growing down a deep chain.
        mWorldRotation = p != nullptr ? glm::normalize(p->WorldRotation() * mLocalRotation) : mLocalRotation;
        mRotationStale = false;
    }
    return mWorldRotation;
}

glm::mat4 Transform::worldToLocalMatrix() const {
    return glm::inverse(localToWorldMatrix());
}

// Uses only the parent's matrix, so reading a position after moving this object does not rebuild
// its own matrix.
glm::vec3 Transform::position() const {
    const Transform* p = parent();
    return p != nullptr ? p->TransformPoint(mLocalPosition) : mLocalPosition;
}

void Transform::SetPosition(const glm::vec3& pPosition) {
    const Transform* p = parent();
    mLocalPosition = p != nullptr ? p->InverseTransformPoint(pPosition) : pPosition;
    MarkWorldDirty();
}

glm::quat Transform::rotation() const {
    return WorldRotation();
}

void Transform::SetRotation(const glm::quat& pRotation) {
    const Transform* p = parent();
    // World is parent * local, so local is inverse(parent) * world: under a parent yawed 90
    // degrees, a requested yaw of 120 is stored as 30.
    mLocalRotation = glm::normalize(p != nullptr ? glm::inverse(p->rotation()) * pRotation : pRotation);
    MarkWorldDirty();
}

void Transform::SetPositionAndRotation(const glm::vec3& pPosition, const glm::quat& pRotation) {
    SetPosition(pPosition);
    SetRotation(pRotation);
}

glm::vec3 Transform::eulerAngles() const {
    return QuatToEuler(rotation());
}
void Transform::SetEulerAngles(const glm::vec3& pDegrees) {
    SetRotation(EulerToQuat(pDegrees));
}

// Multiplies scales axis by axis. Under a parent scaled (2, 1, 1), a child yawed 90 degrees
// reports 2 on x, although its z axis is the one being stretched.
glm::vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    return p != nullptr ? p->lossyScale() * mLocalScale : mLocalScale;
}

glm::vec3 Transform::forward() const {
    return rotation() * glm::vec3(0, 0, 1);
}
glm::vec3 Transform::right() const {
    return rotation() * glm::vec3(1, 0, 0);
}
glm::vec3 Transform::up() const {
    return rotation() * glm::vec3(0, 1, 0);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& pPoint) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(pPoint, 1.f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& pPoint) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(pPoint, 1.f));
}

glm::vec3 Transform::TransformDirection(const glm::vec3& pDirection) const {
    return rotation() * pDirection;
}

glm::vec3 Transform::InverseTransformDirection(const glm::vec3& pDirection) const {
    return glm::inverse(rotation()) * pDirection;
}

// The w of 0 drops translation but keeps scale. For an unrotated object at x = 5 with scale 2, (1,
// 0, 0) becomes (2, 0, 0) here, (7, 0, 0) in TransformPoint and (1, 0, 0) in TransformDirection.
glm::vec3 Transform::TransformVector(const glm::vec3& pVector) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(pVector, 0.f));
}

void Transform::LookAt(const glm::vec3& pWorldPoint, const glm::vec3& pUp) {
    const glm::vec3 dir = pWorldPoint - position();
    const float len = glm::length(dir);
    // A target at this position gives no direction, and dividing by the length would produce NaN;
    // the rotation stays.
    if (len < 1e-6f) return;
    const glm::vec3 forward = dir / len;
    glm::vec3 up = pUp;
    // Looking along the up axis leaves no sideways direction; any perpendicular up then serves.
    if (glm::length(glm::cross(forward, up)) < 1e-6f)
        up = std::abs(forward.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    // The left-handed variant turns +z toward the target, which is the axis forward() returns.
    SetRotation(glm::quatLookAtLH(forward, up));
}

void Transform::LookAt(const Transform* pTarget, const glm::vec3& pUp) {
    if (pTarget != nullptr) LookAt(pTarget->position(), pUp);
}

// Multiplying on the right turns about the object's own axes, on the left about the world axes.
void Transform::Rotate(const glm::vec3& pEulerDegrees, Space pSpace) {
    const glm::quat delta = EulerToQuat(pEulerDegrees);
    if (pSpace == Space::Self)
        SetLocalRotation(mLocalRotation * delta);
    else
        SetRotation(delta * rotation());
}

void Transform::Rotate(const glm::vec3& pAxis, float pDegrees, Space pSpace) {
    // A zero axis cannot be normalized; without this the rotation would become NaN.
    if (glm::length(pAxis) < 1e-9f) return;
    const glm::quat delta = glm::angleAxis(glm::radians(pDegrees), glm::normalize(pAxis));
    if (pSpace == Space::Self)
        SetLocalRotation(mLocalRotation * delta);
    else
        SetRotation(delta * rotation());
}

void Transform::Translate(const glm::vec3& pOffset, Space pSpace) {
    // A Self offset is rotated but not scaled: (0, 0, 3) on an object yawed 90 degrees moves it 3
    // units along world +x at any scale.
    SetPosition(position() + (pSpace == Space::Self ? TransformDirection(pOffset) : pOffset));
}

int Transform::childCount() const {
    return static_cast<int>(gameObject()->children().size());
}

Transform* Transform::GetChild(int pIndex) const {
    const auto& children = gameObject()->children();
    if (pIndex < 0 || pIndex >= static_cast<int>(children.size())) return nullptr;
    return children[static_cast<size_t>(pIndex)]->transform();
}

// Empty parts and "." are skipped, ".." climbs, and an empty path returns this transform. Climbing
// above the root gives null. Among children of equal name the first is taken with no backtracking:
// if only the second "A" has a "B", "A/B" finds nothing.
Transform* Transform::Find(std::string_view pPath) const {
    const Transform* current = this;
    while (!pPath.empty() && current != nullptr) {
        const size_t slash = pPath.find('/');
        const std::string_view part = pPath.substr(0, slash);
        pPath = slash == std::string_view::npos ? std::string_view{} : pPath.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            current = current->parent();
            continue;
        }
        const Transform* next = nullptr;
        for (const auto& child : current->gameObject()->children()) {
            if (child->name() == part) {
                next = child->transform();
                break;
            }
        }
        current = next;
    }
    return const_cast<Transform*>(current);
}

namespace {
// Null means a root object, whose siblings the scene holds; callers must handle that case.
std::vector<std::unique_ptr<GameObject>>* Siblings(GameObject* pObject) {
    if (pObject->parent() != nullptr)
        return const_cast<std::vector<std::unique_ptr<GameObject>>*>(&pObject->parent()->children());
    return nullptr;
}
} // namespace

int Transform::GetSiblingIndex() const {
    GameObject* go = gameObject();
    const std::vector<std::unique_ptr<GameObject>>* list = Siblings(go);
    std::vector<GameObject*> roots;
    if (list == nullptr) {
        if (go->scene() == nullptr) return 0;
        roots = go->scene()->GetRootGameObjects();
        auto it = std::find(roots.begin(), roots.end(), go);
        return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
    }
    for (size_t i = 0; i < list->size(); ++i)
        if ((*list)[i].get() == go) return static_cast<int>(i);
    return 0;
}

void Transform::SetSiblingIndex(int pIndex) {
    GameObject* go = gameObject();
    std::vector<std::unique_ptr<GameObject>>* list = Siblings(go);
    if (list == nullptr) {
        if (go->scene() == nullptr) return;
        list = &go->scene()->mRoots;
    }
    auto it = std::find_if(list->begin(), list->end(), [go](const auto& p) { return p.get() == go; });
    if (it == list->end()) return;
    // Ownership is taken out before the erase, which would otherwise destroy the object.
    std::unique_ptr<GameObject> owned = std::move(*it);
    list->erase(it);
    // The index counts positions after removal: in A, B, C, moving A to 1 gives B, A, C. Negative
    // values are raised to 0 before the cast, which would turn them into huge ones; values past
    // the end append.
    const size_t index = std::min(static_cast<size_t>(std::max(pIndex, 0)), list->size());
    list->insert(list->begin() + static_cast<std::ptrdiff_t>(index), std::move(owned));
}

// Counts a transform as its own child, which also makes SetParent reject an object as its own
// parent.
bool Transform::IsChildOf(const Transform* pParent) const {
    for (const Transform* t = this; t != nullptr; t = t->parent())
        if (t == pParent) return true;
    return false;
}

void Transform::SetParent(Transform* pParent, bool pWorldPositionStays) {
    GameObject* go = gameObject();
    if (pParent == parent()) return;
    if (pParent != nullptr && pParent->IsChildOf(this)) {
        Log::Errorf("Transform '{}': cannot become a child of its own descendant '{}'", name(),
                    pParent->name());
        return;
    }
    // The world pose has to be read while the old parent is still linked; afterwards these calls
    // would answer for the new one.
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    const glm::vec3 worldScale = lossyScale();

    Scene* scene = go->scene();
    if (scene == nullptr && pParent == nullptr) {
        Engine* engine = Engine::Current();
        scene = engine != nullptr ? engine->ActiveScene() : nullptr;
    }
    // Moving the unique_ptr does not move the object, so go stays valid while ownership passes to
    // the new list.
    std::unique_ptr<GameObject> owned = go->DetachFromOwner();
    if (owned == nullptr) {
        Log::Errorf("Transform '{}': a detached object is attached by its builder, not by SetParent", name());
        return;
    }
    if (pParent != nullptr) {
        GameObject* parentObject = pParent->gameObject();
        owned->LinkParent(parentObject);
        owned->SetSceneRecursive(parentObject->scene());
        parentObject->mChildren.push_back(std::move(owned));
    } else {
        owned->SetSceneRecursive(scene);
        scene->mRoots.push_back(std::move(owned));
    }
    if (pWorldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const glm::vec3 parentScale = pParent != nullptr ? pParent->lossyScale() : glm::vec3(1.f);
        // Divides out the new parent's scale: world 6 under a parent of 2 gives local 3. An axis
        // where the parent is 0 cannot be divided and takes the world value as it is.
        mLocalScale = glm::vec3(parentScale.x != 0.f ? worldScale.x / parentScale.x : worldScale.x,
                                parentScale.y != 0.f ? worldScale.y / parentScale.y : worldScale.y,
                                parentScale.z != 0.f ? worldScale.z / parentScale.z : worldScale.z);
        MarkWorldDirty();
    }
    // Runs last because the object's active state depends on the parent it now has.
    go->RefreshActive(go->ParentActive());
}

} // namespace rk
