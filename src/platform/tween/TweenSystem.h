#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/tween/Tween.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <cstdint>
#include <functional>
#include <vector>

namespace rk {

class Transform;

/// What a tween drives.
enum class TweenKind : uint8_t {
    Position,
    LocalPosition,
    Rotation,
    LocalRotation,
    LookAt,
    Scale,
    Jump,
    Value
};

/// Everything a tween is made of; Tweens fills it, the system runs it.
struct TweenRecipe {
    TweenKind Kind = TweenKind::Value;
    Ref<Object> Target;
    Transform* TransformTarget = nullptr;
    /// End value (positions, scales, value tweens packed in xyzw; the look-at point for LookAt).
    glm::vec4 End{0.f};
    glm::quat EndRotation{1.f, 0.f, 0.f, 0.f};
    glm::vec3 Up{0.f, 1.f, 0.f};
    float Duration = 0.f;
    float JumpPower = 0.f;
    int NumJumps = 1;
    std::function<glm::vec4()> Getter;
    std::function<void(const glm::vec4&)> Setter;
    /// A float value tween's own callbacks, kept as they are given (used when Getter and Setter are
    /// empty): wrapped to packed ones they would no longer fit the functions' own storage.
    std::function<float()> FloatGetter;
    std::function<void(float)> FloatSetter;
};

/// Runs every tween once per frame after Update (OnTweens). Tweens live in a slot pool that only
/// grows, so a steady state of running tweens allocates nothing per frame.
class TweenSystem final : public EngineSystem {
public:
    TweenSystem();

    /// Starts a tween from a filled recipe (Tweens' factories call this).
    Tween Start(TweenRecipe pRecipe);
    /// Kills every tween whose target is pTarget (or, for a game object, its transform); returns how many.
    int KillTarget(const Object* pTarget, bool pComplete);
    /// Kills every tween; none completes.
    void KillAll();
    /// Tweens alive now.
    int ActiveCount() const { return mActive; }

    void OnTweens() override;

private:
    friend class Tween;

    struct Slot {
        uint32_t Generation = 1;
        bool Alive = false;
        bool Started = false;
        bool Paused = false;
        bool Unscaled = false;
        bool Relative = false;
        bool HasTarget = false;
        TweenKind Kind = TweenKind::Value;
        Ease Curve = Ease::OutQuad;
        LoopType Loop = LoopType::Restart;
        float Overshoot = DEFAULT_OVERSHOOT;
        float Duration = 0.f;
        float Delay = 0.f;
        float DelayElapsed = 0.f;
        float Elapsed = 0.f;
        float JumpPower = 0.f;
        int NumJumps = 1;
        int Loops = 1;
        int CompletedLoops = 0;
        uint64_t SkipPass = 0;
        Ref<Object> Target;
        Transform* TransformTarget = nullptr;
        glm::vec4 Start{0.f};
        glm::vec4 End{0.f};
        glm::vec4 EndAsked{0.f};
        glm::quat StartRotation{1.f, 0.f, 0.f, 0.f};
        glm::quat EndRotation{1.f, 0.f, 0.f, 0.f};
        glm::quat EndRotationAsked{1.f, 0.f, 0.f, 0.f};
        // The values of the first start, for Restart after incremental loops moved Start and End.
        glm::vec4 FirstStart{0.f};
        glm::vec4 FirstEnd{0.f};
        glm::quat FirstStartRotation{1.f, 0.f, 0.f, 0.f};
        glm::quat FirstEndRotation{1.f, 0.f, 0.f, 0.f};
        glm::vec3 Up{0.f, 1.f, 0.f};
        std::function<glm::vec4()> Getter;
        std::function<void(const glm::vec4&)> Setter;
        std::function<float()> FloatGetter;
        std::function<void(float)> FloatSetter;
        std::function<void()> DelComplete;
    };

    Slot* Find(const Tween& pHandle);
    const Slot* Find(const Tween& pHandle) const;
    /// False when the tween's target has gone (the tween is then dropped quietly).
    bool TargetAlive(const Slot& pSlot) const;
    void CaptureStart(Slot& pSlot);
    /// Writes the value at time progress pT of the current loop.
    void Apply(Slot& pSlot, float pT);
    /// Advances one tween; false when it finished or was dropped.
    void Advance(uint32_t pIndex, float pDeltaTime);
    /// Puts the tween at its final value, frees the slot and runs the completion callback.
    void Finish(uint32_t pIndex, bool pRunCallback);
    void Free(Slot& pSlot);

    std::vector<Slot> mSlots;
    std::vector<uint32_t> mFree;
    int mActive = 0;
    uint64_t mPass = 0;
    bool mUpdating = false;
};

} // namespace rk
