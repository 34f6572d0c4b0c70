#pragma once

#include "platform/core/Component.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <string_view>

namespace rk {

/// Which frame Rotate's angles are in.
enum class Space { World, Self };

/// Position, rotation and scale of a game object relative to its parent; y is up, forward is +z.
/// Euler angles are degrees, applied z, then x, then y.
class Transform final : public Component {
public:
    glm::vec3 localPosition() const { return mLocalPosition; }
    void SetLocalPosition(const glm::vec3& pPosition) {
        mLocalPosition = pPosition;
        MarkWorldDirty();
    }
    glm::quat localRotation() const { return mLocalRotation; }
    void SetLocalRotation(const glm::quat& pRotation) {
        mLocalRotation = glm::normalize(pRotation);
        MarkWorldDirty();
    }
    glm::vec3 localScale() const { return mLocalScale; }
    void SetLocalScale(const glm::vec3& pScale) {
        mLocalScale = pScale;
        MarkWorldDirty();
    }
    /// Sets both local values with one change of the world pose.
    void SetLocalPositionAndRotation(const glm::vec3& pPosition, const glm::quat& pRotation) {
        mLocalPosition = pPosition;
        mLocalRotation = glm::normalize(pRotation);
        MarkWorldDirty();
    }
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& pDegrees);

    /// World position.
    glm::vec3 position() const;
    void SetPosition(const glm::vec3& pPosition);
    /// World rotation.
    glm::quat rotation() const;
    void SetRotation(const glm::quat& pRotation);
    void SetPositionAndRotation(const glm::vec3& pPosition, const glm::quat& pRotation);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& pDegrees);
    /// World scale, ignoring rotation-induced skew.
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const;
    glm::vec3 right() const;
    glm::vec3 up() const;

    glm::mat4 localToWorldMatrix() const { return WorldMatrix(); }
    glm::mat4 worldToLocalMatrix() const;
    glm::vec3 TransformPoint(const glm::vec3& pPoint) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& pPoint) const;
    glm::vec3 TransformDirection(const glm::vec3& pDirection) const;
    glm::vec3 InverseTransformDirection(const glm::vec3& pDirection) const;
    glm::vec3 TransformVector(const glm::vec3& pVector) const;

    /// Turns forward toward a world point, keeping pUp as close to up as possible.
    void LookAt(const glm::vec3& pWorldPoint, const glm::vec3& pUp = glm::vec3(0, 1, 0));
    void LookAt(const Transform* pTarget, const glm::vec3& pUp = glm::vec3(0, 1, 0));
    void Rotate(const glm::vec3& pEulerDegrees, Space pSpace = Space::Self);
    void Rotate(const glm::vec3& pAxis, float pDegrees, Space pSpace = Space::Self);
    void Translate(const glm::vec3& pOffset, Space pSpace = Space::Self);

    /// The parent's transform, or null at the root of a scene or of a detached tree.
    Transform* parent() const { return mParent; }
    Transform* root() const;
    int childCount() const;
    Transform* GetChild(int pIndex) const;
    /// A descendant by name or by a "A/B/C" path of names, or null.
    Transform* Find(std::string_view pPath) const;
    int GetSiblingIndex() const;
    void SetSiblingIndex(int pIndex);
    bool IsChildOf(const Transform* pParent) const;
    /// Moves this object under pParent (null: to the scene root). With pWorldPositionStays the world
    /// pose is kept, otherwise the local pose.
    void SetParent(Transform* pParent, bool pWorldPositionStays = true);

    /// A count that changes whenever the world pose may have changed after this call; a caller that
    /// keeps it can skip recomputing a pose that did not move.
    uint32_t WatchWorldPose() const {
        // Watched already means every ancestor is watched too: nothing to walk.
        if (mWatched) return mWorldVersion;
        return WatchAncestors();
    }

    /// Euler helpers in the engine's convention.
    static glm::quat EulerToQuat(const glm::vec3& pDegrees);
    static glm::vec3 QuatToEuler(const glm::quat& pRotation);

private:
    friend class GameObject;

    // The world pose is read far more often than it changes (physics sync, cameras, renderers, game
    // code each ask several times a frame), so it is kept and recomputed only after this object or
    // an ancestor moved or was reparented. A stale flag here implies stale flags on every descendant,
    // which lets a change stop descending at a subtree that is stale already.
    // A watched pose keeps counting changes: watching marks every ancestor too, so a change anywhere
    // above descends to it even through stale objects.
    void MarkWorldDirty() {
        if (mMatrixStale && mRotationStale && !mWatched) return;
        MarkSubtreeDirty();
    }
    void MarkSubtreeDirty();
    uint32_t WatchAncestors() const;
    const glm::mat4& WorldMatrix() const;
    const glm::quat& WorldRotation() const;

    // The parent object's transform, kept by GameObject wherever it changes the parent: walks up the
    // hierarchy (world poses, the physics sync) read it every step, one load per level instead of three.
    Transform* mParent = nullptr;
    // The flags and the local pose next to the link, ahead of the kept results: a walk up the
    // hierarchy or a change marking a subtree then reads one or two cache lines per object.
    mutable bool mMatrixStale = true;
    mutable bool mRotationStale = true;
    mutable bool mWatched = false;
    uint32_t mWorldVersion = 0;
    glm::vec3 mLocalPosition{0.f};
    glm::quat mLocalRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 mLocalScale{1.f};
    mutable glm::mat4 mWorldMatrix{1.f};
    mutable glm::quat mWorldRotation{1.f, 0.f, 0.f, 0.f};
};

} // namespace rk
