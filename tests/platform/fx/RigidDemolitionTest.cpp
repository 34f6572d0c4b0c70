/*
 * Turns meshes and shattered crates into rigid bodies and follows them through falling, resting,
 * being hit and being blown apart. Most tests cut a crate, put a RigidDemolition on the root of
 * its pieces, call Initialize to create the bodies, then step frames and compare positions before
 * and after. A second fixture adds a stopwatch for how long a pile takes to fall asleep. The
 * closing tests take the setup from JSON, one of them through the whole course from cutting to
 * blast.
 */
#include "FxFixture.h"

#include "platform/fx/MeshExploder.h"
#include "platform/fx/MeshShatter.h"
#include "platform/fx/RigidDemolition.h"
#include "platform/fx/VoronoiShatter.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

#include <glm/glm.hpp>

#include <algorithm>

namespace rk::test {
namespace {

class RigidDemolitionTest : public FxTest {
protected:
    /// A static floor whose top is at y = 0.
    static void MakeFloor() {
        GameObject* floor = GameObject::Create("Floor");
        // The box is 1 high, so its centre lies half a unit below the surface.
        floor->transform()->SetPosition({0.f, -0.5f, 0.f});
        floor->AddComponent<BoxCollider>()->SetSize({40.f, 1.f, 40.f});
    }
    /// A unit crate standing with its bottom at pBottom, cut into pCount pieces; returns their root.
    static GameObject* ShatteredCrate(int pCount, float pBottom) {
        GameObject* crate = GameObject::Create("Crate");
        // The box is one unit high around its centre, hence the half unit on top of pBottom.
        crate->transform()->SetPosition({0.f, pBottom + 0.5f, 0.f});
        crate->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Box());
        crate->AddComponent<MeshRenderer>();
        auto* shatter = crate->AddComponent<MeshShatter>();
        shatter->FragmentCount = pCount;
        // A fixed seed gives each test the same pieces, whatever seed the engine runs with.
        shatter->Seed = 77;
        // A failure is noted and the test goes on, because gtest's ASSERT macros cannot be used in
        // a function that returns a value.
        EXPECT_TRUE(shatter->Fragment());
        return shatter->fragmentRoot();
    }
    // Sets up the component without creating bodies: those come with the caller's Initialize, so
    // fields such as RestSpeed can still be set in between.
    static RigidDemolition* MakeRoot(GameObject* pRoot, RigidSimulationType pType) {
        auto* rigid = pRoot->AddComponent<RigidDemolition>();
        rigid->ObjectType = RigidObjectType::MeshRoot;
        rigid->SimulationType = pType;
        rigid->Density = 2.f;
        return rigid;
    }
};

TEST_F(RigidDemolitionTest, SleepingFragmentsStandStillUntilABlastWakesThem) {
    MakeFloor();
    GameObject* root = ShatteredCrate(8, 0.f);
    RigidDemolition* rigid = MakeRoot(root, RigidSimulationType::Sleeping);
    Frames(5);
    EXPECT_EQ(root->GetComponentsInChildren<Rigidbody>().size(), 0u) << "nothing happens before Initialize";
    rigid->Initialize();
    ASSERT_TRUE(rigid->initialized());
    const std::vector<Rigidbody*> bodies = rigid->bodies();
    ASSERT_EQ(bodies.size(), 8u);
    for (Rigidbody* body : bodies) {
        EXPECT_FALSE(body->isKinematic());
        const auto* filter = body->GetComponent<MeshFilter>();
        // Mass is density times the volume of the piece's own mesh, with the density of 2 from
        // MakeRoot.
        EXPECT_NEAR(body->mass(), 2.f * VoronoiShatter::Volume(*filter->sharedMesh()), 1e-4f);
        EXPECT_EQ(body->gameObject()->GetComponents<Collider>().size(), 1u)
            << "the shatter's convex collider is kept";
    }
    const std::vector<glm::vec3> before = ChildPositions(root);
    // A full second under gravity. Pieces that were awake would slump by more than the
    // hundred-thousandth allowed here.
    Frames(60);
    const std::vector<glm::vec3> rested = ChildPositions(root);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_LT(glm::distance(before[i], rested[i]), 1e-5f);
    for (Rigidbody* body : bodies)
        EXPECT_TRUE(body->IsSleeping());

    // The blast is centred half a unit below the root, near the floor, and its radius of 10
    // reaches every piece.
    const glm::vec3 blast = root->transform()->position() + glm::vec3(0.f, -0.5f, 0.f);
    rigid->AddExplosionForce(5.f, blast, 10.f, 0.f, ForceMode::Impulse);
    Frames(10);
    const std::vector<glm::vec3> after = ChildPositions(root);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_GT(glm::distance(after[i], blast), glm::distance(before[i], blast)) << "piece " << i;
}

TEST_F(RigidDemolitionTest, DynamicFragmentsFallAtOnce) {
    GameObject* root = ShatteredCrate(6, 3.f);
    // There is no floor in this scene, so nothing stops the fall.
    MakeRoot(root, RigidSimulationType::Dynamic)->Initialize();
    const std::vector<glm::vec3> before = ChildPositions(root);
    Frames(30);
    const std::vector<glm::vec3> after = ChildPositions(root);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_LT(after[i].y, before[i].y - 1.f) << "half a second of free fall";
}

TEST_F(RigidDemolitionTest, WokenFragmentsOfARestingCrateSettleTogether) {
    MakeFloor();
    GameObject* root = ShatteredCrate(8, 0.f);
    MakeRoot(root, RigidSimulationType::Dynamic)->Initialize();
    const std::vector<glm::vec3> before = ChildPositions(root);
    Frames(60);
    const std::vector<glm::vec3> after = ChildPositions(root);
    // Neighbours touch from the start. Colliders that overlapped would be driven apart by the
    // solver and carry pieces much further than 0.06.
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_LT(glm::distance(after[i], before[i]), 0.06f) << "pieces slump, they do not burst apart";
}

// Measures rest as the physics world sees it: a pile is at rest when all its bodies sleep at the
// same moment.
class RigidRestTest : public RigidDemolitionTest {
protected:
    /// Frames until every body of pRigid sleeps; the seconds it took, or pLimit when they did not.
    float SecondsUntilAsleep(const RigidDemolition& pRigid, float pLimit) {
        float t = 0.f;
        for (; t < pLimit; t += FRAME) {
            // Checked before stepping, so a pile already asleep gives 0. An empty list passes as
            // asleep too, so the component must have been initialized. Callers compare with pLimit
            // to tell success from running out of time.
            const std::vector<Rigidbody*> bodies = pRigid.bodies();
            if (std::all_of(bodies.begin(), bodies.end(), [](Rigidbody* b) { return b->IsSleeping(); }))
                return t;
            Frames(1);
        }
        return pLimit;
    }
};

TEST_F(RigidRestTest, ADroppedPileComesToRestSoonAfterLanding) {
    // The world's own rule alone leaves such a heap nudging itself awake for many seconds; the pieces'
    // rule lays it to rest within a second or two of its landing, and is off with a RestSpeed of 0.
    constexpr float RESTED_WITHIN = 2.f;
    struct Case {
        const char* Name;
        float RestSpeed;
    };
    const Case cases[] = {{"pieces' rule", 0.5f}, {"switched off", 0.f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Both cases start from the same seed and the same cut, so RestSpeed is what differs
        // between them.
        Restart(3);
        MakeFloor();
        // From 0.6 up the fall takes about 0.35 s, and that time counts towards the two seconds.
        GameObject* root = ShatteredCrate(12, 0.6f);
        RigidDemolition* rigid = MakeRoot(root, RigidSimulationType::Dynamic);
        rigid->RestSpeed = c.RestSpeed;
        rigid->Initialize();
        // The limit of 8 s bounds the slow case; it is enough to know that it took longer than 2.
        const float seconds = SecondsUntilAsleep(*rigid, 8.f);
        if (c.RestSpeed > 0.f)
            EXPECT_LE(seconds, RESTED_WITHIN);
        else
            EXPECT_GT(seconds, RESTED_WITHIN) << "the world alone is slower, or the rule would not be needed";
        for (Rigidbody* body : rigid->bodies())
            EXPECT_LT(body->transform()->position().y, 1.2f) << "asleep on the floor, not in the air";
    }
}

TEST_F(RigidRestTest, ASleepingPileHitByABodyWakesAndSettlesAgain) {
    MakeFloor();
    GameObject* root = ShatteredCrate(8, 0.f);
    RigidDemolition* rigid = MakeRoot(root, RigidSimulationType::Dynamic);
    rigid->Initialize();
    // The hit must meet sleeping bodies, or the test would not show that it wakes them.
    ASSERT_LT(SecondsUntilAsleep(*rigid, 3.f), 3.f);
    const std::vector<glm::vec3> rested = ChildPositions(root);

    GameObject* ball = GameObject::Create("Ball");
    // The front face starts 0.8 from the crate and closes in at 6 a second, so contact comes after
    // about 8 of the 20 frames.
    ball->transform()->SetPosition({0.f, 0.5f, -1.5f});
    ball->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.4f));
    auto* body = ball->AddComponent<Rigidbody>();
    // The whole crate has a mass of 2, density 2 times a volume of 1, so a mass of 5 pushes
    // through it.
    body->SetMass(5.f);
    // Keeps the flight level at half the crate's height.
    body->SetUseGravity(false);
    body->SetVelocity({0.f, 0.f, 6.f});
    Frames(20);
    const std::vector<glm::vec3> hit = ChildPositions(root);
    float moved = 0.f;
    for (size_t i = 0; i < rested.size(); ++i)
        moved = std::max(moved, glm::distance(rested[i], hit[i]));
    EXPECT_GT(moved, 0.1f) << "the hit woke the pile and scattered it";
    // Taken away so that it cannot go on pushing the pieces while they settle.
    Object::Destroy(ball);
    EXPECT_LT(SecondsUntilAsleep(*rigid, 3.f), 3.f) << "woken pieces settle again";
}

