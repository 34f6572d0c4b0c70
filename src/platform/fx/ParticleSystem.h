#pragma once

// Pooled particle effects (kick sparks, blood, water splash, explosions). The system only simulates:
// it keeps its live particles in a fixed pool and hands them to the render list as camera-facing
// squares; nothing here talks to a GPU.

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/fx/RandomStream.h"
#include "platform/physics/Bounds.h"
#include "platform/render/BillboardSource.h"
#include "platform/render/Material.h"

#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace rk {

/// Where new particles start and which way they fly (in the emitter's local frame).
enum class ParticleShape {
    /// From the emitter's origin, in every direction.
    Point,
    /// From inside a ball of ShapeRadius, straight outwards.
    Sphere,
    /// From a disc of ShapeRadius, within ShapeAngle of the emitter's forward (+Z).
    Cone,
    /// From inside a box of ShapeBoxSize, along the emitter's forward (+Z).
    Box,
};

/// The frame particles live in once emitted.
enum class ParticleSpace {
    /// They move with the emitter (position and rotation; its scale does not stretch them).
    Local,
    /// They stay where they were emitted when the emitter moves.
    World,
};

/// What happens to the emitter's object once the system has stopped and its last particle died.
enum class ParticleStopAction { None, Disable, Destroy };

/// How Stop treats the particles already alive.
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

/// A value drawn uniformly between two bounds for each particle; content writes a number or [min, max].
struct FloatRange {
    /// The smallest value drawn.
    float Min = 0.f;
    /// The largest value drawn (at least Min).
    float Max = 0.f;
};

/// A number of particles emitted at once, Time seconds into each cycle, repeated Cycles times.
struct ParticleBurst {
    /// Seconds into the cycle of the first burst.
    float Time = 0.f;
    /// Particles per burst.
    int Count = 10;
    /// Bursts in a row.
    int Cycles = 1;
    /// Seconds between the bursts of a row.
    float Interval = 0.01f;
};

/// One point of a curve over a particle's life (Time 0 = birth, 1 = death).
struct ParticleFloatKey {
    /// Fraction of the life, 0 to 1.
    float Time = 0.f;
    /// The multiplier at that point.
    float Value = 1.f;
};
/// One point of a colour curve over a particle's life.
struct ParticleColorKey {
    /// Fraction of the life, 0 to 1.
    float Time = 0.f;
    /// The colour multiplier at that point.
    Color Value;
};

/// One live particle, in the system's simulation space (see ParticleSystem::RenderMatrix).
struct Particle {
    /// Where it is, in the system's simulation space.
    glm::vec3 Position{0.f};
    /// Current size (start size times the size curve).
    float Size = 1.f;
    /// Metres per second, in the simulation space.
    glm::vec3 Velocity{0.f};
    /// Seconds since emission.
    float Age = 0.f;
    /// Current colour (start colour times the colour curve).
    Color Tint;
    /// Seconds it lives in all.
    float Lifetime = 1.f;
    /// Size at emission.
    float StartSize = 1.f;
};

/// An emitter with a fixed pool of particles. Playing, it runs cycles of Duration seconds emitting
/// RateOverTime particles per second plus its Bursts; a full pool drops new particles instead of
/// growing. Deactivating its object stops it and clears its particles.
class ParticleSystem final : public Behaviour, public BillboardSource {
public:
    /// Unlists the system from the render list if it is still listed.
    ~ParticleSystem() override;

