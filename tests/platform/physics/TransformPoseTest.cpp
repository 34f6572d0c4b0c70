#include "PhysicsFixture.h"

#include "platform/physics/TransformPose.h"

#include <glm/gtc/quaternion.hpp>

namespace rk::test {
namespace {

struct ChainCase {
    const char* Name;
    glm::vec3 ParentScale;
    glm::vec3 ChildScale;
};

// The physics sync reads and writes world poses with one walk up the hierarchy; it must agree with
// the transform's own accessors, or bodies would drift each step or wake up as if game code had
// moved them.
TEST_F(PhysicsTest, WorldPosesAgreeWithTheTransformAccessors) {
    const ChainCase cases[] = {
        {"unscaled", glm::vec3(1.f), glm::vec3(1.f)},
        {"uniform", glm::vec3(2.f), glm::vec3(0.5f)},
        {"non-uniform under rotation", glm::vec3(2.f, 0.5f, 1.5f), glm::vec3(1.f, 3.f, 0.25f)},
        {"mirrored", glm::vec3(-1.f, 1.f, 1.f), glm::vec3(1.f, 1.f, -2.f)},
    };
    for (const ChainCase& c : cases) {
        GameObject* root = Make("Root", {1.f, 2.f, 3.f});
        root->transform()->SetLocalRotation(Transform::EulerToQuat({10.f, 40.f, -20.f}));
        GameObject* parent = Make("Parent", {0.f, 0.f, 0.f}, root);
        parent->transform()->SetLocalPosition({0.5f, -1.f, 2.f});
        parent->transform()->SetLocalRotation(Transform::EulerToQuat({-30.f, 15.f, 70.f}));
        parent->transform()->SetLocalScale(c.ParentScale);
        GameObject* child = Make("Child", {0.f, 0.f, 0.f}, parent);
        child->transform()->SetLocalPosition({-0.3f, 0.7f, 0.2f});
        child->transform()->SetLocalRotation(Transform::EulerToQuat({5.f, -60.f, 25.f}));
        child->transform()->SetLocalScale(c.ChildScale);
        Transform* t = child->transform();

        const glm::vec3 point(0.1f, -0.2f, 0.3f);
        const bt::Pose pose = bt::WorldPose(*t, point);
        const glm::vec3 expected = t->TransformPoint(point);
        EXPECT_LT(glm::length(pose.Position - expected), 1e-5f) << c.Name;
        EXPECT_GT(std::abs(glm::dot(pose.Rotation, t->rotation())), 1.f - 1e-6f) << c.Name;
        // The object's own origin, as the sync reads it.
        EXPECT_LT(glm::length(bt::WorldPose(*t).Position - t->position()), 1e-5f) << c.Name;

        const bt::Pose target{{4.f, -1.f, 0.5f},
                              glm::normalize(Transform::EulerToQuat({20.f, 100.f, -45.f}))};
        bt::SetWorldPose(*t, target);
        EXPECT_LT(glm::length(t->position() - target.Position), 1e-5f) << c.Name;
        EXPECT_GT(std::abs(glm::dot(t->rotation(), target.Rotation)), 1.f - 1e-6f) << c.Name;
        // Written and read back by the walk itself: within the sync's "did game code move it" noise.
        EXPECT_FALSE(bt::PoseMoved(bt::WorldPose(*t), target)) << c.Name;

        // A root object takes the pose as its local one.
        bt::SetWorldPose(*root->transform(), target);
        EXPECT_EQ(root->transform()->localPosition(), target.Position) << c.Name;
        Object::DestroyImmediate(root);
    }
}

TEST_F(PhysicsTest, AZeroScaleAncestorLeavesFiniteLocals) {
    GameObject* parent = Make("Flat", {1.f, 0.f, 0.f});
    parent->transform()->SetLocalScale({1.f, 0.f, 1.f});
    GameObject* child = Make("Child", {0.f, 0.f, 0.f}, parent);
    bt::SetWorldPose(*child->transform(), {{2.f, 3.f, 4.f}, glm::quat(1.f, 0.f, 0.f, 0.f)});
    const glm::vec3 local = child->transform()->localPosition();
    EXPECT_TRUE(std::isfinite(local.x) && std::isfinite(local.y) && std::isfinite(local.z));
    EXPECT_FLOAT_EQ(local.x, 1.f);
    EXPECT_FLOAT_EQ(local.z, 4.f);
}

} // namespace
} // namespace rk::test
