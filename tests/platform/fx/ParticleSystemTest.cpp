/*
 * Runs particle systems frame by frame and compares counts, positions and colours with values
 * worked out by hand from rate, lifetime and the 1/60 s frame. A test makes a quiet system, sets
 * what it needs before the first frame, steps, and reads the live particles back. Emit, Stop,
 * Clear and activation show their effect at once, while rate and bursts need frames to pass. The
 * last two tests go beyond the simulation, to loading from JSON and to the list of things a camera
 * draws.
 */
#include "FxFixture.h"

#include "platform/core/Object.h"
#include "platform/fx/ParticleSystem.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/Primitives.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Renderer.h"

#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>

namespace rk::test {
namespace {

class ParticleSystemTest : public FxTest {
protected:
    /// A system that emits nothing on its own until a test sets rate or bursts.
    static ParticleSystem* MakeSystem(const std::string& pName = "FX") {
        // The object is active from the start, so the system already plays when it is returned;
        // fields set before the first frame still count from time zero.
        GameObject* go = GameObject::Create(pName);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->RateOverTime = 0.f;
        // Equal ends make the lifetime exact, so a test can tell the frame in which a particle
        // dies. Tests that run longer set their own.
        ps->StartLifetime = {1.f, 1.f};
        ps->StartSpeed = {1.f, 3.f};
        return ps;
    }
    // Copies the particles, since the system and its pool are gone after the next Restart.
    static std::vector<Particle> Snapshot(const ParticleSystem* pSystem) {
        return {pSystem->particles().begin(), pSystem->particles().end()};
    }
};

TEST_F(ParticleSystemTest, SameSeedSameParticlesOtherSeedOthers) {
    auto run = [this](uint32_t pSeed) {
        Restart(pSeed);
        ParticleSystem* ps = MakeSystem();
        ps->Shape = ParticleShape::Sphere;
        ps->GravityModifier = 1.f;
        ps->RateOverTime = 40.f;
        Frames(30);
        return Snapshot(ps);
    };
    const std::vector<Particle> a = run(11), b = run(11), c = run(12);
    // 40 a second for 30 frames gives 20, and none has reached its lifetime of 1 s.
    ASSERT_EQ(a.size(), 20u);
    ASSERT_EQ(a.size(), b.size());
    bool differs = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(a[i].Position, b[i].Position);
        EXPECT_EQ(a[i].Velocity, b[i].Velocity);
        // One differing position is enough. Indexing c by a's size relies on the count following
        // from rate and time, not from the seed.
        differs = differs || a[i].Position != c[i].Position;
    }
    EXPECT_TRUE(differs) << "another run seed must give other particles";
}

TEST_F(ParticleSystemTest, BurstsAndRateEmitTheirCounts) {
    struct Case {
        const char* Name;
        float Rate;
        std::vector<ParticleBurst> Bursts;
        int Frames;
        int Expected;
    };
    // Frames turn into seconds at 1/60: 29 frames are 0.483 s, just before the burst at 0.5, and
    // 31 are 0.517 s, just after it. The repeated burst fires 5 at 0, 0.1 and 0.2 s, all within 20
    // frames. The last case adds 30 x 0.5 = 15 from the rate to its burst of 10.
    const Case cases[] = {
        {"one burst at the start", 0.f, {{0.f, 30, 1, 0.f}}, 1, 30},
        {"burst later in the cycle waits", 0.f, {{0.5f, 12, 1, 0.f}}, 29, 0},
        {"burst later in the cycle fires", 0.f, {{0.5f, 12, 1, 0.f}}, 31, 12},
        {"repeated burst", 0.f, {{0.f, 5, 3, 0.1f}}, 20, 15},
        {"rate over a second", 30.f, {}, 60, 30},
        {"rate plus burst", 30.f, {{0.f, 10, 1, 0.f}}, 30, 25},
    };
    for (const Case& c : cases) {
        Restart(3);
        ParticleSystem* ps = MakeSystem();
        // Longer than the longest case of one second, so no death lowers a count.
        ps->StartLifetime = {5.f, 5.f};
        ps->RateOverTime = c.Rate;
        ps->Bursts = c.Bursts;
        Frames(c.Frames);
        EXPECT_EQ(ps->particleCount(), c.Expected) << c.Name;
    }
}

TEST_F(ParticleSystemTest, LoopingCycleFiresItsBurstAgain) {
    ParticleSystem* ps = MakeSystem();
    ps->Duration = 0.5f;
    // Outlives the run, so all three bursts of 4 are still there to be counted.
    ps->StartLifetime = {10.f, 10.f};
    ps->Bursts = {{0.f, 4, 1, 0.f}};
    Frames(61); // a second and a frame: cycles starting at 0, 0.5 and 1.0
    EXPECT_EQ(ps->particleCount(), 12);
}

TEST_F(ParticleSystemTest, ParticlesDieAtTheEndOfTheirLifetime) {
    ParticleSystem* ps = MakeSystem();
    ps->Looping = false;
    ps->Duration = 0.1f;
    ps->StartLifetime = {0.5f, 0.5f};
    ps->Bursts = {{0.f, 10, 1, 0.f}};
    // 25 frames are 0.42 s: the cycle of 0.1 s is over, the particles' 0.5 s is not. Ten more make
    // 0.58 s, past both.
    Frames(25);
    EXPECT_EQ(ps->particleCount(), 10);
    EXPECT_FALSE(ps->isEmitting());
    EXPECT_TRUE(ps->isPlaying()) << "a stopped cycle plays on while its particles live";
    Frames(10);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, SteadyRateHoldsLifetimeTimesRate) {
    ParticleSystem* ps = MakeSystem();
    ps->RateOverTime = 60.f;
    ps->StartLifetime = {0.5f, 0.5f};
    Frames(120);
    // 60 a second living half a second hold 30. Two seconds are four lifetimes, enough to level
    // out; one more or less covers a birth and a death falling in neighbouring frames.
    EXPECT_NEAR(ps->particleCount(), 30, 1);
}

TEST_F(ParticleSystemTest, StopActionRunsOnceTheLastParticleDied) {
    ParticleSystem* destroyed = MakeSystem("Destroyed");
    ParticleSystem* disabled = MakeSystem("Disabled");
    for (ParticleSystem* ps : {destroyed, disabled}) {
        ps->Looping = false;
        ps->Duration = 0.2f;
        ps->StartLifetime = {0.3f, 0.3f};
        ps->Bursts = {{0.f, 3, 1, 0.f}};
    }
    destroyed->StopAction = ParticleStopAction::Destroy;
    disabled->StopAction = ParticleStopAction::Disable;
    // The object is destroyed during the test, so it is watched through a Ref. The disabled one
    // stays alive and a plain pointer will do.
    Ref<GameObject> destroyedObject = destroyed->gameObject();
    GameObject* disabledObject = disabled->gameObject();
    // 0.17 s: the cycle of 0.2 s still runs and the burst still lives. After 25 frames, 0.42 s,
    // the cycle has ended and the last particle died at about 0.3 s.
    Frames(10);
    EXPECT_TRUE(destroyedObject);
    EXPECT_TRUE(disabledObject->activeSelf());
    Frames(15);
    EXPECT_FALSE(destroyedObject);
    EXPECT_FALSE(disabledObject->activeSelf());
}

TEST_F(ParticleSystemTest, DeactivatingStopsAndClearsReactivatingReplays) {
    ParticleSystem* ps = MakeSystem();
    ps->RateOverTime = 60.f;
    GameObject* parent = GameObject::Create("Parent");
    ps->transform()->SetParent(parent->transform());
    Frames(10);
    ASSERT_GT(ps->particleCount(), 0);
    // The system sits on a child, so this also shows that a parent's deactivation reaches it,
    // without waiting for a frame.
    parent->SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());
    Frames(10);
    EXPECT_EQ(ps->particleCount(), 0) << "an inactive system emits nothing";
    // On an inactive object both calls must do nothing; otherwise particles would appear that no
    // frame moves or ages.
    ps->Emit(5);
    ps->Play();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->isPlaying());

    parent->SetActive(true);
    EXPECT_TRUE(ps->isPlaying()) << "play on awake replays on activation";
    Frames(10);
    // Ten frames at one particle each: the system started afresh, and neither old particles nor
    // the time spent inactive add to the count.
    EXPECT_EQ(ps->particleCount(), 10);

    // The flag is read at activation, so clearing it here takes effect at the SetActive(true)
    // below.
    ps->PlayOnAwake = false;
    parent->SetActive(false);
    parent->SetActive(true);
    Frames(5);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticleSystemTest, PoolNeverGrows) {
    ParticleSystem* ps = MakeSystem();
    ps->SetMaxParticles(50);
    // 100 a frame plus a burst of 500 against room for 50, so the limit is hit at once and stays
    // under pressure.
    ps->RateOverTime = 6000.f;
    ps->Bursts = {{0.f, 500, 1, 0.f}};
    ps->StartLifetime = {0.2f, 0.4f};
    Frames(1);
    // Taken after the size is set. The same address in later frames shows that the storage was not
    // moved or reallocated.
    const Particle* pool = ps->particles().data();
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        EXPECT_LE(ps->particleCount(), 50);
        EXPECT_EQ(ps->particles().data(), pool);
    }
    // With lifetimes of 0.2 to 0.4 s the slots have been freed and refilled during this second;
    // the steady demand keeps the pool exactly full.
    EXPECT_EQ(ps->particleCount(), 50);
    ps->Emit(100);
    EXPECT_EQ(ps->particleCount(), 50);
}