TEST_F(RigidRestTest, APieceSlowOnlyForAMomentFallsOnToTheFloor) {
    // Thrown straight up, a piece is slow for a moment at the top; resting on a shelf that goes, it
    // is still for a moment before it falls. Neither may hang in the air nor sink in slow motion.
    struct Case {
        const char* Name;
        float UpwardSpeed;
        bool OnAShelf;
    };
    const Case cases[] = {{"thrown up", 1.5f, false}, {"shelf taken away", 0.f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart(5);
        MakeFloor();
        GameObject* shelf = GameObject::Create("Shelf");
        // The shelf's top is at 1.75 + 0.25 = 2. The chip is 0.2 high with its centre at 2.1, so
        // it starts just touching the shelf.
        shelf->transform()->SetPosition({0.f, 1.75f, 0.f});
        auto* shelfBox = shelf->AddComponent<BoxCollider>();
        shelfBox->SetSize({1.f, 0.5f, 1.f});
        // When thrown up, the chip starts in free air with the shelf's collider off.
        shelfBox->SetEnabled(c.OnAShelf);
        GameObject* go = GameObject::Create("Chip");
        go->transform()->SetPosition({0.f, 2.1f, 0.f});
        go->transform()->SetLocalScale(glm::vec3(0.2f));
        go->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Box());
        // With the settings left alone, the object itself becomes the body, not its children.
        auto* rigid = go->AddComponent<RigidDemolition>();
        rigid->Initialize();
        Rigidbody* body = go->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        if (c.OnAShelf) {
            ASSERT_LT(SecondsUntilAsleep(*rigid, 2.f), 2.f) << "it rests on the shelf first";
            // The support goes while the body sleeps; it has to wake and fall, not stay hanging.
            shelfBox->SetEnabled(false);
        }
        body->SetVelocity({0.f, c.UpwardSpeed, 0.f});
        // Thrown at 1.5 the chip peaks after 0.15 s and lands after about 0.8 s; from the shelf it
        // takes about 0.64 s. A fall slowed on the way would miss the one second given here.
        Frames(60);
        // Lying flat its centre is at 0.1, so 0.3 also allows for a chip leaning on an edge.
        EXPECT_LT(go->transform()->position().y, 0.3f) << "within a second it lies on the floor";
    }
}

