#pragma once

// Conversions between the engine's glm types and Bullet's (single precision, y up on both sides).

#include <LinearMath/btQuaternion.h>
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include <cmath>

namespace rk::bt {

inline btVector3 ToBt(const glm::vec3& pV) {
    return btVector3(pV.x, pV.y, pV.z);
}
inline glm::vec3 ToGlm(const btVector3& pV) {
    return glm::vec3(pV.x(), pV.y(), pV.z());
}
inline btQuaternion ToBt(const glm::quat& pQ) {
    return btQuaternion(pQ.x, pQ.y, pQ.z, pQ.w);
}
inline glm::quat ToGlm(const btQuaternion& pQ) {
    return glm::quat(pQ.w(), pQ.x(), pQ.y(), pQ.z());
}
inline btTransform ToBt(const glm::vec3& pPosition, const glm::quat& pRotation) {
    return btTransform(ToBt(pRotation), ToBt(pPosition));
}

/// A rigid pose (no scale): what a Bullet transform holds.
struct Pose {
    glm::vec3 Position{0.f};
    glm::quat Rotation{1.f, 0.f, 0.f, 0.f};

    Pose operator*(const Pose& pLocal) const {
        return {Position + Rotation * pLocal.Position, Rotation * pLocal.Rotation};
    }
    Pose Inverse() const {
        // Rotations here are unit length, so the conjugate is the inverse without glm's four divisions.
        const glm::quat inv = glm::conjugate(Rotation);
        return {inv * -Position, inv};
    }
    btTransform ToBullet() const { return ToBt(Position, Rotation); }
    static Pose FromBullet(const btTransform& pT) {
        return {ToGlm(pT.getOrigin()), glm::normalize(ToGlm(pT.getRotation()))};
    }
};

/// True when two poses differ by more than float noise (a transform written and read back).
inline bool PoseMoved(const Pose& pA, const Pose& pB) {
    const glm::vec3 d = pA.Position - pB.Position;
    if (glm::dot(d, d) > 1e-10f) return true;
    return std::abs(glm::dot(pA.Rotation, pB.Rotation)) < 1.f - 1e-7f;
}

} // namespace rk::bt