TEST_F(ParticleSystemTest, StopLetsParticlesLiveOrClearsThem) {
    ParticleSystem* ps = MakeSystem();
    ps->RateOverTime = 60.f;
    Frames(30);
    const int alive = ps->particleCount();
    ps->Stop();
    EXPECT_FALSE(ps->isEmitting());
    // Unlike a cycle that runs out by itself, an explicit Stop ends isPlaying at once, even with
    // particles alive.
    EXPECT_FALSE(ps->isPlaying());
    // The oldest particle is about 0.5 s old at the Stop, so 10 frames bring it to 0.67 s of its 1
    // s. The 60 after that carry even the youngest past its end.
    Frames(10);
    EXPECT_EQ(ps->particleCount(), alive) << "no new particles, the old ones live on";
    Frames(60);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    Frames(1);
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->Play();
    Frames(10);
    // Clear empties the pool but lets the cycle go on, in contrast to the stop with
    // StopEmittingAndClear above.
    ps->Clear();
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticleSystemTest, PlayAndStopReachChildSystems) {
    ParticleSystem* parent = MakeSystem("Parent");
    ParticleSystem* child = MakeSystem("Child");
    child->transform()->SetParent(parent->transform());
    parent->Stop();
    EXPECT_FALSE(child->isPlaying());
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    // The argument says whether children are included; left out, as in the Stop above, they are.
    parent->Stop(false);
    EXPECT_TRUE(child->isPlaying());
}