TEST_F(RigidDemolitionTest, MeshObjectBecomesItsOwnBody) {
    struct Case {
        const char* Name;
        RigidInitialization Initialization;
        RigidSimulationType Simulation;
        bool OwnCollider;
    };
    const Case cases[] = {
        {"by method, dynamic", RigidInitialization::ByMethod, RigidSimulationType::Dynamic, false},
        {"at start, kinematic", RigidInitialization::AtStart, RigidSimulationType::Kinematic, false},
        {"at start, own box collider", RigidInitialization::AtStart, RigidSimulationType::Dynamic, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart(1);
        GameObject* go = GameObject::Create("Plank");
        go->transform()->SetLocalScale({2.f, 0.5f, 1.f});
        go->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Box());
        if (c.OwnCollider) go->AddComponent<BoxCollider>();
        auto* rigid = go->AddComponent<RigidDemolition>();
        // Set before the first frame, because with AtStart the body is made in that frame from
        // these fields.
        rigid->Initialization = c.Initialization;
        rigid->SimulationType = c.Simulation;
        Frames(1);
        if (c.Initialization == RigidInitialization::ByMethod) {
            EXPECT_EQ(go->GetComponent<Rigidbody>(), nullptr);
            rigid->Initialize();
        }
        // For each case this is a repeated call, after Start or after the call above, and it must
        // not add a second body or collider.
        rigid->Initialize();
        ASSERT_EQ(go->GetComponents<Rigidbody>().size(), 1u);
        auto* body = go->GetComponent<Rigidbody>();
        EXPECT_EQ(body->isKinematic(), c.Simulation == RigidSimulationType::Kinematic);
        // The scale is part of the volume: the box mesh measures 1 on each side and the object
        // stretches it.
        EXPECT_NEAR(body->mass(), 1.f, 1e-3f) << "density 1 times 2 x 0.5 x 1";
        EXPECT_EQ(go->GetComponents<Collider>().size(), 1u);
        // An existing collider is kept and used; a mesh collider is added when there is none.
        EXPECT_EQ(go->GetComponent<MeshCollider>() != nullptr, !c.OwnCollider);
        ASSERT_EQ(rigid->bodies().size(), 1u);
        // Read after the first frame, in which a body made at start may already have begun to
        // fall.
        const float y = go->transform()->position().y;
        Frames(20);
        if (c.Simulation == RigidSimulationType::Kinematic)
            EXPECT_FLOAT_EQ(go->transform()->position().y, y);
        else
            EXPECT_LT(go->transform()->position().y, y - 0.1f);
    }
}

