#include "platform/physics/TransformPose.h"

#include "platform/core/Transform.h"

namespace rk::bt {

namespace {

// Each ancestor's frame applied in turn: the same point as the product of their matrices.
Pose ApplyAncestors(const Transform* pParent, Pose pPose) {
    for (const Transform* t = pParent; t != nullptr; t = t->parent()) {
        const glm::quat rotation = t->localRotation();
        pPose.Position = t->localPosition() + rotation * (t->localScale() * pPose.Position);
        pPose.Rotation = rotation * pPose.Rotation;
    }
    pPose.Rotation = glm::normalize(pPose.Rotation);
    return pPose;
}

// A zero scale has no inverse; that axis is left as it is rather than turned into infinities.
float Unscale(float pValue, float pScale) {
    return pScale != 0.f ? pValue / pScale : pValue;
}

} // namespace

Pose WorldPose(const Transform& pTransform, const glm::vec3& pLocalPoint) {
    // The object's own origin (what the sync asks for) needs no rotation of the point.
    const glm::vec3 offset = pLocalPoint == glm::vec3(0.f)
                                 ? glm::vec3(0.f)
                                 : pTransform.localRotation() * (pTransform.localScale() * pLocalPoint);
    const Pose own{pTransform.localPosition() + offset, pTransform.localRotation()};
    return ApplyAncestors(pTransform.parent(), own);
}

void SetWorldPose(Transform& pTransform, const Pose& pPose) {
    const Transform* parent = pTransform.parent();
    if (parent == nullptr) {
        pTransform.SetLocalPositionAndRotation(pPose.Position, pPose.Rotation);
        return;
    }
    // Undo the ancestors from the root down: gather them first (hierarchies are shallow).
    constexpr int MAX_DEPTH = 64;
    const Transform* chain[MAX_DEPTH];
    int depth = 0;
    for (const Transform* t = parent; t != nullptr; t = t->parent()) {
        if (depth == MAX_DEPTH) {
            // Deeper than any content: the transform's own (matrix) path does the same job.
            pTransform.SetPositionAndRotation(pPose.Position, pPose.Rotation);
            return;
        }
        chain[depth++] = t;
    }
    glm::vec3 position = pPose.Position;
    glm::quat rotation = pPose.Rotation;
    for (int i = depth - 1; i >= 0; --i) {
        const Transform* t = chain[i];
        // Local rotations are kept normalised: the conjugate inverts them.
        const glm::quat inverse = glm::conjugate(t->localRotation());
        const glm::vec3 p = inverse * (position - t->localPosition());
        const glm::vec3 s = t->localScale();
        // Most objects are unscaled: three divisions by one are skipped, the result is the same.
        position =
            s == glm::vec3(1.f) ? p : glm::vec3(Unscale(p.x, s.x), Unscale(p.y, s.y), Unscale(p.z, s.z));
        rotation = inverse * rotation;
    }
    pTransform.SetLocalPositionAndRotation(position, rotation);
}

} // namespace rk::bt