TEST_F(ParticleSystemTest, WorldParticlesStayLocalParticlesFollow) {
    ParticleSystem* world = MakeSystem("World");
    ParticleSystem* local = MakeSystem("Local");
    for (ParticleSystem* ps : {world, local}) {
        ps->Shape = ParticleShape::Point;
        ps->StartSpeed = {0.f, 0.f};
        ps->Bursts = {{0.f, 1, 1, 0.f}};
        ps->transform()->SetPosition({1.f, 2.f, 3.f});
    }
    world->SimulationSpace = ParticleSpace::World;
    local->SimulationSpace = ParticleSpace::Local;
    // The burst fires while both emitters stand at (1, 2, 3). With no speed and a point shape, the
    // particle is born exactly at the emitter.
    Frames(1);
    for (ParticleSystem* ps : {world, local})
        ps->transform()->SetPositionAndRotation({5.f, 0.f, 0.f}, Transform::EulerToQuat({0.f, 90.f, 0.f}));
    Frames(1);
    auto worldPos = [](const ParticleSystem* ps) {
        // A stored position is relative to the simulation space; RenderMatrix takes it to the
        // world in both modes, so one check serves both.
        return glm::vec3(ps->RenderMatrix() * glm::vec4(ps->particles()[0].Position, 1.f));
    };
    EXPECT_LT(glm::distance(worldPos(world), glm::vec3(1.f, 2.f, 3.f)), 1e-5f);
    EXPECT_LT(glm::distance(worldPos(local), glm::vec3(5.f, 0.f, 0.f)), 1e-5f);
    // The box a renderer culls with surrounds the particle where it is drawn.
    EXPECT_LT(glm::distance(world->bounds().center, glm::vec3(1.f, 2.f, 3.f)), 1e-5f);
    EXPECT_LT(glm::distance(local->bounds().center, glm::vec3(5.f, 0.f, 0.f)), 1e-5f);
    // With a single particle the box reaches half its size to each side of the centre.
    EXPECT_FLOAT_EQ(local->bounds().extents.x, local->particles()[0].Size * 0.5f);
}

