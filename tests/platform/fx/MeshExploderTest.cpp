/*
 * Cuts a ball into pieces, blows it apart in a headless engine and measures where the pieces go,
 * how they turn and when they vanish. A typical test builds its bomb, lets one frame pass so that
 * the cut exists, then calls Explode and steps frames, reading the children of the root it got
 * back. The cache of cuts outlives an engine restart, so the test that counts cuts empties it
 * first; objects of the scene do not survive a Restart.
 */
#include "FxFixture.h"

#include "platform/fx/MeshExploder.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Primitives.h"

#include <glm/glm.hpp>

namespace rk::test {
namespace {

class MeshExploderTest : public FxTest {
protected:
    /// A bomb's visual: a ball at pPosition with an exploder that has cut it at Start.
    MeshExploder* MakeBomb(const glm::vec3& pPosition, bool pPhysics = false) {
        GameObject* go = GameObject::Create("BombVisual");
        go->transform()->SetPosition(pPosition);
        go->transform()->SetLocalScale(glm::vec3(0.8f));
        go->AddComponent<MeshFilter>()->SetSharedMesh(Primitives::Sphere());
        go->AddComponent<MeshRenderer>();
        auto* exploder = go->AddComponent<MeshExploder>();
        exploder->FragmentCount = 8;
        exploder->Lifetime = 1.f;
        exploder->GravityModifier = 0.f;
        exploder->UsePhysics = pPhysics;
        // Start runs in this frame and cuts with the settings above, so they must be set before
        // it. Later changes count from the next Prepare or Explode.
        Frames(1);
        return exploder;
    }
};

TEST_F(MeshExploderTest, PiecesFlyOutwardSpinAndAreCleanedUp) {
    const glm::vec3 centre(2.f, 1.f, -3.f);
    MeshExploder* exploder = MakeBomb(centre);
    // A Ref turns false once its object is destroyed, which the last check relies on; a raw
    // pointer would dangle there.
    Ref<GameObject> root = exploder->Explode();
    ASSERT_TRUE(root);
    EXPECT_FALSE(exploder->GetComponent<MeshRenderer>()->enabled()) << "the pieces replace the visual";
    // What a bomb does next: its visual's object goes away; the pieces must not go with it.
    exploder->gameObject()->SetActive(false);
    ASSERT_EQ(root->transform()->childCount(), 8);
    const std::vector<glm::vec3> start = ChildPositions(root);
    for (const glm::vec3& p : start)
        EXPECT_LT(glm::distance(p, centre), 0.4f) << "pieces start where the ball was";
    // 15 frames are 0.25 s, so at a speed of 4 a piece covers 1 unit; 0.9 of that must point
    // outward.
    Frames(15);
    const std::vector<glm::vec3> flown = ChildPositions(root);
    for (size_t i = 0; i < start.size(); ++i) {
        const glm::vec3 outward = glm::normalize(start[i] - centre);
        EXPECT_GT(glm::dot(flown[i] - start[i], outward), 0.25f * 4.f * 0.9f) << "piece " << i;
        // w is the cosine of half the turn, so below 0.9999 means more than about 1.6 degrees. The
        // sign is dropped because q and -q are the same rotation.
        const glm::quat turn = root->transform()->GetChild(static_cast<int>(i))->localRotation();
        EXPECT_LT(std::abs(turn.w), 0.9999f) << "piece " << i << " spins";
    }
    // Now 55 frames, or 0.92 s, into a lifetime of 1 s; the 8 frames further down bring it to 1.05
    // s.
    Frames(40);
    ASSERT_TRUE(root);
    EXPECT_LT(root->transform()->GetChild(0)->localScale().x, 0.5f) << "pieces shrink away before the end";
    Frames(8);
    EXPECT_FALSE(root) << "the pieces are destroyed after their lifetime";
}

TEST_F(MeshExploderTest, PhysicsPiecesGetOutwardVelocities) {
    const glm::vec3 centre(0.f, 5.f, 0.f);
    MeshExploder* exploder = MakeBomb(centre, true);
    GameObject* root = exploder->Explode();
    ASSERT_NE(root, nullptr);
    const std::vector<glm::vec3> start = ChildPositions(root);
    for (int i = 0; i < root->transform()->childCount(); ++i) {
        auto* body = root->transform()->GetChild(i)->gameObject()->GetComponent<Rigidbody>();
        ASSERT_NE(body, nullptr);
        const glm::vec3 outward = glm::normalize(start[static_cast<size_t>(i)] - centre);
        // No frame has run since Explode, so this is the launch velocity itself, before a physics
        // step could change it.
        EXPECT_GT(glm::dot(body->velocity(), outward), 4.f * 0.99f);
        EXPECT_GT(glm::length(body->angularVelocity()), 0.f);
    }
}

TEST_F(MeshExploderTest, TheRunSeedFixesTheFlight) {
    auto flight = [this](uint32_t pSeed) {
        Restart(pSeed);
        GameObject* root = MakeBomb(glm::vec3(0.f))->Explode();
        Frames(5);
        // Positions are returned by value because the next flight's Restart destroys this scene.
        return ChildPositions(root);
    };
    EXPECT_EQ(flight(8), flight(8));
    EXPECT_NE(flight(8), flight(9));
}

TEST_F(MeshExploderTest, UnseededBombsOfOneMeshShareOneCutAcrossLevels) {
    // Cuts left by earlier tests would be counted too, and the expected 1, 2 and 3 would not hold.
    VoronoiShatter::ClearCutCache();
    auto level = [this](uint32_t pSeed) {
        Restart(pSeed);
        MeshExploder* first = MakeBomb(glm::vec3(0.f));
        MeshExploder* second = MakeBomb(glm::vec3(3.f, 0.f, 0.f));
        EXPECT_EQ(VoronoiShatter::CachedCutCount(), 1) << "run seed " << pSeed;
        GameObject* a = first->Explode();
        GameObject* b = second->Explode();
        EXPECT_EQ(a->transform()->GetChild(0)->gameObject()->GetComponent<MeshFilter>()->sharedMesh(),
                  b->transform()->GetChild(0)->gameObject()->GetComponent<MeshFilter>()->sharedMesh());
        Frames(5);
        std::vector<glm::vec3> flight = ChildPositions(a);
        for (glm::vec3& p : flight)
            p -= glm::vec3(3.f, 0.f, 0.f);
        EXPECT_NE(flight, ChildPositions(b)) << "each bomb's pieces fly their own way";
    };
    level(3);
    // The second level finds the cut of the first: the count stays 1 although engine and seed are
    // new.
    level(4);
    // A bomb made bigger, or cut finer, is no bomb of the same settings.
    MeshExploder* big = MakeBomb(glm::vec3(0.f));
    big->transform()->SetLocalScale(glm::vec3(1.6f));
    ASSERT_TRUE(big->Prepare());
    EXPECT_EQ(VoronoiShatter::CachedCutCount(), 2);
    MeshExploder* fine = MakeBomb(glm::vec3(0.f));
    // Start has already cut this one into 8, so Explode must notice the changed count and cut
    // again.
    fine->FragmentCount = 12;
    GameObject* root = fine->Explode();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->transform()->childCount(), 12);
    EXPECT_EQ(VoronoiShatter::CachedCutCount(), 3);
}

TEST_F(MeshExploderTest, TheCutIsReusedUntilTheMeshChanges) {
    MeshExploder* exploder = MakeBomb(glm::vec3(0.f));
    auto firstMesh = [](const GameObject* pRoot) {
        return pRoot->transform()->GetChild(0)->gameObject()->GetComponent<MeshFilter>()->sharedMesh();
    };
    const auto first = firstMesh(exploder->Explode());
    EXPECT_EQ(firstMesh(exploder->Explode()), first) << "a second explosion reuses the cut";
    exploder->GetComponent<MeshFilter>()->SetSharedMesh(Primitives::Box());
    GameObject* root = exploder->Explode();
    EXPECT_NE(firstMesh(root), first);
    // The meshes are measured without their transforms, so the object's scale of 0.8 has to be in
    // the vertices: 0.8 cubed is 0.512, while a ball fitting that box has about 0.268.
    float volume = 0.f;
    for (int i = 0; i < root->transform()->childCount(); ++i)
        volume += VoronoiShatter::Volume(
            *root->transform()->GetChild(i)->gameObject()->GetComponent<MeshFilter>()->sharedMesh());
    EXPECT_NEAR(volume, 0.8f * 0.8f * 0.8f, 0.005f) << "pieces of the box, not of the ball";
}

TEST_F(MeshExploderTest, NothingToBlowApartLogsAndReturnsNull) {
    GameObject* go = GameObject::Create("NoMesh");
    auto* exploder = go->AddComponent<MeshExploder>();
    Frames(1);
    EXPECT_EQ(exploder->Explode(), nullptr);
    // The second call must fail like the first, with no half-made state left behind.
    EXPECT_EQ(exploder->Explode(), nullptr);
}

} // namespace
} // namespace rk::test