TEST_F(RigidDemolitionTest, RootWithoutMeshesLogsAndMakesNothing) {
    GameObject* root = GameObject::Create("Empty");
    // The root does have a child, so it is the missing mesh that leaves nothing to build from, not
    // an empty hierarchy.
    GameObject::Create("Child")->transform()->SetParent(root->transform(), false);
    auto* rigid = MakeRoot(root, RigidSimulationType::Sleeping);
    rigid->Initialize();
    EXPECT_TRUE(rigid->bodies().empty());
    EXPECT_EQ(root->GetComponentsInChildren<Rigidbody>().size(), 0u);
}

// The way a breakable piece drives the kit: cut at level start, bodies attached asleep, woken by a
// blast when it crumbles; all of it set up from content.
TEST_F(RigidDemolitionTest, ContentBreakableFragmentsAttachesAndCrumbles) {
    MakeFloor();
    GameObject* piece = Spawn(nlohmann::json::parse(R"({ "name": "Pot", "position": [0, 0.5, 0], "children": [
        { "name": "PotMesh", "components": [
            { "type": "MeshFilter", "mesh": "Primitives/Cube" },
            { "type": "MeshRenderer" },
            { "type": "MeshShatter", "FragmentCount": 6, "Seed": 4 } ] } ] })"));
    ASSERT_NE(piece, nullptr);
    auto* shatter = piece->GetComponentInChildren<MeshShatter>();
    ASSERT_NE(shatter, nullptr);
    // Cutting hides the original mesh object and puts the root of the pieces beside it under the
    // same parent, which the loop below depends on.
    ASSERT_TRUE(shatter->Fragment());
    GameObject* root = shatter->fragmentRoot();
    ASSERT_EQ(root->transform()->parent(), piece->transform());

    std::vector<RigidDemolition*> rigids;
    for (int i = 0; i < piece->transform()->childCount(); ++i) {
        GameObject* child = piece->transform()->GetChild(i)->gameObject();
        // Skips the original mesh, now inactive; given a body, it would be a whole pot among its
        // own pieces.
        if (!child->activeSelf()) continue;
        auto* rigid = child->AddComponent<RigidDemolition>();
        rigid->Initialization = RigidInitialization::ByMethod;
        rigid->SimulationType = RigidSimulationType::Sleeping;
        rigid->DemolitionType = RigidDemolitionType::None;
        // A child with its own renderer is a single body, one without is taken as a parent of
        // pieces. The root of the pieces falls in the second group.
        rigid->ObjectType = child->GetComponent<MeshRenderer>() != nullptr ? RigidObjectType::Mesh
                                                                           : RigidObjectType::MeshRoot;
        rigids.push_back(rigid);
    }
    ASSERT_EQ(rigids.size(), 1u) << "only the fragments' root is left active";
    EXPECT_EQ(rigids[0]->ObjectType, RigidObjectType::MeshRoot);
    // No bodies exist yet, so the pieces stay put and the positions taken next are those of the
    // intact pot.
    Frames(10);
    const std::vector<glm::vec3> intact = ChildPositions(root);
    for (RigidDemolition* rigid : rigids) {
        rigid->Initialize();
        // The blast sits at y = 1, the top of the pot. Initialize comes first, since the force
        // needs bodies to act on, and it has to wake them as they are created asleep.
        rigid->AddExplosionForce(50.f, piece->transform()->position() + glm::vec3(0.f, 0.5f, 0.f), 10.f, 0.f,
                                 ForceMode::Impulse);
    }
    EXPECT_EQ(rigids[0]->bodies().size(), 6u);
    Frames(10);
    const std::vector<glm::vec3> crumbled = ChildPositions(root);
    for (size_t i = 0; i < intact.size(); ++i)
        EXPECT_GT(glm::distance(intact[i], crumbled[i]), 0.1f) << "piece " << i << " flies off";
}

