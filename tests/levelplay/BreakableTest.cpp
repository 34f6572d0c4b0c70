#include "EnemyFixture.h"

#include "levelplay/BreakableUnit.h"
#include "platform/fx/MeshShatter.h"
#include "platform/fx/RigidDemolition.h"
#include "platform/nav/NavMeshObstacle.h"
#include "platform/render/Material.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

namespace lptest {
namespace {

class BreakableTest : public EnemyFixture {
protected:
    /// A 1 m crate standing on the floor: a trigger volume and an obstacle on the piece, its mesh
    /// (to be cut into six) on a child.
    BreakableUnit* MakeCrate(const glm::vec3& pPos, bool pObstacle = true) {
        rk::GameObject* piece = rk::GameObject::Create("Crate");
        piece->transform()->SetPosition(pPos);
        auto* volume = piece->AddComponent<rk::BoxCollider>();
        volume->SetSize({1.2f, 1.2f, 1.2f});
        volume->SetCenter({0, 0.5f, 0});
        volume->SetIsTrigger(true);
        if (pObstacle) piece->AddComponent<rk::NavMeshObstacle>();
        rk::GameObject* mesh = rk::Primitives::CreateObject(rk::PrimitiveType::Cube, "Mesh");
        mesh->transform()->SetParent(piece->transform(), false);
        mesh->transform()->SetLocalPosition({0, 0.5f, 0});
        auto* shatter = mesh->AddComponent<rk::MeshShatter>();
        shatter->FragmentCount = 6;
        shatter->Seed = 11;
        auto* unit = piece->AddComponent<BreakableUnit>();
        unit->NeedShatter = true;
        unit->BreakUnitMat = std::make_shared<rk::Material>();
        unit->CrumbleSound = SoundType::Crumble_Pot;
        return unit;
    }
    /// What the map does at level start for a piece marked NeedShatter.
    static void Prepare(BreakableUnit* pUnit) {
        pUnit->Fragment();
        pUnit->AttachRigid();
    }
    static std::vector<rk::Rigidbody*> Fragments(BreakableUnit* pUnit) {
        std::vector<rk::Rigidbody*> out;
        for (rk::RigidDemolition* rigid : pUnit->GetComponentsInChildren<rk::RigidDemolition>())
            for (rk::Rigidbody* body : rigid->bodies())
                out.push_back(body);
        return out;
    }
    /// A body on pLayer (tagged pTag) that crosses the crate at pSpeed along +z, gravity off.
    static rk::GameObject* Visitor(const glm::vec3& pPos, float pSpeed, int pLayer, const char* pTag,
                                   bool pKinematic = false) {
        rk::GameObject* go = rk::GameObject::Create("Visitor");
        go->SetLayer(pLayer);
        go->SetTag(pTag);
        go->transform()->SetPosition(pPos);
        auto* body = go->AddComponent<rk::Rigidbody>();
        body->SetUseGravity(false);
        body->SetIsKinematic(pKinematic);
        go->AddComponent<rk::SphereCollider>()->SetRadius(0.2f);
        if (!pKinematic) body->SetVelocity({0, 0, pSpeed});
        return go;
    }
};

// Cut at level start, the crate stands whole in its fragments; the player walking in crumbles it:
// colliders and obstacle off, the fragments fall and come to rest on the floor, asleep.
TEST_F(BreakableTest, ACutPieceCrumblesIntoFragmentsThatFallAndSleep) {
    BreakableUnit* unit = MakeCrate({0, 0, 0});
    Prepare(unit);
    ASSERT_EQ(unit->RBodies().size(), 1u) << "the fragment root, rigged as a mesh root";
    EXPECT_EQ(unit->RBodies()[0]->ObjectType, rk::RigidObjectType::MeshRoot);
    EXPECT_EQ(unit->RBodies()[0]->SimulationType, rk::RigidSimulationType::Sleeping);
    EXPECT_EQ(rk::GameObject::Find("Mesh"), nullptr) << "the whole mesh is hidden";
    RunGame(0.5f);
    EXPECT_TRUE(Fragments(unit).empty()) << "fragments stand still until the crumble";
    rk::GameObject* player = MakePlayer({0, 0, -3.f});
    player->transform()->SetPosition({0, 0, -0.4f});
    RunGame(0.1f);
    ASSERT_TRUE(unit->HasCrumbled());
    EXPECT_FALSE(unit->GetComponent<rk::Collider>()->enabled());
    EXPECT_FALSE(unit->GetComponent<rk::NavMeshObstacle>()->enabled());
    player->transform()->SetPosition({0, 0, -5.f});
    const std::vector<rk::Rigidbody*> fragments = Fragments(unit);
    ASSERT_EQ(fragments.size(), 6u);
    unit->Crumble(true);
    EXPECT_EQ(Fragments(unit).size(), 6u) << "a piece crumbles once";
    fragments[0]->AddForce({0, 0, 5.f}, rk::ForceMode::VelocityChange);
    RunGame(6.f);
    for (rk::Rigidbody* body : fragments) {
        EXPECT_GT(body->transform()->position().y, -0.1f);
        EXPECT_LT(body->transform()->position().y, 1.2f);
        EXPECT_TRUE(body->IsSleeping());
    }
}

// Who crumbles a piece: the player and kickables whatever their speed; other bodies only above
// 3 m/s; never the map layers; with NeedDeadEnemy never a living (kinematic) enemy.
TEST_F(BreakableTest, TriggerRules) {
    struct Case {
        const char* What;
        float Speed;
        int Layer;
        const char* Tag;
        bool Kinematic;
        bool NeedDeadEnemy;
        bool Crumbles;
    };
    const Case cases[] = {
        {"player, slow", 0.5f, 0, "Player", false, false, true},
        {"resting kickable pushed in", 0.5f, 0, "Kickable", false, false, true},
        {"body at exactly 3", 3.f, 0, "Untagged", false, false, false},
        {"body at 4", 4.f, 0, "Untagged", false, false, true},
        {"map body, fast", 20.f, 9, "Untagged", false, false, false},
        {"map body on layer 10", 20.f, 10, "Kickable", false, false, false},
        {"living enemy", 0.f, 8, "Kickable", true, false, true},
        {"living enemy, NeedDeadEnemy", 0.f, 8, "Kickable", true, true, false},
        {"flying ragdoll part, NeedDeadEnemy", 6.f, 8, "Untagged", false, true, true},
    };
    for (const Case& c : cases) {
        Restart();
        BreakableUnit* unit = MakeCrate({0, 0, 0}, false);
        unit->NeedDeadEnemy = c.NeedDeadEnemy;
        rk::GameObject* visitor =
            Visitor({0, 0.5f, c.Kinematic ? 0.f : -1.5f}, c.Speed, c.Layer, c.Tag, c.Kinematic);
        RunGame(c.Kinematic ? 0.1f : 1.5f / std::max(c.Speed, 0.5f) + 0.1f);
        EXPECT_EQ(unit->HasCrumbled(), c.Crumbles) << c.What;
        (void)visitor;
    }
}

// A piece whose fragments were destroyed before it crumbles (a level torn down in that frame)
// passes over them; a piece whose own object is going away starts nothing.
TEST_F(BreakableTest, CrumblingNeverTouchesDestroyedObjects) {
    BreakableUnit* unit = MakeCrate({0, 0, 0});
    Prepare(unit);
    rk::Object::DestroyImmediate(unit->RBodies()[0]->gameObject());
    unit->Crumble();
    EXPECT_TRUE(unit->HasCrumbled());
    RunGame(0.1f);

    BreakableUnit* leaving = MakeCrate({3, 0, 0});
    Prepare(leaving);
    rk::Object::Destroy(leaving->gameObject());
    leaving->Crumble();
    EXPECT_FALSE(leaving->HasCrumbled());
    mEngine->StepFrame();
}

// The shipped pieces: the wood box comes with its planks prepared, the pot and the wall are cut at
// level start; a flying body crumbles each into sleeping fragment bodies.
TEST_F(BreakableTest, ShippedPiecesCrumbleIntoTheirFragments) {
    struct Case {
        const char* Path;
        size_t Fragments;
    };
    const Case cases[] = {{"Prefabs/Props/WoodBox", 6}, {"Prefabs/Props/Pot", 8}, {"Prefabs/Props/Wall", 16}};
    for (const Case& c : cases) {
        Restart();
        auto* unit = Spawn(c.Path, {0, 0, 0})->GetComponent<BreakableUnit>();
        if (unit->NeedShatter) Prepare(unit);
        RunGame(0.2f);
        EXPECT_TRUE(Fragments(unit).empty()) << c.Path;
        Visitor({0, 0.5f, -2.f}, 8.f, 0, "Untagged");
        RunGame(0.5f);
        EXPECT_TRUE(unit->HasCrumbled()) << c.Path;
        EXPECT_EQ(Fragments(unit).size(), c.Fragments) << c.Path;
    }
}

} // namespace
} // namespace lptest
