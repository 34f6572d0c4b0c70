#pragma once

#include "platform/core/Color.h"
#include "platform/tween/Tween.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <functional>

namespace rk {

class Object;
class Transform;

/// Factories for tweens. Each starts at once (its first step is this frame's tween update) with the
/// library's default ease, scaled time, one loop and no delay; chain Tween's setters to change that.
/// Transform tweens take the transform as their target. Without an engine they log and return an
/// inactive handle.
class Tweens {
public:
    /// World position to pEnd.
    static Tween Move(Transform* pTarget, const glm::vec3& pEnd, float pDuration);
    /// Local position to pEnd.
    static Tween LocalMove(Transform* pTarget, const glm::vec3& pEnd, float pDuration);
    /// World rotation to pEnd along the shortest arc.
    static Tween Rotate(Transform* pTarget, const glm::quat& pEnd, float pDuration);
    /// World rotation to Euler angles in degrees.
    static Tween Rotate(Transform* pTarget, const glm::vec3& pEndDegrees, float pDuration);
    /// Local rotation to pEnd along the shortest arc.
    static Tween LocalRotate(Transform* pTarget, const glm::quat& pEnd, float pDuration);
    /// Turns forward (+z) toward a world point (the end rotation is fixed when the tween starts).
    static Tween LookAt(Transform* pTarget, const glm::vec3& pWorldPoint, float pDuration,
                        const glm::vec3& pUp = glm::vec3(0, 1, 0));
    /// Hops to pEnd (world): pNumJumps arcs, each pPower above the straight line from start to end.
    static Tween Jump(Transform* pTarget, const glm::vec3& pEnd, float pPower, int pNumJumps,
                      float pDuration);
    /// Local scale to pEnd.
    static Tween Scale(Transform* pTarget, const glm::vec3& pEnd, float pDuration);
    static Tween Scale(Transform* pTarget, float pEnd, float pDuration);

    /// Any value reached through a getter and a setter (set a target with SetTarget for Kill(target)).
    static Tween To(std::function<float()> pGetter, std::function<void(float)> pSetter, float pEnd,
                    float pDuration);
    static Tween To(std::function<glm::vec2()> pGetter, std::function<void(glm::vec2)> pSetter,
                    const glm::vec2& pEnd, float pDuration);
    static Tween To(std::function<glm::vec3()> pGetter, std::function<void(glm::vec3)> pSetter,
                    const glm::vec3& pEnd, float pDuration);
    static Tween To(std::function<Color()> pGetter, std::function<void(Color)> pSetter, const Color& pEnd,
                    float pDuration);

    /// Kills every tween of a target (a transform's tweens also through its game object); returns how many.
    static int Kill(const Object* pTarget, bool pComplete = false);
    /// Tweens running now.
    static int ActiveCount();

    /// The ease new tweens get (OutQuad unless changed).
    static Ease DefaultEase();
    static void SetDefaultEase(Ease pEase);
};

} // namespace rk