TEST_F(ParticleSystemTest, MovingEmitterLeavesAnEvenTrail) {
    ParticleSystem* ps = MakeSystem();
    ps->SimulationSpace = ParticleSpace::World;
    ps->Shape = ParticleShape::Point;
    ps->StartSpeed = {0.f, 0.f};
    ps->RateOverTime = 600.f; // ten a frame
    Frames(1);
    // Drops the ten particles born at the origin before the emitter moved; they would spoil both
    // the count of 60 and the even spacing. The system keeps playing.
    ps->Clear();
    for (int i = 1; i <= 6; ++i) {
        // The emitter jumps one unit a frame. Its ten births must be spread along that path, 0.1
        // apart, not heaped at the new place.
        ps->transform()->SetPosition({static_cast<float>(i), 0.f, 0.f});
        Frames(1);
    }
    std::vector<float> xs;
    for (const Particle& p : ps->particles())
        xs.push_back(p.Position.x);
    ASSERT_EQ(xs.size(), 60u);
    // The order within the pool is not taken to be the order of birth.
    std::sort(xs.begin(), xs.end());
    for (size_t i = 1; i < xs.size(); ++i)
        EXPECT_NEAR(xs[i] - xs[i - 1], 0.1f, 1e-3f) << "a particle every tenth of a metre";
    // The newest particle sits where the emitter is now, so the spread ends at the new position.
    EXPECT_NEAR(xs.back(), 6.f, 1e-4f);
}

TEST_F(ParticleSystemTest, UnscaledSystemRunsThroughPausedTime) {
    ParticleSystem* scaled = MakeSystem("Scaled");
    ParticleSystem* unscaled = MakeSystem("Unscaled");
    unscaled->UseUnscaledTime = true;
    for (ParticleSystem* ps : {scaled, unscaled})
        ps->RateOverTime = 60.f;
    Time::SetTimeScale(0.f);
    // Half a second of unscaled time at 60 a second gives 30, while the scaled system's clock
    // stands still.
    Frames(30);
    EXPECT_EQ(scaled->particleCount(), 0);
    EXPECT_EQ(unscaled->particleCount(), 30);
    // The scale is set through a static call and the fixture's Restart does not set it, so it is
    // put back for the tests that follow.
    Time::SetTimeScale(1.f);
}

TEST_F(ParticleSystemTest, ShapesPlaceAndAimTheirParticles) {
    struct Case {
        // Plain function pointers cannot capture, so the checks below hold the radius 2, the angle
        // 30 and the half box (0.5, 1, 1.5) as literals. Change them together with the settings in
        // the loop.
        ParticleShape Shape;
        // True when a particle's local start position and direction fit the shape.
        bool (*Fits)(const glm::vec3& pPosition, const glm::vec3& pDirection);
    };
    const Case cases[] = {
        {ParticleShape::Point, [](const glm::vec3& p, const glm::vec3&) { return glm::length(p) < 1e-6f; }},
        {ParticleShape::Sphere,
         [](const glm::vec3& p, const glm::vec3& d) {
             // Anywhere within the radius, flying straight away from the centre.
             return glm::length(p) <= 2.f + 1e-4f && glm::dot(glm::normalize(p), d) > 0.9999f;
         }},
        {ParticleShape::Cone,
         [](const glm::vec3& p, const glm::vec3& d) {
             // Born on a disc in the plane z = 0 and leaning at most 30 degrees from +z, which
             // means a z of at least 0.866.
             return std::abs(p.z) < 1e-6f && glm::length(p) <= 2.f + 1e-4f &&
                    d.z >= std::cos(glm::radians(30.f)) - 1e-4f;
         }},
        {ParticleShape::Box,
         [](const glm::vec3& p, const glm::vec3& d) {
             return glm::all(glm::lessThanEqual(glm::abs(p), glm::vec3(0.5f, 1.f, 1.5f))) &&
                    glm::distance(d, glm::vec3(0, 0, 1)) < 1e-5f;
         }},
    };
    for (const Case& c : cases) {
        Restart(5);
        ParticleSystem* ps = MakeSystem();
        // In local space the numbers stay free of the emitter's place and turn, set below to show
        // that they do not leak in.
        ps->SimulationSpace = ParticleSpace::Local;
        ps->Shape = c.Shape;
        ps->ShapeRadius = 2.f;
        ps->ShapeAngle = 30.f;
        ps->ShapeBoxSize = {1.f, 2.f, 3.f};
        // At speed 1 the velocity is itself the unit direction that Fits expects.
        ps->StartSpeed = {1.f, 1.f};
        ps->transform()->SetPositionAndRotation({3.f, 0.f, 0.f}, Transform::EulerToQuat({10.f, 20.f, 30.f}));
        // No frame is stepped, so the particles are checked as they were born.
        ps->Emit(200);
        ASSERT_EQ(ps->particleCount(), 200);
        int fitting = 0;
        for (const Particle& p : ps->particles())
            fitting += c.Fits(p.Position, p.Velocity) ? 1 : 0;
        EXPECT_EQ(fitting, 200) << "shape " << static_cast<int>(c.Shape);
    }
}

