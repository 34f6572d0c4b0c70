/*
 * Builds tweens by filling a TweenRecipe and handing it to the running engine's TweenSystem. Most
 * transform factories go through TransformTween, while LookAt and Jump fill their own recipe
 * because they need extra fields. The To overloads end in ValueRecipe, which checks the callbacks.
 * All these paths meet in StartRecipe, and a failed check on the way logs and returns a default
 * Tween instead of throwing. Kill and ActiveCount ask the same system and answer 0 when there is
 * none.
 */
#include "platform/tween/Tweens.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenSystem.h"

#include <utility>

namespace rk {

namespace {
// Lives outside the engine, so a changed default outlasts the engine that was running when it was
// set.
Ease sDefaultEase = Ease::OutQuad;

// Takes the recipe by value so that its callbacks can be moved on to the system rather than
// copied. pWhat only names the factory in the log.
Tween StartRecipe(TweenRecipe pRecipe, const char* pWhat) {
    Engine* engine = Engine::Current();
    if (engine == nullptr) {
        Log::Errorf("Tweens::{}: no engine is running; the tween was not started", pWhat);
        return {};
    }
    return engine->GetSystem<TweenSystem>().Start(std::move(pRecipe));
}

// Fills both end fields whatever the kind: position and scale callers pass IDENTITY as the unused
// rotation, and rotation callers pass a zero vector.
Tween TransformTween(TweenKind pKind, Transform* pTarget, const glm::vec4& pEnd,
                     const glm::quat& pEndRotation, float pDuration, const char* pWhat) {
    if (pTarget == nullptr) {
        Log::Warningf("Tweens::{}: the target transform is null; no tween was started", pWhat);
        return {};
    }
    TweenRecipe recipe;
    recipe.Kind = pKind;
    recipe.Target = pTarget;
    recipe.TransformTarget = pTarget;
    recipe.End = pEnd;
    recipe.EndRotation = pEndRotation;
    recipe.Duration = pDuration;
    return StartRecipe(std::move(recipe), pWhat);
}

// glm's constructor takes w first, so this is no rotation.
const glm::quat IDENTITY{1.f, 0.f, 0.f, 0.f};
} // namespace

Tween Tweens::Move(Transform* pTarget, const glm::vec3& pEnd, float pDuration) {
    return TransformTween(TweenKind::Position, pTarget, glm::vec4(pEnd, 0.f), IDENTITY, pDuration, "Move");
}

Tween Tweens::LocalMove(Transform* pTarget, const glm::vec3& pEnd, float pDuration) {
    return TransformTween(TweenKind::LocalPosition, pTarget, glm::vec4(pEnd, 0.f), IDENTITY, pDuration,
                          "LocalMove");
}

// The end is normalized because a caller's quaternion may not have unit length: (2, 0, 0, 0)
// becomes (1, 0, 0, 0).
Tween Tweens::Rotate(Transform* pTarget, const glm::quat& pEnd, float pDuration) {
    return TransformTween(TweenKind::Rotation, pTarget, glm::vec4(0.f), glm::normalize(pEnd), pDuration,
                          "Rotate");
}

// Going through a quaternion drops full turns: 360 degrees about an axis ends in the same
// orientation as 0. The null check is left to the quaternion overload.
Tween Tweens::Rotate(Transform* pTarget, const glm::vec3& pEndDegrees, float pDuration) {
    return Rotate(pTarget, Transform::EulerToQuat(pEndDegrees), pDuration);
}

Tween Tweens::LocalRotate(Transform* pTarget, const glm::quat& pEnd, float pDuration) {
    return TransformTween(TweenKind::LocalRotation, pTarget, glm::vec4(0.f), glm::normalize(pEnd), pDuration,
                          "LocalRotate");
}

// Stores the point and the up vector as given; no rotation is worked out here.
Tween Tweens::LookAt(Transform* pTarget, const glm::vec3& pWorldPoint, float pDuration,
                     const glm::vec3& pUp) {
    if (pTarget == nullptr) {
        Log::Warning("Tweens::LookAt: the target transform is null; no tween was started");
        return {};
    }
    TweenRecipe recipe;
    recipe.Kind = TweenKind::LookAt;
    recipe.Target = pTarget;
    recipe.TransformTarget = pTarget;
    recipe.End = glm::vec4(pWorldPoint, 0.f);
    recipe.Up = pUp;
    recipe.Duration = pDuration;
    return StartRecipe(std::move(recipe), "LookAt");
}

Tween Tweens::Jump(Transform* pTarget, const glm::vec3& pEnd, float pPower, int pNumJumps, float pDuration) {
    if (pTarget == nullptr) {
        Log::Warning("Tweens::Jump: the target transform is null; no tween was started");
        return {};
    }
    TweenRecipe recipe;
    recipe.Kind = TweenKind::Jump;
    recipe.Target = pTarget;
    recipe.TransformTarget = pTarget;
    recipe.End = glm::vec4(pEnd, 0.f);
    recipe.JumpPower = pPower;
    recipe.NumJumps = pNumJumps;
    recipe.Duration = pDuration;
    return StartRecipe(std::move(recipe), "Jump");
}

Tween Tweens::Scale(Transform* pTarget, const glm::vec3& pEnd, float pDuration) {
    return TransformTween(TweenKind::Scale, pTarget, glm::vec4(pEnd, 0.f), IDENTITY, pDuration, "Scale");
}

// Uniform scale: 2 becomes (2, 2, 2).
Tween Tweens::Scale(Transform* pTarget, float pEnd, float pDuration) {
    return Scale(pTarget, glm::vec3(pEnd), pDuration);
}

namespace {
/// Starts a value tween whose end and callbacks pRecipe holds; none when a callback is missing.
Tween ValueRecipe(TweenRecipe pRecipe, float pDuration) {
    // One complete pair is enough. The float overload of To fills the float pair and the others
    // fill the packed pair; a getter without its setter counts as missing.
    const bool packed = pRecipe.Getter && pRecipe.Setter;
    if (!packed && !(pRecipe.FloatGetter && pRecipe.FloatSetter)) {
        Log::Warning("Tweens::To: the getter or the setter is empty; no tween was started");
        return {};
    }
    pRecipe.Kind = TweenKind::Value;
    pRecipe.Duration = pDuration;
    return StartRecipe(std::move(pRecipe), "To");
}

// Adapts callbacks of type T to the recipe's vec4 form: pPack widens the end and every value read,
// and pUnpack narrows each value before it is written.
template <class T, class Pack, class Unpack>
Tween ValueTween(std::function<T()> pGetter, std::function<void(T)> pSetter, const T& pEnd, float pDuration,
                 Pack pPack, Unpack pUnpack) {
    TweenRecipe recipe;
    // Must come before the wrapping below. A lambda around an empty function is itself not empty,
    // so ValueRecipe would accept it and the first call would throw std::bad_function_call.
    // Passing the bare recipe instead makes ValueRecipe log and return.
    if (!pGetter || !pSetter) return ValueRecipe(std::move(recipe), pDuration);
    recipe.End = pPack(pEnd);
    // The lambdas own the callbacks, since they are called after this function has returned.
    recipe.Getter = [getter = std::move(pGetter), pPack]() { return pPack(getter()); };
    recipe.Setter = [setter = std::move(pSetter), pUnpack](const glm::vec4& pValue) {
        setter(pUnpack(pValue));
    };
    return ValueRecipe(std::move(recipe), pDuration);
}
} // namespace

Tween Tweens::To(std::function<float()> pGetter, std::function<void(float)> pSetter, float pEnd,
                 float pDuration) {
    // Kept as given rather than wrapped to packed callbacks, which would not fit the functions' own
    // storage: a float tween (a fade, an effect's strength) starts without allocating.
    TweenRecipe recipe;
    // A float travels in x, with the other components zero.
    recipe.End = glm::vec4(pEnd, 0.f, 0.f, 0.f);
    recipe.FloatGetter = std::move(pGetter);
    recipe.FloatSetter = std::move(pSetter);
    return ValueRecipe(std::move(recipe), pDuration);
}

Tween Tweens::To(std::function<glm::vec2()> pGetter, std::function<void(glm::vec2)> pSetter,
                 const glm::vec2& pEnd, float pDuration) {
    return ValueTween<glm::vec2>(
        std::move(pGetter), std::move(pSetter), pEnd, pDuration,
        [](const glm::vec2& v) { return glm::vec4(v, 0.f, 0.f); },
        [](const glm::vec4& v) { return glm::vec2(v); });
}

Tween Tweens::To(std::function<glm::vec3()> pGetter, std::function<void(glm::vec3)> pSetter,
                 const glm::vec3& pEnd, float pDuration) {
    return ValueTween<glm::vec3>(
        std::move(pGetter), std::move(pSetter), pEnd, pDuration,
        [](const glm::vec3& v) { return glm::vec4(v, 0.f); },
        [](const glm::vec4& v) { return glm::vec3(v); });
}

Tween Tweens::To(std::function<Color()> pGetter, std::function<void(Color)> pSetter, const Color& pEnd,
                 float pDuration) {
    return ValueTween<Color>(
        std::move(pGetter), std::move(pSetter), pEnd, pDuration,
        [](const Color& c) { return glm::vec4(c.r, c.g, c.b, c.a); },
        [](const glm::vec4& v) {
            // Channels are passed on as they come, without clamping.
            return Color{v.x, v.y, v.z, v.w};
        });
}

// Having no engine or no tween system is not an error here: nothing can be running, so the count
// is 0 and nothing is logged.
int Tweens::Kill(const Object* pTarget, bool pComplete) {
    Engine* engine = Engine::Current();
    TweenSystem* system = engine != nullptr ? engine->FindSystem<TweenSystem>() : nullptr;
    return system != nullptr ? system->KillTarget(pTarget, pComplete) : 0;
}

int Tweens::ActiveCount() {
    Engine* engine = Engine::Current();
    TweenSystem* system = engine != nullptr ? engine->FindSystem<TweenSystem>() : nullptr;
    return system != nullptr ? system->ActiveCount() : 0;
}

Ease Tweens::DefaultEase() {
    return sDefaultEase;
}
// Only stores the value; no running tween is touched here.
void Tweens::SetDefaultEase(Ease pEase) {
    sDefaultEase = pEase;
}

} // namespace rk
