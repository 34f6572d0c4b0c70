/*
 * Keeps tweens in a vector of slots and steps them once per OnTweens pass. Start fills a slot and
 * returns its index and generation as the handle; Advance counts off the delay, captures the start
 * values, moves time and loops forward and writes through Apply, until Finish writes the final
 * value, frees the slot and runs the callback. Freeing raises the generation, which turns old
 * handles inactive. Setters and completion callbacks can start or kill tweens, so a slot must be
 * looked up again after they run. The Tween methods find their slot through the current engine on
 * each call.
 */
#include "platform/tween/TweenSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

namespace rk {

namespace {
// Frame times are summed in floats; without this slack a 0.5 s tween could need a 31st frame.
constexpr float TIME_EPSILON = 1e-5f;
// Room for the tweens of a busy screen before the pool has to grow.
constexpr size_t INITIAL_SLOTS = 256;

// Gives the rotation that faces pDirection, or pFallback when the direction is too short to have
// one. An up vector parallel to the direction spans no plane with it, so another axis stands in:
// for direction (0, 5, 0) and up (0, 1, 0) the cross product is zero, forward.z is 0, and up
// becomes (0, 0, 1).
glm::quat LookRotation(const glm::vec3& pDirection, const glm::vec3& pUp, const glm::quat& pFallback) {
    const float len = glm::length(pDirection);
    if (len < 1e-6f) return pFallback;
    const glm::vec3 forward = pDirection / len;
    glm::vec3 up = pUp;
    if (glm::length(glm::cross(forward, up)) < 1e-6f)
        up = std::abs(forward.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
    return glm::quatLookAtLH(forward, up);
}
} // namespace

TweenSystem::TweenSystem() {
    mSlots.reserve(INITIAL_SLOTS);
    mFree.reserve(INITIAL_SLOTS);
}

Tween TweenSystem::Start(TweenRecipe pRecipe) {
    uint32_t index;
    // Freed slots are reused before the vector grows, the most recently freed first.
    if (!mFree.empty()) {
        index = mFree.back();
        mFree.pop_back();
    } else {
        index = static_cast<uint32_t>(mSlots.size());
        mSlots.emplace_back();
        // The free list can never hold more entries than there are slots, so matching the capacity
        // here keeps push_back in Free from allocating.
        if (mFree.capacity() < mSlots.capacity()) mFree.reserve(mSlots.capacity());
    }
    Slot& s = mSlots[index];
    // The generation must survive the reset to defaults; starting again at 1 would let old handles
    // match the new tween.
    const uint32_t generation = s.Generation;
    s = Slot{};
    s.Generation = generation;
    s.Alive = true;
    s.Kind = pRecipe.Kind;
    s.Curve = Tweens::DefaultEase();
    s.Duration = std::max(0.f, pRecipe.Duration);
    s.JumpPower = pRecipe.JumpPower;
    s.NumJumps = std::max(1, pRecipe.NumJumps);
    s.Target = pRecipe.Target;
    // Remembered apart from the reference, because a null reference alone cannot tell "never had a
    // target" from "target destroyed".
    s.HasTarget = pRecipe.Target.Get() != nullptr;
    s.TransformTarget = pRecipe.TransformTarget;
    s.EndAsked = pRecipe.End;
    s.EndRotationAsked = pRecipe.EndRotation;
    s.Up = pRecipe.Up;
    s.Getter = std::move(pRecipe.Getter);
    s.Setter = std::move(pRecipe.Setter);
    s.FloatGetter = std::move(pRecipe.FloatGetter);
    s.FloatSetter = std::move(pRecipe.FloatSetter);
    // A tween made by a callback of this very update waits for the next frame, like any other new tween.
    if (mUpdating) s.SkipPass = mPass;
    ++mActive;
    return Tween(index, generation);
}

// A handle matches only a live slot of the same generation. Slots begin at generation 1, so a
// default handle (0, 0) does not match a fresh slot. The pointer is into mSlots and is lost when
// the vector grows.
TweenSystem::Slot* TweenSystem::Find(const Tween& pHandle) {
    if (pHandle.mIndex >= mSlots.size()) return nullptr;
    Slot& s = mSlots[pHandle.mIndex];
    return s.Alive && s.Generation == pHandle.mGeneration ? &s : nullptr;
}

const TweenSystem::Slot* TweenSystem::Find(const Tween& pHandle) const {
    return const_cast<TweenSystem*>(this)->Find(pHandle);
}

bool TweenSystem::TargetAlive(const Slot& pSlot) const {
    return !pSlot.HasTarget || pSlot.Target.Get() != nullptr;
}

// Reads the current value as the start and works out the end from it. It runs after the delay, so
// movement during the wait is taken into account.
void TweenSystem::CaptureStart(Slot& s) {
    s.Started = true;
    Transform* t = s.TransformTarget;
    const glm::vec3 endAsked(s.EndAsked);
    switch (s.Kind) {
    case TweenKind::Position:
    case TweenKind::Jump:
        s.Start = glm::vec4(t->position(), 0.f);
        break;
    case TweenKind::LocalPosition:
        s.Start = glm::vec4(t->localPosition(), 0.f);
        break;
    case TweenKind::Scale:
        s.Start = glm::vec4(t->localScale(), 0.f);
        break;
    case TweenKind::Rotation:
        s.StartRotation = t->rotation();
        break;
    case TweenKind::LocalRotation:
        s.StartRotation = t->localRotation();
        break;
    case TweenKind::LookAt:
        s.StartRotation = t->rotation();
        // The asked end is a point, turned into a rotation from where the transform stands now.
        // The early return leaves Relative without effect on this kind.
        s.EndRotation = LookRotation(endAsked - t->position(), s.Up, s.StartRotation);
        return;
    case TweenKind::Value:
        if (s.Getter)
            s.Start = s.Getter();
        else
            s.Start = glm::vec4(s.FloatGetter ? s.FloatGetter() : 0.f, 0.f, 0.f, 0.f);
        break;
    }
    // For a relative tween from 3 with 2 asked, the end is 5. For rotations the asked turn is
    // multiplied on the left, so it turns about the fixed axes of the space, not the object's own
    // turned axes.
    if (s.Kind == TweenKind::Rotation || s.Kind == TweenKind::LocalRotation)
        s.EndRotation = s.Relative ? s.EndRotationAsked * s.StartRotation : s.EndRotationAsked;
    else
        s.End = s.Relative ? s.Start + s.EndAsked : s.EndAsked;
}

void TweenSystem::Apply(Slot& s, float pT) {
    // The eased value may leave 0..1 with the Back curves; mix does not clamp, so the written
    // value overshoots as well.
    const float e = EvaluateEase(s.Curve, pT, s.Overshoot);
    Transform* t = s.TransformTarget;
    switch (s.Kind) {
    case TweenKind::Position:
        t->SetPosition(glm::vec3(glm::mix(s.Start, s.End, e)));
        break;
    case TweenKind::LocalPosition:
        t->SetLocalPosition(glm::vec3(glm::mix(s.Start, s.End, e)));
        break;
    case TweenKind::Scale:
        t->SetLocalScale(glm::vec3(glm::mix(s.Start, s.End, e)));
        break;
    case TweenKind::Rotation:
    case TweenKind::LookAt:
        t->SetRotation(glm::slerp(s.StartRotation, s.EndRotation, e));
        break;
    case TweenKind::LocalRotation:
        t->SetLocalRotation(glm::slerp(s.StartRotation, s.EndRotation, e));
        break;
    case TweenKind::Jump: {
        // Each hop is a parabola on time (up then down, so its top is exactly the power above the
        // line); the ease shapes only the travel along the line.
        glm::vec3 p = glm::vec3(glm::mix(s.Start, s.End, e));
        // With 2 jumps at pT 0.25, hops is 0.5 and phase 0.5, so the lift is 4 * 0.5 * 0.5 = 1
        // times the power. At pT 1, hops is 2 and phase 0, which lands exactly on the end.
        const float hops = std::clamp(pT, 0.f, 1.f) * static_cast<float>(s.NumJumps);
        const float phase = hops - std::floor(hops);
        p.y += 4.f * phase * (1.f - phase) * s.JumpPower;
        t->SetPosition(p);
        break;
    }
    case TweenKind::Value:
        // The packed setter wins when both are set; the float setter gets only x, where
        // CaptureStart put the float.
        if (s.Setter)
            s.Setter(glm::mix(s.Start, s.End, e));
        else if (s.FloatSetter)
            s.FloatSetter(glm::mix(s.Start, s.End, e).x);
        break;
    }
}

// Ends a tween without writing a value or running its callback. Clearing the functions also
// releases what they captured, instead of holding it until the slot is reused.
void TweenSystem::Free(Slot& s) {
    s.Alive = false;
    ++s.Generation;
    s.Getter = nullptr;
    s.Setter = nullptr;
    s.FloatGetter = nullptr;
    s.FloatSetter = nullptr;
    s.DelComplete = nullptr;
    s.Target = nullptr;
    s.TransformTarget = nullptr;
    // The index comes from the slot's address, so the argument must be an element of mSlots and
    // not a copy.
    mFree.push_back(static_cast<uint32_t>(&s - mSlots.data()));
    --mActive;
}

void TweenSystem::Finish(uint32_t pIndex, bool pRunCallback) {
    {
        Slot& s = mSlots[pIndex];
        // A tween whose target is gone ends here without a write and without its completion
        // callback.
        if (!TargetAlive(s)) {
            Free(s);
            return;
        }
        // Completing a tween still in its delay needs a start value too, for relative ends and for
        // yoyo loops that finish at the start.
        if (!s.Started) CaptureStart(s);
        // With an odd-numbered yoyo loop last (or still to come for a forever-loop), the end is the start.
        const bool backward = s.Loop == LoopType::Yoyo && s.Loops > 0 && s.Loops % 2 == 0;
        // Two yoyo loops go there and back, so Loops 2 ends at progress 0, while 3 ends at 1.
        const uint32_t generation = s.Generation;
        Apply(s, backward ? 0.f : 1.f);
        // The setter is user code: it may have grown the pool or killed this very tween.
        if (mSlots[pIndex].Generation != generation || !mSlots[pIndex].Alive) return;
    }
    // Fetched again by index, since the setter may have moved the vector's storage.
    Slot& s = mSlots[pIndex];
    // Taken out before Free clears it and called after, so the callback already sees this tween as
    // inactive and may start a new one, even in the same slot.
    std::function<void()> callback = pRunCallback ? std::move(s.DelComplete) : nullptr;
    Free(s);
    if (callback) callback();
}

// Moves one tween on by a frame. The target check comes before the pause check, so a paused tween
// is also dropped when its target goes.
void TweenSystem::Advance(uint32_t pIndex, float pDeltaTime) {
    Slot& s = mSlots[pIndex];
    if (!TargetAlive(s)) {
        Free(s);
        return;
    }
    if (s.Paused) return;
    float step = pDeltaTime;
    if (s.DelayElapsed < s.Delay) {
        s.DelayElapsed += step;
        if (s.DelayElapsed < s.Delay - TIME_EPSILON) return;
        // Time beyond the delay goes into the tween: with a 0.5 s delay, 0.48 s waited and a 0.04
        // s frame, 0.02 s are played at once.
        step = std::max(0.f, s.DelayElapsed - s.Delay);
        s.DelayElapsed = s.Delay;
    }
    if (!s.Started) {
        CaptureStart(s);
        // Kept before incremental loops move the range, for Tween::Restart.
        s.FirstStart = s.Start;
        s.FirstEnd = s.End;
        s.FirstStartRotation = s.StartRotation;
        s.FirstEndRotation = s.EndRotation;
    }
    s.Elapsed += step;
    if (s.Duration <= TIME_EPSILON) {
        // A zero-length loop ends on its first step; a forever-loop of zero length ends at once too,
        // since it could never show anything but its end.
        Finish(pIndex, true);
        return;
    }
    // One long frame can cross several loops, and the remainder carries over: at 1.3 s into a 0.5
    // s loop, two loops are counted and 0.3 s is left. A negative Loops skips the finish test and
    // goes on forever.
    while (s.Elapsed >= s.Duration - TIME_EPSILON) {
        if (s.Loops >= 0 && s.CompletedLoops + 1 >= s.Loops) {
            Finish(pIndex, true);
            return;
        }
        ++s.CompletedLoops;
        s.Elapsed = std::max(0.f, s.Elapsed - s.Duration);
        // The range shifts by its own length: 0 to 10 becomes 10 to 20, then 20 to 30. Rotations
        // repeat the turn that leads from start to end.
        if (s.Loop == LoopType::Incremental) {
            const glm::vec4 change = s.End - s.Start;
            s.Start = s.End;
            s.End += change;
            const glm::quat turn = s.EndRotation * glm::inverse(s.StartRotation);
            s.StartRotation = s.EndRotation;
            s.EndRotation = turn * s.EndRotation;
        }
    }
    const float t = s.Elapsed / s.Duration;
    // Odd loops play time backward: a quarter into the second loop, Apply gets 0.75. The ease is
    // evaluated on that reversed time, so the way back mirrors the way out.
    const bool backward = s.Loop == LoopType::Yoyo && s.CompletedLoops % 2 == 1;
    Apply(s, backward ? 1.f - t : t);
}

void TweenSystem::OnTweens() {
    // Raised before any slot is visited, so the default SkipPass of 0 does not match the running
    // pass.
    ++mPass;
    mUpdating = true;
    const float scaled = Time::deltaTime();
    const float unscaled = Time::unscaledDeltaTime();
    // Slots added during the pass lie beyond this count; a reused slot inside it is held back by
    // SkipPass.
    const size_t count = mSlots.size();
    for (size_t i = 0; i < count; ++i) {
        const Slot& s = mSlots[i];
        if (!s.Alive || s.SkipPass == mPass) continue;
        Advance(static_cast<uint32_t>(i), s.Unscaled ? unscaled : scaled);
    }
    mUpdating = false;
}

// Destroyed targets do not match and are left for Advance to drop. A null pTarget matches nothing,
// so tweens without a target are not affected.
int TweenSystem::KillTarget(const Object* pTarget, bool pComplete) {
    if (pTarget == nullptr) return 0;
    const auto* go = dynamic_cast<const GameObject*>(pTarget);
    const Object* alsoTransform = go != nullptr ? go->transform() : nullptr;
    int killed = 0;
    const size_t count = mSlots.size();
    for (size_t i = 0; i < count; ++i) {
        // Looked up anew on each round, as Finish may run callbacks that grow the vector.
        Slot& s = mSlots[i];
        if (!s.Alive || !s.HasTarget) continue;
        const Object* target = s.Target.Get();
        if (target == nullptr || (target != pTarget && target != alsoTransform)) continue;
        ++killed;
        if (pComplete)
            Finish(static_cast<uint32_t>(i), true);
        else
            Free(s);
    }
    return killed;
}

void TweenSystem::KillAll() {
    for (Slot& s : mSlots)
        if (s.Alive) Free(s);
}

// ---------------------------------------------------------------------------------------------
// Tween handle

namespace {
// Null without a current engine or without the system in it; handles then read as inactive and
// their calls change nothing.
TweenSystem* System() {
    Engine* engine = Engine::Current();
    return engine != nullptr ? engine->FindSystem<TweenSystem>() : nullptr;
}
} // namespace

bool Tween::IsActive() const {
    TweenSystem* system = System();
    return system != nullptr && system->Find(*this) != nullptr;
}

bool Tween::IsPlaying() const {
    TweenSystem* system = System();
    const TweenSystem::Slot* s = system != nullptr ? system->Find(*this) : nullptr;
    return s != nullptr && !s->Paused;
}

void Tween::Kill(bool pComplete) const {
    TweenSystem* system = System();
    TweenSystem::Slot* s = system != nullptr ? system->Find(*this) : nullptr;
    if (s == nullptr) return;
    if (pComplete)
        system->Finish(mIndex, true);
    else
        system->Free(*s);
}

const Tween& Tween::Pause() const {
    TweenSystem* system = System();
    if (TweenSystem::Slot* s = system != nullptr ? system->Find(*this) : nullptr) s->Paused = true;
    return *this;
}

const Tween& Tween::Play() const {
    TweenSystem* system = System();
    if (TweenSystem::Slot* s = system != nullptr ? system->Find(*this) : nullptr) s->Paused = false;
    return *this;
}

// Rewinds the clocks and loop count, and resumes a paused tween. If it had started, the first
// start value is written at once, not on the next frame. Ease, loops and callback stay as set.
const Tween& Tween::Restart() const {
    TweenSystem* system = System();
    TweenSystem::Slot* s = system != nullptr ? system->Find(*this) : nullptr;
    if (s == nullptr) return *this;
    s->Paused = false;
    s->Elapsed = 0.f;
    s->DelayElapsed = 0.f;
    s->CompletedLoops = 0;
    if (s->Started && system->TargetAlive(*s)) {
        s->Start = s->FirstStart;
        s->End = s->FirstEnd;
        s->StartRotation = s->FirstStartRotation;
        s->EndRotation = s->FirstEndRotation;
        // Apply may run a setter that kills this tween or grows the pool, so the slot is looked up
        // again before the last write.
        const uint32_t generation = s->Generation;
        system->Apply(*s, 0.f);
        s = system->Find(Tween(mIndex, generation));
        if (s == nullptr) return *this;
        // Start values are taken again after the delay, from where the restart put them.
        s->Started = s->Delay <= 0.f;
    }
    return *this;
}

// Declares system and s in the method that uses it, and returns from that method with a warning
// when the handle is inactive; past it, s is not null.
#define RK_TWEEN_SLOT(WHAT)                                                                                  \
    TweenSystem* system = System();                                                                          \
    TweenSystem::Slot* s = system != nullptr ? system->Find(*this) : nullptr;                                \
    if (s == nullptr) {                                                                                      \
        Log::Warning("Tween::" WHAT ": the tween has already finished or been killed; nothing changes");     \
        return *this;                                                                                        \
    }

// Allowed at any time; on a running tween the new curve applies from the next write, which can
// make the value jump.
const Tween& Tween::SetEase(Ease pEase, float pOvershoot) const {
    RK_TWEEN_SLOT("SetEase")
    s->Curve = pEase;
    s->Overshoot = pOvershoot;
    return *this;
}

const Tween& Tween::SetUpdate(bool pUnscaled) const {
    RK_TWEEN_SLOT("SetUpdate")
    s->Unscaled = pUnscaled;
    return *this;
}

const Tween& Tween::SetDelay(float pSeconds) const {
    RK_TWEEN_SLOT("SetDelay")
    if (s->Started) {
        Log::Warning("Tween::SetDelay: the tween has already started; the delay is ignored");
        return *this;
    }
    // A negative delay counts as none.
    s->Delay = std::max(0.f, pSeconds);
    return *this;
}

// Any negative count becomes -1, and 0 becomes 1, so a tween plays at least once.
const Tween& Tween::SetLoops(int pLoops, LoopType pType) const {
    RK_TWEEN_SLOT("SetLoops")
    s->Loops = pLoops < 0 ? -1 : std::max(1, pLoops);
    s->Loop = pType;
    return *this;
}

// Refused after the start, because CaptureStart has by then worked out the end value.
const Tween& Tween::SetRelative(bool pRelative) const {
    RK_TWEEN_SLOT("SetRelative")
    if (s->Started) {
        Log::Warning("Tween::SetRelative: the tween has already started; its end value stays as it is");
        return *this;
    }
    s->Relative = pRelative;
    return *this;
}

// Changes whose lifetime the tween follows and which object Kill finds it by, not what it writes
// to. Null detaches it from any object.
const Tween& Tween::SetTarget(Object* pTarget) const {
    RK_TWEEN_SLOT("SetTarget")
    s->Target = pTarget;
    s->HasTarget = pTarget != nullptr;
    return *this;
}

// Holds a single callback: a second call replaces the first.
const Tween& Tween::OnComplete(std::function<void()> pCallback) const {
    RK_TWEEN_SLOT("OnComplete")
    s->DelComplete = std::move(pCallback);
    return *this;
}

#undef RK_TWEEN_SLOT

// Reads 0 for an inactive handle, the same as for a tween still in its delay; IsActive tells them
// apart.
float Tween::Elapsed() const {
    TweenSystem* system = System();
    const TweenSystem::Slot* s = system != nullptr ? system->Find(*this) : nullptr;
    return s != nullptr ? s->Elapsed : 0.f;
}

int Tween::CompletedLoops() const {
    TweenSystem* system = System();
    const TweenSystem::Slot* s = system != nullptr ? system->Find(*this) : nullptr;
    return s != nullptr ? s->CompletedLoops : 0;
}

} // namespace rk