TEST_F(ParticleSystemTest, GravityDragAndCurvesShapeTheFlight) {
    ParticleSystem* ps = MakeSystem();
    ps->SimulationSpace = ParticleSpace::World;
    ps->Shape = ParticleShape::Box;
    ps->ShapeBoxSize = glm::vec3(0.f);
    ps->StartSpeed = {0.f, 0.f};
    ps->StartSize = {2.f, 2.f};
    ps->StartColor = {1.f, 0.5f, 0.f, 1.f};
    ps->GravityModifier = 1.f;
    ps->SizeOverLifetime = {{1.f, 0.f}, {0.f, 1.f}}; // out of order on purpose
    ps->ColorOverLifetime = {{0.f, Color::White()}, {1.f, Color::Clear()}};
    ps->Emit(1);
    // 30 frames are 0.5 s, half of the lifetime of 1 s, so both curves are read at their middle.
    Frames(30);
    ASSERT_EQ(ps->particleCount(), 1);
    const Particle& p = ps->particles()[0];
    EXPECT_NEAR(p.Velocity.y, Physics::gravity().y * 0.5f, 1e-3f);
    EXPECT_NEAR(p.Size, 1.f, 1e-3f) << "half way through its life the size curve is at one half";
    // The start colour (1, 0.5, 0, 1) is multiplied by the curve, which half way from white to
    // clear is 0.5 in each channel.
    EXPECT_NEAR(p.Tint.r, 0.5f, 1e-3f);
    EXPECT_NEAR(p.Tint.g, 0.25f, 1e-3f);
    EXPECT_NEAR(p.Tint.a, 0.5f, 1e-3f);
}

