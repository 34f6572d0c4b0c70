/*
 * Simulates a pool of particles on the CPU and writes them out as camera-facing squares. Each
 * Update passes its frame time to Simulate, which ages and moves the live particles, then emits
 * new ones through EmitCount, and last checks whether the effect is over. Live particles fill the
 * first mCount slots of mParticles, in no particular order, so birth appends and death moves the
 * last one into the gap. mPlaying, mEmitting and mFinishPending carry an effect from Play through
 * its last emission to the stop action.
 */
#include "platform/fx/ParticleSystem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics.h"
#include "platform/render/RenderSystem.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

namespace rk {

namespace {

/// The largest pool content may ask for; far above any effect the game ships.
constexpr int MAX_POOL = 100000;
/// Shortest cycle: a zero duration would make the cycle loop spin.
constexpr float MIN_DURATION = 0.001f;

// Interpolates linearly between the two keys around pT and holds the end values outside them. Keys
// at 0 and 0.5 with values 1 and 3 give 2 at pT 0.25. The scan needs keys in time order, which
// SortKeys provides. Two keys with the same Time make a step: the earlier value holds up to that
// time, the later one starts just after it.
template <class Key, class V>
V EvaluateCurve(const std::vector<Key>& pKeys, float pT, V pDefault) {
    if (pKeys.empty()) return pDefault;
    if (pT <= pKeys.front().Time) return pKeys.front().Value;
    for (size_t i = 1; i < pKeys.size(); ++i) {
        const Key& b = pKeys[i];
        if (pT > b.Time) continue;
        const Key& a = pKeys[i - 1];
        const float span = b.Time - a.Time;
        const float f = span > 0.f ? (pT - a.Time) / span : 1.f;
        if constexpr (std::is_same_v<V, Color>) {
            return Color{a.Value.r + (b.Value.r - a.Value.r) * f, a.Value.g + (b.Value.g - a.Value.g) * f,
                         a.Value.b + (b.Value.b - a.Value.b) * f, a.Value.a + (b.Value.a - a.Value.a) * f};
        } else {
            return a.Value + (b.Value - a.Value) * f;
        }
    }
    return pKeys.back().Value;
}

Color Multiply(const Color& pA, const Color& pB) {
    return {pA.r * pB.r, pA.g * pB.g, pA.b * pB.b, pA.a * pB.a};
}

/// Curves are evaluated in time order; code may fill them in any order at any time, and checking
/// a handful of keys each frame costs less than a setter on every curve.
template <class Key>
void SortKeys(std::vector<Key>& pKeys) {
    auto earlier = [](const Key& a, const Key& b) { return a.Time < b.Time; };
    // Keys of equal Time count as sorted, so a step written in order is left as it stands.
    if (!std::is_sorted(pKeys.begin(), pKeys.end(), earlier)) std::sort(pKeys.begin(), pKeys.end(), earlier);
}

} // namespace

void ParticleSystem::SetMaxParticles(int pCount) {
    const int clamped = std::clamp(pCount, 0, MAX_POOL);
    if (clamped != pCount)
        Log::Errorf("ParticleSystem '{}': MaxParticles {} is outside 0..{}; {} is used", name(), pCount,
                    MAX_POOL, clamped);
    mMaxParticles = clamped;
    // Before Awake only the number is stored, and ReservePool applies it later. Afterwards the
    // pool is resized at once, which can move the particles in memory and so invalidates spans
    // taken from particles(). Because slots are not in age order, the particles cut off by a
    // smaller pool need not be the newest.
    if (IsAwake()) {
        mParticles.resize(static_cast<size_t>(mMaxParticles));
        mCount = std::min(mCount, mMaxParticles);
    }
}

ParticleSystem::~ParticleSystem() {
    // Torn down without its OnDisable (the engine going away): the render list must not keep it.
    if (mTracked)
        if (RenderSystem* system = RenderSystem::Find()) system->Untrack(this);
}

void ParticleSystem::ReservePool() {
    mParticles.resize(static_cast<size_t>(mMaxParticles));
}

void ParticleSystem::Reseed() {
    // A fixed Seed leaves the engine's shared stream untouched; a zero Seed takes a draw from it
    // on every call.
    mRandom.Seed(Seed != 0 ? Seed : RandomStream::SeedFromRun());
}

void ParticleSystem::Awake() {
    ReservePool();
    Reseed();
}

void ParticleSystem::OnEnable() {
    if (RenderSystem* system = RenderSystem::Get()) {
        system->Track(this);
        mTracked = true;
    }
    // Children are left out: a child system follows its own PlayOnAwake.
    if (PlayOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    // Nothing of an inactive object is drawn, so its particles would only come back stale.
    mPlaying = false;
    mEmitting = false;
    // Dropping the pending finish keeps a deactivation from running StopAction later.
    mFinishPending = false;
    mCount = 0;
    if (mTracked)
        if (RenderSystem* system = RenderSystem::Find()) system->Untrack(this);
    mTracked = false;
}

void ParticleSystem::Play(bool pWithChildren) {
    if (pWithChildren) {
        for (ParticleSystem* system : GetComponentsInChildren<ParticleSystem>())
            if (system != this) system->Play(false);
    }
    if (!gameObject()->activeInHierarchy()) {
        Log::Warningf("ParticleSystem '{}': Play on an inactive object does nothing", name());
        return;
    }
    // A system that is already emitting keeps its place in the cycle. One that was stopped but
    // still has live particles passes this test and starts a new cycle alongside them.
    if (mEmitting) return;
    // With a fixed Seed every play repeats the same draws; with 0 the stream runs on, so plays
    // differ.
    if (Seed != 0) mRandom.Seed(Seed);
    // Without a fresh pose, the first batch would be spread along the path from wherever the
    // emitter stood after its last update.
    mLastPosition = transform()->position();
    mLastRotation = transform()->rotation();
    mTime = 0.f;
    mRateCarry = 0.f;
    mPlaying = true;
    mEmitting = true;
    // Cancels the stop action still owed by an earlier Stop or a finished cycle.
    mFinishPending = false;
}

void ParticleSystem::Stop(bool pWithChildren, ParticleStopBehavior pBehavior) {
    if (pWithChildren) {
        for (ParticleSystem* system : GetComponentsInChildren<ParticleSystem>(true))
            if (system != this) system->Stop(false, pBehavior);
    }
    // Done before the mPlaying test, so particles made by Emit, or left over from an earlier Stop,
    // are cleared too.
    if (pBehavior == ParticleStopBehavior::StopEmittingAndClear) mCount = 0;
    if (!mPlaying) return;
    mPlaying = false;
    mEmitting = false;
    mFinishPending = true;
    // With no particle alive the stop action runs inside this call, so the object may already be
    // inactive when Stop returns.
    FinishWhenEmpty();
}

void ParticleSystem::Clear(bool pWithChildren) {
    if (pWithChildren) {
        for (ParticleSystem* system : GetComponentsInChildren<ParticleSystem>(true))
            if (system != this) system->Clear(false);
    }
    mCount = 0;
}

void ParticleSystem::Emit(int pCount) {
    if (!gameObject()->activeInHierarchy()) {
        Log::Warningf("ParticleSystem '{}': Emit on an inactive object does nothing", name());
        return;
    }
    // Leaves the play state alone: the particles still age and move in Simulate, but their death
    // alone triggers no stop action.
    EmitCount(pCount);
}

glm::mat4 ParticleSystem::RenderMatrix() const {
    if (SimulationSpace == ParticleSpace::World) return glm::mat4(1.f);
    const Transform* t = transform();
    return glm::translate(glm::mat4(1.f), t->position()) * glm::mat4_cast(t->rotation());
}

Bounds ParticleSystem::bounds() const {
    // With no particle to shrink them, lo and hi would stay at their extreme starting values and
    // give a meaningless box.
    if (mCount == 0) return {transform()->position(), glm::vec3(0.f)};
    const glm::mat4 toWorld = RenderMatrix();
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const Particle& p : particles()) {
        const glm::vec3 at = glm::vec3(toWorld * glm::vec4(p.Position, 1.f));
        // The size curve may go negative; the absolute value keeps lo below hi.
        const glm::vec3 half(std::abs(p.Size) * 0.5f);
        lo = glm::min(lo, at - half);
        hi = glm::max(hi, at + half);
    }
    return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

int ParticleSystem::WriteBillboards(std::span<Billboard> pOut) const {
    // A short span takes only the first particles of the pool. They are written in pool order, not
    // by depth.
    const int count = std::min(mCount, static_cast<int>(pOut.size()));
    const bool world = SimulationSpace == ParticleSpace::World;
    const glm::mat4 toWorld = RenderMatrix();
    for (int i = 0; i < count; ++i) {
        const Particle& p = mParticles[static_cast<size_t>(i)];
        Billboard& out = pOut[static_cast<size_t>(i)];
        out.Position = world ? p.Position : glm::vec3(toWorld * glm::vec4(p.Position, 1.f));
        out.Size = std::abs(p.Size);
        out.Tint = p.Tint;
    }
    return count;
}

void ParticleSystem::Update() {
    Simulate(UseUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void ParticleSystem::Simulate(float pDeltaTime) {
    const float dt = std::max(0.f, pDeltaTime);
    if (dt <= 0.f) return;
    SortKeys(SizeOverLifetime);
    SortKeys(ColorOverLifetime);

    glm::vec3 gravity = Physics::gravity() * GravityModifier;
    // Local particles keep their velocity in the emitter's frame, so world gravity is turned into
    // that frame.
    if (SimulationSpace == ParticleSpace::Local) gravity = glm::inverse(transform()->rotation()) * gravity;
    // Drag 0.5 over 0.02 s keeps 0.99 of the velocity. The clamp makes a large Drag or a long
    // frame stop the particle rather than reverse it.
    const float keep = std::clamp(1.f - Drag * dt, 0.f, 1.f);
    for (int i = 0; i < mCount;) {
        Particle& p = mParticles[static_cast<size_t>(i)];
        p.Age += dt;
        if (p.Age >= p.Lifetime) {
            // The last live particle takes the dead one's slot, and i stays put so that the moved
            // one is updated in this pass as well.
            p = mParticles[static_cast<size_t>(--mCount)];
            continue;
        }
        p.Velocity = (p.Velocity + gravity * dt) * keep;
        p.Position += p.Velocity * dt;
        const float t = p.Age / p.Lifetime;
        p.Size = p.StartSize * EvaluateCurve(SizeOverLifetime, t, 1.f);
        // StartColor is read anew each update, so changing it recolours live particles, whereas
        // the start size was fixed at birth.
        p.Tint = Multiply(StartColor, EvaluateCurve(ColorOverLifetime, t, Color::White()));
        ++i;
    }

    if (mEmitting) {
        const float duration = std::max(Duration, MIN_DURATION);
        float from = mTime;
        float to = mTime + dt;
        float emitted = dt;
        // Splits the step at each cycle end. With Duration 1, mTime 0.9 and dt 0.3, bursts in
        // [0.9, 1) fire, then those in [0, 0.2), and mTime becomes 0.2. Without Looping the step
        // ends at 1 and only 0.1 s counts towards the rate.
        while (to >= duration) {
            EmitBurstsBetween(from, duration);
            if (!Looping) {
                emitted -= to - duration;
                to = duration;
                mEmitting = false;
                mFinishPending = true;
                break;
            }
            to -= duration;
            from = 0.f;
        }
        if (mEmitting) EmitBurstsBetween(from, to);
        mTime = to;
        // The fraction is carried over so that low rates survive short frames: 10 per second at
        // 0.016 s adds 0.16 a frame, and the seventh frame reaches 1.12, emits one and keeps 0.12.
        // Particles a full pool refuses are not made up later.
        mRateCarry += std::max(0.f, RateOverTime) * emitted;
        const float whole = std::floor(mRateCarry);
        mRateCarry -= whole;
        EmitCount(static_cast<int>(whole), emitted);
    }
    // Must follow the emission, which interpolates from the previous pose to the current one.
    mLastPosition = transform()->position();
    mLastRotation = transform()->rotation();
    FinishWhenEmpty();
}

void ParticleSystem::EmitBurstsBetween(float pFrom, float pTo) {
    for (const ParticleBurst& burst : Bursts) {
        const int cycles = std::max(1, burst.Cycles);
        for (int k = 0; k < cycles; ++k) {
            const float at = burst.Time + static_cast<float>(k) * std::max(0.f, burst.Interval);
            // The half-open range fires a burst on the border of two steps once. Time 0.5, Cycles
            // 3 and Interval 0.1 give 0.5, 0.6 and 0.7; with a Duration of 0.65 the third never
            // fires.
            if (at >= pFrom && at < pTo) EmitCount(burst.Count);
        }
    }
}

float ParticleSystem::Draw(const FloatRange& pRange) {
    // Equal bounds use up no random number, so turning a constant into a range shifts all later
    // draws of a seeded effect.
    return pRange.Min == pRange.Max ? pRange.Min : mRandom.Range(pRange.Min, pRange.Max);
}

void ParticleSystem::EmitCount(int pCount, float pSpread) {
    const int count = std::min(std::max(0, pCount), mMaxParticles - mCount);
    if (count <= 0) return;
    const Transform* t = transform();
    const bool world = SimulationSpace == ParticleSpace::World;
    // Local particles are born in the emitter's own frame; RenderMatrix adds its pose when they
    // are drawn.
    const glm::quat rotation = world ? t->rotation() : glm::quat(1, 0, 0, 0);
    const glm::vec3 origin = world ? t->position() : glm::vec3(0.f);
    const float coneAngle = glm::radians(std::clamp(ShapeAngle, 0.f, 180.f));
    const float sizeAtBirth = EvaluateCurve(SizeOverLifetime, 0.f, 1.f);
    const Color tintAtBirth = Multiply(StartColor, EvaluateCurve(ColorOverLifetime, 0.f, Color::White()));
    for (int n = 0; n < count; ++n) {
        glm::vec3 position(0.f);
        glm::vec3 direction(0.f, 0.f, 1.f);
        switch (Shape) {
        case ParticleShape::Point:
            direction = mRandom.OnUnitSphere();
            break;
        case ParticleShape::Sphere: {
            direction = mRandom.OnUnitSphere();
            // The cube root spreads points evenly by volume: a draw of 0.125 lands at half the
            // radius, and the inner half-radius ball holds an eighth of the volume.
            position = direction * (ShapeRadius * std::cbrt(mRandom.Value()));
            break;
        }
        case ParticleShape::Cone: {
            // The square root does the same by area: a draw of 0.25 lands at half the radius.
            const float r = ShapeRadius * std::sqrt(mRandom.Value());
            const float a = mRandom.Range(0.f, 2.f * std::numbers::pi_v<float>);
            position = {r * std::cos(a), r * std::sin(a), 0.f};
            // Uniform over the cap of the cone: the cosine of the tilt is uniform.
            const float cosTilt = mRandom.Range(std::cos(coneAngle), 1.f);
            const float sinTilt = std::sqrt(std::max(0.f, 1.f - cosTilt * cosTilt));
            const float b = mRandom.Range(0.f, 2.f * std::numbers::pi_v<float>);
            direction = {sinTilt * std::cos(b), sinTilt * std::sin(b), cosTilt};
            break;
        }
        case ParticleShape::Box:
            position = glm::vec3(mRandom.Value() - 0.5f, mRandom.Value() - 0.5f, mRandom.Value() - 0.5f) *
                       ShapeBoxSize;
            break;
        }
        // Particles of a batch that stands for pSpread seconds are born along it, each at the
        // emitter's pose of its moment and already that much older: a moving emitter leaves an
        // even trail instead of one clump per frame.
        const float f = static_cast<float>(n + 1) / static_cast<float>(count);
        // Four particles over 0.1 s get f 0.25, 0.5, 0.75 and 1, hence ages 0.075, 0.05, 0.025 and
        // 0; the last is born now, at the current pose.
        const float age = pSpread * (1.f - f);
        glm::vec3 at = origin;
        glm::quat turn = rotation;
        if (world && pSpread > 0.f) {
            at = mLastPosition + (origin - mLastPosition) * f;
            turn = glm::slerp(mLastRotation, rotation, f);
        }
        Particle& p = mParticles[static_cast<size_t>(mCount++)];
        p.Velocity = turn * direction * Draw(StartSpeed);
        // The head start is a straight flight at birth velocity; gravity and drag act from the
        // next update on.
        p.Position = at + turn * position + p.Velocity * age;
        p.Age = age;
        p.Lifetime = std::max(Draw(StartLifetime), 1e-4f);
        p.StartSize = Draw(StartSize);
        p.Size = p.StartSize * sizeAtBirth;
        p.Tint = tintAtBirth;
    }
}

void ParticleSystem::FinishWhenEmpty() {
    if (!mFinishPending || mCount > 0) return;
    // The flags are reset before the action, so whatever it sets off finds the system already
    // finished and the action runs once per play.
    mFinishPending = false;
    mPlaying = false;
    switch (StopAction) {
    case ParticleStopAction::None:
        break;
    case ParticleStopAction::Disable:
        gameObject()->SetActive(false);
        break;
    case ParticleStopAction::Destroy:
        Object::Destroy(gameObject());
        break;
    }
}

} // namespace rk
