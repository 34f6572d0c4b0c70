/*
 * Loads physics materials and templates from the test content folder and checks that their fields
 * arrive in the components and in the Bullet objects behind them. The fixture registers the types,
 * points Resources at that folder and installs the loaders, so each test can start with a Load
 * call. The path under test runs from the content file through the loaded template and Instantiate
 * to the component and then to Bullet. Faulty input is checked through the captured log.
 */
#include "PhysicsFixture.h"

#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/physics/CharacterJoint.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/PhysicMaterial.h"
#include "platform/physics/PhysicsTypes.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <filesystem>
#include <limits>

namespace rk::test {
namespace {

class PhysicsContentTest : public PhysicsTest {
protected:
    // The base constructor has already made the engine. The resource cache and content root are
    // static state shared between tests, so the cache is emptied before the root changes; no asset
    // loaded by an earlier test should answer for this folder.
    PhysicsContentTest() {
        RegisterPhysicsTypes();
        Resources::ClearCache();
        Resources::SetContentRoot(std::filesystem::path(RK_SOURCE_DIR) / "tests" / "platform" / "physics" /
                                  "content");
        InstallContentLoaders();
    }
    // Runs before the base destructor, so cached assets are dropped while the engine still exists.
    ~PhysicsContentTest() override { Resources::ClearCache(); }
};

TEST_F(PhysicsContentTest, TemplateFieldsReachTheSimulation) {
    auto material = Resources::Load<PhysicMaterial>("PhysicMaterials/Rubber");
    ASSERT_NE(material, nullptr);
    EXPECT_FLOAT_EQ(material->friction, 0.9f);
    EXPECT_FLOAT_EQ(material->bounciness, 0.8f);

    auto recipe = Resources::Load<Template>("Prefabs/Ragdoll");
    ASSERT_NE(recipe, nullptr);
    GameObject* root = Object::Instantiate(recipe);
    ASSERT_NE(root, nullptr);
    auto* body = root->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FLOAT_EQ(body->mass(), 12.f);
    EXPECT_TRUE(body->isKinematic());
    EXPECT_EQ(body->collisionDetectionMode(), CollisionDetectionMode::ContinuousDynamic);
    auto* capsule = root->GetComponent<CapsuleCollider>();
    ASSERT_NE(capsule, nullptr);
    EXPECT_EQ(capsule->direction(), 2);
    // Compares pointers, not values: the capsule must hold the very material loaded above, which
    // shows that both loads share one cached object.
    EXPECT_EQ(capsule->material(), material);
    EXPECT_EQ(capsule->attachedRigidbody(), body);
    // What Bullet got: friction of the material, the kinematic flag, damping.
    const btRigidBody* rb = body->bulletBody();
    ASSERT_NE(rb, nullptr);
    EXPECT_FLOAT_EQ(rb->getFriction(), 0.9f);
    EXPECT_TRUE(rb->isKinematicObject());
    EXPECT_FLOAT_EQ(rb->getLinearDamping(), 0.1f);

    GameObject* arm = root->transform()->Find("Arm")->gameObject();
    auto* armJoint = arm->GetComponent<CharacterJoint>();
    ASSERT_NE(armJoint, nullptr);
    // The joint's reference must resolve to the body of this new instance.
    EXPECT_EQ(armJoint->ConnectedBody.Get(), body);
    EXPECT_FLOAT_EQ(armJoint->Swing1Limit, 60.f);
    EXPECT_FALSE(arm->GetComponent<Rigidbody>()->useGravity());
    // The joint hands out its constraint through a general pointer; the cast gives null if it
    // built another kind, and the spans below exist just on this one.
    auto* cone = dynamic_cast<btConeTwistConstraint*>(armJoint->bulletConstraint());
    ASSERT_NE(cone, nullptr);
    EXPECT_NEAR(cone->getSwingSpan1(), glm::radians(60.f), 1e-5f);
    // The limits are 30 - (-10) = 40 degrees apart, and Bullet takes half of that as a symmetric
    // span, in radians.
    EXPECT_NEAR(cone->getTwistSpan(), glm::radians(20.f), 1e-5f) << "-10..30 is a 20 degree span each way";

    GameObject* leg = root->transform()->Find("Leg")->gameObject();
    auto* knee = leg->GetComponent<HingeJoint>();
    ASSERT_NE(knee, nullptr);
    EXPECT_TRUE(knee->UseLimits);
    EXPECT_FLOAT_EQ(knee->Limits.max, 90.f);
    EXPECT_NE(knee->bulletConstraint(), nullptr);
    EXPECT_TRUE(leg->GetComponent<SphereCollider>()->isTrigger());
    // The root has a body as well, so this shows that a collider binds to the body on its own
    // object before one further up.
    EXPECT_EQ(leg->GetComponent<SphereCollider>()->attachedRigidbody(), leg->GetComponent<Rigidbody>());
}

TEST_F(PhysicsContentTest, MeshColliderMarginReachesTheShape) {
    auto recipe = Resources::Load<Template>("Prefabs/Shard");
    ASSERT_NE(recipe, nullptr);
    GameObject* root = Object::Instantiate(recipe);
    ASSERT_NE(root, nullptr);
    auto* shard = root->GetComponent<MeshCollider>();
    auto* plain = root->transform()->Find("Plain")->gameObject()->GetComponent<MeshCollider>();
    ASSERT_NE(shard, nullptr);
    ASSERT_NE(plain, nullptr);
    // The shapes are read after a step, here and after the margin change below.
    Steps(1);
    EXPECT_FLOAT_EQ(shard->margin(), 0.01f);
    ASSERT_NE(shard->bulletShape(), nullptr);
    EXPECT_FLOAT_EQ(shard->bulletShape()->getMargin(), 0.01f);
    EXPECT_FLOAT_EQ(plain->margin(), MeshCollider::DEFAULT_MARGIN) << "without the field, Bullet's default";
    ASSERT_NE(plain->bulletShape(), nullptr);
    EXPECT_FLOAT_EQ(plain->bulletShape()->getMargin(), MeshCollider::DEFAULT_MARGIN);

    // A changed margin rebuilds the shape; a negative or non-number one is refused and logged.
    shard->SetMargin(0.002f);
    Steps(1);
    EXPECT_FLOAT_EQ(shard->bulletShape()->getMargin(), 0.002f);
    // NaN and infinity both slip past a simple "less than zero" test, so they are tried beside the
    // negative value.
    for (const float bad : {-0.01f, std::nanf(""), std::numeric_limits<float>::infinity()}) {
        // A new capture for each value keeps the message of one round from satisfying the next.
        LogCapture capture;
        shard->SetMargin(bad);
        EXPECT_TRUE(capture.Contains("Shard")) << bad;
        EXPECT_TRUE(capture.Contains("margin")) << bad;
        // The last accepted margin has to survive, not the 0.01 from the template.
        EXPECT_FLOAT_EQ(shard->margin(), 0.002f) << bad;
    }
}

TEST_F(PhysicsContentTest, BadFieldsAreReportedWithFileAndField) {
    // Must exist before the load, since the messages are written while the file is read.
    LogCapture capture;
    EXPECT_EQ(Resources::Load<Template>("Prefabs/BadRagdoll"), nullptr);
    EXPECT_TRUE(capture.Contains("BadRagdoll"));
    EXPECT_TRUE(capture.Contains("collisionDetectionMode"));
    // Two separate fields have to be named, so the loader may not stop reporting at the first bad
    // one.
    EXPECT_TRUE(capture.Contains("size"));
}

} // namespace
} // namespace rk::test