TEST_F(ParticleSystemTest, LoadsFromContentAndRejectsBadFields) {
    GameObject* go = Spawn(nlohmann::json::parse(R"({ "name": "Splash", "components": [ {
        "type": "ParticleSystem", "Looping": false, "Duration": 0.5, "MaxParticles": 64,
        "StartLifetime": [0.4, 0.8], "StartSpeed": 3, "Shape": "Cone", "ShapeAngle": 40,
        "SimulationSpace": "World", "UseUnscaledTime": true, "StopAction": "Destroy", "RateOverTime": 0,
        "Bursts": [ { "Time": 0, "Count": 24 } ],
        "ColorOverLifetime": [ { "Time": 0, "Value": [1, 1, 1, 1] }, { "Time": 1, "Value": [1, 1, 1, 0] } ] } ] })"));
    ASSERT_NE(go, nullptr);
    auto* ps = go->GetComponent<ParticleSystem>();
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->maxParticles(), 64);
    EXPECT_FLOAT_EQ(ps->StartLifetime.Max, 0.8f);
    // A single number in the content fills a range, here with 3 as its lower end.
    EXPECT_FLOAT_EQ(ps->StartSpeed.Min, 3.f);
    EXPECT_EQ(ps->Shape, ParticleShape::Cone);
    EXPECT_EQ(ps->StopAction, ParticleStopAction::Destroy);
    EXPECT_TRUE(ps->isPlaying());
    Frames(1);
    // The rate is 0, so the count comes from the burst alone, which names just a time and a count
    // and fires once.
    EXPECT_EQ(ps->particleCount(), 24);

    // A reversed range, an unknown shape, an unknown key inside a burst and text in place of a
    // number. The second column is the word the error must contain, so that an author finds the
    // field.
    const char* bad[][2] = {
        {R"({"StartSpeed": [5, 2]})", "StartSpeed"},
        {R"({"Shape": "Donut"})", "Shape"},
        {R"({"Bursts": [ {"Time": 0, "Amount": 3} ]})", "Amount"},
        {R"({"StartLifetime": "long"})", "StartLifetime"},
    };
    for (const auto& [fields, named] : bad) {
        nlohmann::json component = nlohmann::json::parse(fields);
        component["type"] = "ParticleSystem";
        nlohmann::json file = {{"name", "Bad"}, {"components", {component}}};
        const std::vector<std::string> errors = CompileErrors(file);
        ASSERT_FALSE(errors.empty()) << fields;
        EXPECT_NE(errors.front().find(named), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find("test.json"), std::string::npos) << errors.front();
    }
}

TEST_F(ParticleSystemTest, LiveParticlesJoinTheRenderListAmongTransparentSurfaces) {
    GameObject* eye = GameObject::Create("Camera");
    auto* camera = eye->AddComponent<Camera>();
    eye->transform()->SetPosition({0.f, 0.f, -10.f});
    // A glass cube between a near and a far effect: the three draw back to front after the opaque cube.
    GameObject* solid = Primitives::CreateObject(PrimitiveType::Cube, "Solid");
    solid->transform()->SetPosition({0.f, -2.f, 0.f});
    GameObject* glass = Primitives::CreateObject(PrimitiveType::Cube, "Glass");
    auto material = std::make_shared<Material>();
    material->blendMode = BlendMode::Transparent;
    glass->GetComponent<Renderer>()->SetSharedMaterial(material);
    ParticleSystem* near = MakeSystem("Near");
    // The camera sits at z = -10, so Near is 7 away, Glass 10 and Far 13. World particles stay
    // where they are born, so systems are placed before they emit.
    near->transform()->SetPosition({0.f, 0.f, -3.f});
    near->SimulationSpace = ParticleSpace::World;
    ParticleSystem* far = MakeSystem("Far");
    far->transform()->SetPosition({0.f, 0.f, 3.f});
    far->SimulationSpace = ParticleSpace::World;
    MakeSystem("Empty");
    near->Emit(5);
    far->Emit(5);
    Frames(1);
    auto names = [] {
        std::vector<std::string> out;
        // An item comes either from a renderer or from a billboard source; a null renderer tells
        // which.
        for (const RenderItem& item : RenderSystem::Find()->renderList().items())
            out.push_back(item.renderer != nullptr ? item.renderer->gameObject()->name()
                                                   : item.billboards->billboardOwner().gameObject()->name());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"Solid", "Far", "Glass", "Near"}))
        << "an effect without particles is not listed";
    // Index 1 is Far, by the order checked above.
    const RenderItem& farItem = RenderSystem::Find()->renderList().items()[1];
    EXPECT_EQ(farItem.material, Material::DefaultParticle().get()) << "no material: the default one";
    EXPECT_EQ(farItem.billboards, far);

    // Out of the camera's layers, behind the camera, or inactive: not listed.
    far->gameObject()->SetLayer(5);
    camera->cullingMask = ~(1 << 5);
    near->transform()->SetPosition({0.f, 0.f, -20.f});
    // The old particles would stay at z = -3, in view, because they live in world space. They are
    // cleared and emitted anew behind the camera.
    near->Clear();
    near->Emit(5);
    Frames(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Solid", "Glass"}));
    // All layers are drawn again, so being inactive is what now keeps Far off the list; Near is
    // still behind the camera.
    camera->cullingMask = -1;
    far->gameObject()->SetActive(false);
    Frames(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"Solid", "Glass"}));
}

} // namespace
} // namespace rk::test