TEST_F(RigidDemolitionTest, SettingsLoadFromContent) {
    // Three components share one object to load in one go. No frame is stepped, so the values are
    // read as loaded, before Start can act on them.
    GameObject* go = Spawn(nlohmann::json::parse(R"({ "name": "Wall", "components": [
        { "type": "RigidDemolition", "Initialization": "ByMethod", "SimulationType": "Sleeping",
          "DemolitionType": "None", "ObjectType": "MeshRoot", "Density": 3, "RestSpeed": 0.4,
          "RestAngularSpeed": 1.5, "RestSeconds": 0.25 },
        { "type": "MeshShatter", "FragmentCount": 6, "Seed": 4, "FitColliderMargins": true },
        { "type": "MeshExploder", "FragmentCount": 5, "Speed": [2, 3], "Spin": 90, "Lifetime": 1.5,
          "UsePhysics": true } ] })"));
    ASSERT_NE(go, nullptr);
    auto* rigid = go->GetComponent<RigidDemolition>();
    ASSERT_NE(rigid, nullptr);
    EXPECT_EQ(rigid->SimulationType, RigidSimulationType::Sleeping);
    EXPECT_EQ(rigid->ObjectType, RigidObjectType::MeshRoot);
    EXPECT_FLOAT_EQ(rigid->Density, 3.f);
    EXPECT_FLOAT_EQ(rigid->RestSpeed, 0.4f);
    EXPECT_FLOAT_EQ(rigid->RestAngularSpeed, 1.5f);
    EXPECT_FLOAT_EQ(rigid->RestSeconds, 0.25f);
    EXPECT_EQ(go->GetComponent<MeshShatter>()->FragmentCount, 6);
    EXPECT_TRUE(go->GetComponent<MeshShatter>()->FitColliderMargins);
    auto* exploder = go->GetComponent<MeshExploder>();
    ASSERT_NE(exploder, nullptr);
    EXPECT_FLOAT_EQ(exploder->Speed.Max, 3.f);
    // A single number fills the range, while Speed above gives both ends.
    EXPECT_FLOAT_EQ(exploder->Spin.Min, 90.f);
    EXPECT_TRUE(exploder->UsePhysics);
    // An unknown enum name, text for a number and a range with its ends reversed: each must stop
    // the load with an error, not fall back to a default.
    for (const char* bad : {R"({ "type": "RigidDemolition", "SimulationType": "Asleep" })",
                            R"({ "type": "MeshShatter", "FragmentCount": "many" })",
                            R"({ "type": "MeshExploder", "Spin": [720, 90] })"}) {
        nlohmann::json file = {{"name", "Bad"}, {"components", {nlohmann::json::parse(bad)}}};
        EXPECT_FALSE(CompileErrors(file).empty()) << bad;
    }
}

} // namespace
} // namespace rk::test