    /// Length of one emission cycle in seconds.
    float Duration = 5.f;
    /// True to start a new cycle when one ends; false to stop emitting after one.
    bool Looping = true;
    /// True to play whenever the object becomes active (and on creation).
    bool PlayOnAwake = true;
    /// Seconds each particle lives.
    FloatRange StartLifetime{5.f, 5.f};
    /// Speed at emission, metres per second.
    FloatRange StartSpeed{5.f, 5.f};
    /// Size at emission, metres.
    FloatRange StartSize{1.f, 1.f};
    /// Colour at emission.
    Color StartColor;
    /// Multiple of the physics gravity that pulls the particles.
    float GravityModifier = 0.f;
    /// Fraction of velocity lost per second (0 to 1).
    float Drag = 0.f;
    /// The frame emitted particles live in.
    ParticleSpace SimulationSpace = ParticleSpace::Local;
    /// True to run on real time, so bullet time does not slow the effect.
    bool UseUnscaledTime = false;
    /// What happens to the object once the system has stopped and emptied.
    ParticleStopAction StopAction = ParticleStopAction::None;
    /// Seed of the effect's random stream; 0 draws one from the run's seed at creation.
    uint32_t Seed = 0;
    /// Particles per second while emitting.
    float RateOverTime = 10.f;
    /// Particles emitted at set times of each cycle.
    std::vector<ParticleBurst> Bursts;
    /// Where particles start and which way they fly.
    ParticleShape Shape = ParticleShape::Cone;
    /// Radius of the sphere or of the cone's base disc.
    float ShapeRadius = 1.f;
    /// Half-angle of the cone in degrees.
    float ShapeAngle = 25.f;
    /// Size of the box shape.
    glm::vec3 ShapeBoxSize{1.f};
    /// Size multiplier over life; empty means 1 throughout.
    std::vector<ParticleFloatKey> SizeOverLifetime;
    /// Colour multiplier over life; empty means white throughout.
    std::vector<ParticleColorKey> ColorOverLifetime;
    /// The material the particles draw with (content: "Material"): its colour, texture and blend
    /// mode ("Particles/Additive" adds light); null draws Material::DefaultParticle().
    std::shared_ptr<Material> RenderMaterial;

    /// Capacity of the pool; the pool is sized once here, never while playing.
    int maxParticles() const { return mMaxParticles; }
    /// Resizes the pool (0 to 100,000); live particles beyond the new size are dropped.
    void SetMaxParticles(int pCount);
    /// Sizes the pool now, even before the system awakes, so its first play allocates nothing.
    void ReservePool();
    /// Starts a new random stream as a new system does: from Seed, or one drawn from the run's seed.
    void Reseed();

    /// Starts (or resumes) emitting from the start of a cycle; pWithChildren also plays child systems.
    void Play(bool pWithChildren = true);
    /// Stops emitting; the live particles finish their lives unless pBehavior clears them.
    void Stop(bool pWithChildren = true, ParticleStopBehavior pBehavior = ParticleStopBehavior::StopEmitting);
    /// Removes every live particle at once.
    void Clear(bool pWithChildren = true);
    /// Emits pCount particles now, playing or not (bounded by the free pool).
    void Emit(int pCount);

    /// True from Play until Stop, or until the last particle of a finished cycle has died.
    bool isPlaying() const { return mPlaying; }
    /// True while the system emits (playing and inside a cycle).
    bool isEmitting() const { return mEmitting; }
    /// Seconds into the current cycle.
    float time() const { return mTime; }
    /// Number of live particles.
    int particleCount() const { return mCount; }
    /// The live particles, for the renderer and tests (valid until the next update).
    std::span<const Particle> particles() const { return {mParticles.data(), static_cast<size_t>(mCount)}; }
    /// From simulation space to the world: the emitter's pose for local space, identity for world.
    glm::mat4 RenderMatrix() const;
    /// The world box around the live particles and their sizes (empty at the emitter without any).
    Bounds bounds() const;

    /// Advances the system by pDeltaTime seconds (the frame update calls this with its own clock).
    void Simulate(float pDeltaTime);

    /// This component (for the render list's layer test).
    const Component& billboardOwner() const override { return *this; }
    /// RenderMaterial, or null for the default.
    const Material* billboardMaterial() const override { return RenderMaterial.get(); }
    /// The live particles.
    int billboardCount() const override { return mCount; }
    /// bounds().
    Bounds billboardBounds() const override { return bounds(); }
    /// The live particles in world space, their current size and colour.
    int WriteBillboards(std::span<Billboard> pOut) const override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    /// Emits pCount particles (bounded by the free pool), born evenly over the last pSpread seconds.
    void EmitCount(int pCount, float pSpread = 0.f);
    /// Fires the bursts whose times fall in [pFrom, pTo) of the current cycle.
    void EmitBurstsBetween(float pFrom, float pTo);
    float Draw(const FloatRange& pRange);
    /// Ends play and runs the stop action once emission has ended and the last particle died.
    void FinishWhenEmpty();

    std::vector<Particle> mParticles;
    RandomStream mRandom;
    /// The emitter's world pose at the end of the last update, where a frame's emission starts.
    glm::vec3 mLastPosition{0.f};
    glm::quat mLastRotation{1.f, 0.f, 0.f, 0.f};
    int mMaxParticles = 1000;
    int mCount = 0;
    float mTime = 0.f;
    float mRateCarry = 0.f;
    bool mPlaying = false;
    bool mEmitting = false;
    bool mFinishPending = false;
    bool mTracked = false;
};

} // namespace rk
