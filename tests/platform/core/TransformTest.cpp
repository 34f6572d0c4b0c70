/*
 * Checks Transform against poses worked out by hand and, for whole trees, against world poses
 * rebuilt from the local ones. The expected values rest on a left-handed frame with +z forward, +x
 * right and +y up, and on angles in degrees. The fixture supplies a turned and scaled parent with
 * one child, and tests that need other shapes build their own objects beside it. The comparison
 * helpers return assertion results, so a failure prints both values. The last two tests run a list
 * of changes on one tree, each case starting from the state the previous one left, to show that a
 * change reaches every pose below it.
 */
#include "EngineFixture.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace rk::test {
namespace {

::testing::AssertionResult Near(const glm::vec3& pActual, const glm::vec3& pExpected,
                                float pTolerance = 1e-4f) {
    // The tolerance bounds the distance between the points, not each component on its own.
    if (glm::length(pActual - pExpected) <= pTolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << pActual.x << ", " << pActual.y << ", " << pActual.z << ") vs (" << pExpected.x << ", "
           << pExpected.y << ", " << pExpected.z << ")";
}

::testing::AssertionResult SameRotation(const glm::quat& pA, const glm::quat& pB) {
    // A quaternion and its negative are the same rotation, hence the absolute value. The dot
    // product is the cosine of half the angle between the two, so this limit accepts a difference
    // of about half a degree.
    if (std::abs(glm::dot(glm::normalize(pA), glm::normalize(pB))) >= 1.f - 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "rotations differ: (" << pA.w << ", " << pA.x << ", " << pA.y << ", " << pA.z << ") vs ("
           << pB.w << ", " << pB.x << ", " << pB.y << ", " << pB.z << ")";
}

// Angles compared on the circle, so 359.9999 and 0 count as equal.
::testing::AssertionResult SameAngles(const glm::vec3& pActual, const glm::vec3& pExpected,
                                      float pTolerance = 1e-2f) {
    for (int i = 0; i < 3; ++i) {
        // Whole turns are folded away first, so 720 against 0 gives 0.
        const float d = std::fmod(std::abs(pActual[i] - pExpected[i]), 360.f);
        // The shorter way round counts: for 359.9999 against 0, d is 359.9999 and 360 - d is
        // 0.0001.
        if (std::min(d, 360.f - d) > pTolerance)
            return ::testing::AssertionFailure()
                   << "(" << pActual.x << ", " << pActual.y << ", " << pActual.z << ") vs (" << pExpected.x
                   << ", " << pExpected.y << ", " << pExpected.z << ")";
    }
    return ::testing::AssertionSuccess();
}

class TransformTest : public EngineFixture {
protected:
    // Parent at (1, 2, 3), turned 90 degrees about y (its +x points to world -z), scaled 2.
    TransformTest() {
        mParent = Make("Parent")->transform();
        mParent->SetLocalPosition({1, 2, 3});
        mParent->SetLocalEulerAngles({0, 90, 0});
        mParent->SetLocalScale(glm::vec3(2.f));
        mChild = Make("Child", mParent->gameObject())->transform();
    }
    // Plain pointers: this class does not delete the objects behind them.
    Transform* mParent;
    Transform* mChild;
};

TEST_F(TransformTest, LocalAndWorldPosesUnderARotatedScaledParent) {
    mChild->SetLocalPosition({1, 0, 0});
    EXPECT_TRUE(Near(mChild->position(), {1, 2, 1})) << "(1,2,3) + R * (2,0,0) with R turning +x to -z";
    EXPECT_TRUE(Near(mChild->forward(), {1, 0, 0})) << "the parent's forward";
    EXPECT_TRUE(Near(mChild->right(), {0, 0, -1}));
    EXPECT_TRUE(Near(mChild->up(), {0, 1, 0}));
    EXPECT_TRUE(Near(mChild->lossyScale(), glm::vec3(2.f)));

    struct Case {
        glm::vec3 World;
        glm::vec3 Local;
    };
    // Each pair undoes the parent's pose by hand. World (3, 2, 3) is (2, 0, 0) from the parent;
    // the parent's +z points to world +x, and its scale of 2 halves the length, which gives local
    // (0, 0, 1).
    const Case cases[] = {
        {{1, 2, 3}, {0, 0, 0}}, {{1, 2, 1}, {1, 0, 0}}, {{3, 2, 3}, {0, 0, 1}}, {{1, 6, 3}, {0, 2, 0}}};
    for (const Case& c : cases) {
        mChild->SetPosition(c.World);
        EXPECT_TRUE(Near(mChild->localPosition(), c.Local));
        EXPECT_TRUE(Near(mChild->position(), c.World));
        EXPECT_TRUE(Near(mParent->InverseTransformPoint(c.World), c.Local));
        EXPECT_TRUE(Near(mParent->TransformPoint(c.Local), c.World));
    }

    const glm::quat world = Transform::EulerToQuat({10, 200, 30});
    // Setting a world rotation must solve for the local one, that is the inverse of the parent's
    // rotation times this value; the product two lines down checks it.
    mChild->SetRotation(world);
    EXPECT_TRUE(SameRotation(mChild->rotation(), world));
    EXPECT_TRUE(SameRotation(mParent->rotation() * mChild->localRotation(), world));
    // World yaw 180 under a parent at yaw 90 leaves a local yaw of 90.
    mChild->SetEulerAngles({0, 180, 0});
    EXPECT_TRUE(SameAngles(mChild->localEulerAngles(), {0, 90, 0}));

    // Directions ignore scale and position; vectors take scale.
    EXPECT_TRUE(Near(mParent->TransformDirection({1, 0, 0}), {0, 0, -1}));
    EXPECT_TRUE(Near(mParent->InverseTransformDirection({0, 0, -1}), {1, 0, 0}));
    EXPECT_TRUE(Near(mParent->TransformVector({1, 0, 0}), {0, 0, -2}));
    // The two matrices must cancel out. With w = 1 the point also takes the translation, so
    // position, rotation and scale are all covered.
    const glm::vec4 p = mChild->worldToLocalMatrix() * mChild->localToWorldMatrix() * glm::vec4(5, 6, 7, 1);
    EXPECT_TRUE(Near(glm::vec3(p), {5, 6, 7}));
}

TEST_F(TransformTest, SetParentKeepsTheWorldPoseOrTheLocalOne) {
    GameObject* loose = Make("Loose");
    Transform* t = loose->transform();
    const glm::vec3 position{4, 5, 6};
    const glm::quat rotation = Transform::EulerToQuat({0, 45, 0});
    t->SetPositionAndRotation(position, rotation);
    t->SetLocalScale(glm::vec3(3.f));

    // Keeping the world pose means rewriting the local one: a world scale of 3 under a parent
    // scaled 2 becomes a local scale of 1.5.
    t->SetParent(mParent, true);
    EXPECT_EQ(t->parent(), mParent);
    EXPECT_TRUE(Near(t->position(), position));
    EXPECT_TRUE(SameRotation(t->rotation(), rotation));
    EXPECT_TRUE(Near(t->lossyScale(), glm::vec3(3.f)));
    EXPECT_TRUE(Near(t->localScale(), glm::vec3(1.5f)));

    // Going back to the root must undo that rewrite, so the local scale returns to 3.
    t->SetParent(nullptr, true);
    EXPECT_EQ(t->parent(), nullptr);
    EXPECT_TRUE(Near(t->position(), position));
    EXPECT_TRUE(Near(t->localScale(), glm::vec3(3.f)));

    t->SetParent(mParent, false);
    EXPECT_TRUE(Near(t->localPosition(), position)) << "the local pose is kept";
    EXPECT_TRUE(SameRotation(t->localRotation(), rotation));
    // The world position now moves. (4, 5, 6) is scaled to (8, 10, 12), turned to (12, 10, -8) and
    // shifted by the parent to (13, 12, -5).
    EXPECT_TRUE(Near(t->position(), mParent->TransformPoint(position)));
    // The fixture's child came first, so the newcomer is appended at index 1.
    EXPECT_EQ(mParent->childCount(), 2);
    EXPECT_EQ(mParent->GetChild(1), t);
    EXPECT_EQ(t->GetSiblingIndex(), 1);
    t->SetSiblingIndex(0);
    EXPECT_EQ(mParent->GetChild(0), t);
    // With two children, index 2 is just past the end and must give null.
    EXPECT_EQ(mParent->GetChild(2), nullptr);
    EXPECT_EQ(t->root(), mParent);
    EXPECT_TRUE(t->IsChildOf(mParent));
    EXPECT_FALSE(mParent->IsChildOf(t));
}

TEST_F(TransformTest, SetParentThatWouldMakeACycleIsRefused) {
    Transform* grandchild = Make("Grandchild", mChild->gameObject())->transform();
    LogCapture log;
    // The chain is parent, child, grandchild, so this call would close a loop and any walk up the
    // parents would not end.
    mParent->SetParent(grandchild);
    // An object counts as its own descendant here, so the same message is logged a second time.
    mParent->SetParent(mParent);
    EXPECT_EQ(log.Count("cannot become a child of its own descendant"), 2);
    EXPECT_EQ(mParent->parent(), nullptr);
    EXPECT_EQ(grandchild->parent(), mChild);
    // A refused call must leave the scene's root list as it was, with the parent still in it once.
    EXPECT_EQ(mEngine->ActiveScene()->rootCount(), 1);
}

TEST_F(TransformTest, FindWalksAPathOfChildNames) {
    Transform* a = Make("A", mChild->gameObject())->transform();
    Transform* b = Make("B", a->gameObject())->transform();
    // Shares its name with the sibling before it, so a path to "B" has two candidates.
    Transform* b2 = Make("B", a->gameObject())->transform();
    struct Case {
        const char* Path;
        Transform* Expected;
    };
    // A path begins at the children and each name matches one level: "A" alone is null because it
    // is a grandchild. A trailing slash is ignored, and ".." steps up, so "Child/A/../A/B" goes
    // back to Child and down again.
    const Case cases[] = {
        {"Child", mChild}, {"Child/A", a},       {"Child/A/B", b},         {"Child/A/B/", b},
        {"A", nullptr},    {"Child/X", nullptr}, {"Child/A/B/C", nullptr}, {"Child/A/../A/B", b},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mParent->Find(c.Path), c.Expected) << c.Path;
    EXPECT_NE(b, b2) << "the first child of that name wins";
    b->gameObject()->SetActive(false);
    EXPECT_EQ(mParent->Find("Child/A/B"), b) << "inactive children are found by path";
}

TEST_F(TransformTest, LookAtTurnsForwardTowardTheTarget) {
    struct Case {
        glm::vec3 From;
        glm::vec3 Target;
    };
    // The cases include a half turn and targets straight above and below, where the view direction
    // is parallel to the y axis and cannot be combined with it to find a right axis.
    const Case cases[] = {{{0, 0, 0}, {0, 0, 5}},  {{0, 0, 0}, {3, 0, 0}},  {{1, 1, 1}, {-2, 4, 7}},
                          {{0, 0, 0}, {0, 0, -1}}, {{0, 0, 0}, {0, 10, 0}}, {{0, 2, 0}, {0, -5, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "target " << c.Target.x << "," << c.Target.y << "," << c.Target.z);
        Transform* t = Make("Looker")->transform();
        t->SetPosition(c.From);
        t->LookAt(c.Target);
        const glm::vec3 dir = glm::normalize(c.Target - c.From);
        EXPECT_TRUE(Near(t->forward(), dir));
        EXPECT_NEAR(glm::dot(t->up(), t->forward()), 0.f, 1e-5f);
        // With up (0, 1, 0) and forward (0, 0, 1) the cross product is (1, 0, 0), so a mirrored
        // frame would fail here.
        EXPECT_TRUE(Near(glm::cross(t->up(), t->forward()), t->right()))
            << "a right-angled, left-handed frame";
        // A vertical view has no such upright solution, since its up axis must itself lie flat, so
        // the roll checks are skipped for it.
        if (std::abs(dir.y) < 0.99f) {
            EXPECT_NEAR(t->right().y, 0.f, 1e-5f) << "no roll: right stays horizontal";
            EXPECT_GT(t->up().y, 0.f);
        }
    }
    // Toward another transform, and a custom up.
    Transform* target = Make("Target")->transform();
    target->SetPosition({0, 0, 10});
    Transform* t = Make("Looker")->transform();
    // The custom up is already perpendicular to the view direction (0, 0, 1), so it must come back
    // unchanged.
    t->LookAt(target, {1, 0, 0});
    EXPECT_TRUE(Near(t->forward(), {0, 0, 1}));
    EXPECT_TRUE(Near(t->up(), {1, 0, 0}));
    // Looking at its own position changes nothing.
    const glm::quat before = t->rotation();
    // The direction has zero length and cannot be normalized, so the old rotation must stay.
    t->LookAt(t->position());
    EXPECT_TRUE(SameRotation(t->rotation(), before));
}

TEST_F(TransformTest, EulerAnglesApplyZThenXThenY) {
    struct Case {
        glm::vec3 Euler;
        glm::vec3 Forward;
        glm::vec3 Up;
    };
    // The combined cases fix the order. For (90, 90, 0) the pitch takes forward to -y and up to
    // +z, then the yaw takes up to +x and leaves forward alone. Yaw first would put forward on +x,
    // where a pitch about x could not move it.
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}},
        {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}},
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}},
        {{90, 90, 0}, {0, -1, 0}, {1, 0, 0}},
        {{0, 90, 90}, {1, 0, 0}, {0, 0, 1}},
        {{-45, 0, 0}, {0, 0.70710677f, 0.70710677f}, {0, 0.70710677f, -0.70710677f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Euler.x << "," << c.Euler.y << "," << c.Euler.z);
        const glm::quat q = Transform::EulerToQuat(c.Euler);
        // Two axes are enough to pin down a whole rotation; forward alone would not notice a wrong
        // roll.
        EXPECT_TRUE(Near(q * glm::vec3(0, 0, 1), c.Forward));
        EXPECT_TRUE(Near(q * glm::vec3(0, 1, 0), c.Up));
    }
}

TEST_F(TransformTest, EulerRoundTripsIncludingGimbalLock) {
    struct Case {
        glm::vec3 In;
        glm::vec3 Out; // the canonical form read back: each angle in [0, 360), x within [-90, 90]
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-30, 200, 350}, {330, 200, 350}},
        {{45, -45, 90}, {45, 315, 90}},
        {{0, 360, 720}, {0, 0, 0}},
        {{120, 0, 0}, {60, 180, 180}}, // past vertical: the same rotation read the other way round
        {{90, 30, 10}, {90, 20, 0}},   // looking straight down: roll folds into yaw (y - z)
        {{-90, 30, 10}, {270, 40, 0}}, // straight up: y + z
        {{90, 0, 45}, {90, 315, 0}},
        {{270, 100, 0}, {270, 100, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.In.x << "," << c.In.y << "," << c.In.z);
        const glm::quat q = Transform::EulerToQuat(c.In);
        const glm::vec3 out = Transform::QuatToEuler(q);
        EXPECT_TRUE(SameAngles(out, c.Out));
        // Checked apart from the angles, because in gimbal lock the triple read back differs from
        // the one put in and must still describe the same rotation.
        EXPECT_TRUE(SameRotation(Transform::EulerToQuat(out), q))
            << "the angles read back name the same rotation";
        // SameAngles would accept 360 for 0 or -30 for 330, so the canonical range needs its own
        // check.
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(out[i], 0.f);
            EXPECT_LT(out[i], 360.f);
        }
        Transform* t = Make("E")->transform();
        // The setter and getter on an object must give the canonical form too: 120 about x is read
        // back as (60, 180, 180), not as it was set.
        t->SetLocalEulerAngles(c.In);
        EXPECT_TRUE(SameAngles(t->localEulerAngles(), c.Out));
    }
}

TEST_F(TransformTest, RotateAndTranslateInSelfOrWorldSpace) {
    Transform* t = Make("Mover")->transform();
    t->SetEulerAngles({0, 90, 0});
    t->Translate({0, 0, 1}); // along its own forward, world +x
    EXPECT_TRUE(Near(t->position(), {1, 0, 0}));
    // The same offset in world space ignores the yaw and adds to z.
    t->Translate({0, 0, 1}, Space::World);
    EXPECT_TRUE(Near(t->position(), {1, 0, 1}));

    t->Rotate({90, 0, 0}); // pitch about its own right axis (world -z)
    EXPECT_TRUE(Near(t->forward(), {0, -1, 0}));
    // The yaw is set afresh so that the pitch just applied does not carry over into the
    // world-space check.
    t->SetEulerAngles({0, 90, 0});
    t->Rotate({90, 0, 0}, Space::World); // about world x: its forward (+x) is unchanged
    EXPECT_TRUE(Near(t->forward(), {1, 0, 0}));
    t->SetEulerAngles({0, 0, 0});
    // The axis and angle form also takes degrees: 90 about y turns forward from +z to +x.
    t->Rotate({0, 1, 0}, 90.f);
    EXPECT_TRUE(Near(t->forward(), {1, 0, 0}));
    t->Rotate({0, 0, 0}, 90.f); // no axis: ignored
    EXPECT_TRUE(Near(t->forward(), {1, 0, 0}));
}

// The parent as the objects own each other, not as the transform keeps it.
const Transform* OwningParent(const Transform* pTransform) {
    const GameObject* parent = pTransform->gameObject()->parent();
    // Null at a root, which is what ends the upward walks below.
    return parent != nullptr ? parent->transform() : nullptr;
}

// The world matrix rebuilt from the local poses up the chain, with no help from any kept result.
glm::mat4 WorldFromLocals(const Transform* pTransform) {
    glm::mat4 world(1.f);
    for (const Transform* t = pTransform; t != nullptr; t = OwningParent(t)) {
        glm::mat4 local = glm::mat4_cast(t->localRotation());
        // Scaling the columns of the rotation matrix equals multiplying by the scale on the right,
        // so scale acts before rotation. The last column then adds the translation.
        local[0] *= t->localScale().x;
        local[1] *= t->localScale().y;
        local[2] *= t->localScale().z;
        local[3] = glm::vec4(t->localPosition(), 1.f);
        // The walk goes from the object upward, so each ancestor multiplies on the left; for a
        // leaf the result is root * mid * leaf.
        world = local * world;
    }
    return world;
}

glm::quat RotationFromLocals(const Transform* pTransform) {
    // The constructor takes w first, so this is the identity.
    glm::quat world(1.f, 0.f, 0.f, 0.f);
    for (const Transform* t = pTransform; t != nullptr; t = OwningParent(t))
        world = t->localRotation() * world;
    // Rotations are combined on their own instead of being taken from the world matrix, whose
    // columns may be skewed by uneven scale above a turned object.
    return world;
}

// Every world pose is read (so any kept copy is warm) before each change, then checked against the
// local poses: a change anywhere above an object, or a move to another parent, must reach it.
TEST_F(TransformTest, WorldPoseFollowsEveryChangeAboveIt) {
    Transform* root = Make("Root")->transform();
    Transform* mid = Make("Mid", root->gameObject())->transform();
    Transform* leaf = Make("Leaf", mid->gameObject())->transform();
    Transform* sibling = Make("Sibling", mid->gameObject())->transform();
    Transform* other = Make("Other")->transform();
    root->SetLocalPosition({1, 2, 3});
    mid->SetLocalPosition({0, 1, 0});
    leaf->SetLocalPosition({0, 0, 2});
    sibling->SetLocalPosition({1, 0, 0});
    other->SetLocalPosition({-4, 0, 0});
    // Stays null until the case that attaches the tree has run; the check loop uses that to know
    // when to include it.
    Transform* adopted = nullptr;

    struct Case {
        std::string Name;
        std::function<void()> Change;
    };
    // The order matters: later cases rely on the parents set by earlier ones, such as mid being
    // under other when other turns.
    const std::vector<Case> cases = {
        {"root moves",
         [&] {
             root->SetLocalPosition({5, 0, -1});
         }},
        {"root turns", [&] { root->SetLocalRotation(glm::angleAxis(0.7f, glm::vec3(0, 1, 0))); }},
        {"mid scales",
         [&] {
             // Uneven on purpose, so that scales mixed up between axes would show in the matrix
             // columns.
             mid->SetLocalScale({2, 1, 3});
         }},
        {"root turns by euler angles",
         [&] {
             root->SetLocalEulerAngles({10, 45, 0});
         }},
        {"mid moves in world space",
         [&] {
             // A world-space setter has to read the parent's current pose, which earlier cases
             // have moved, turned and scaled.
             mid->SetPosition({0, 3, 3});
         }},
        {"mid turns in world space", [&] { mid->SetRotation(glm::angleAxis(1.1f, glm::vec3(1, 0, 0))); }},
        {"root rotates and translates",
         [&] {
             root->Rotate({0, 30, 0});
             root->Translate({1, 0, 0}, Space::World);
         }},
        {"leaf changes, then mid: the sibling still follows",
         [&] {
             // The leaf is changed first, so its pose is already out of date when mid moves. An
             // update that stopped at such a child could leave the sibling behind.
             leaf->SetLocalPosition({0, 0, 3});
             mid->SetLocalPosition({0, 2, 0});
         }},
        {"mid moves under another parent, keeping its world pose", [&] { mid->SetParent(other, true); }},
        {"the new parent moves",
         [&] {
             other->SetLocalEulerAngles({0, 0, 90});
         }},
        {"mid goes to the root, keeping its local pose", [&] { mid->SetParent(nullptr, false); }},
        {"a built tree is attached under the leaf",
         [&] {
             std::unique_ptr<GameObject> tree = GameObject::CreateDetached("Tree");
             tree->transform()->SetLocalPosition({0, 1, 1});
             // Taken while the tree is still detached, so the watched object is a grandchild that
             // joins the scene along with its parent.
             adopted = tree->AdoptDetachedChild(GameObject::CreateDetached("Twig"))->transform();
             adopted->SetLocalPosition({2, 0, 0});
             // Ownership passes on here and tree is null afterwards; the Twig is reached through
             // adopted from now on.
             GameObject::AttachDetached(std::move(tree), leaf);
         }},
        {"mid moves above the attached tree",
         [&] {
             // Twig now sits under Tree, leaf and mid, so this change has to travel through the
             // newly attached levels.
             mid->SetLocalPosition({-1, -1, -1});
         }},
    };
    std::vector<Transform*> all = {root, mid, leaf, sibling, other};
    for (const Case& c : cases) {
        for (const Transform* t : all) {
            (void)t->localToWorldMatrix();
            (void)t->rotation();
        }
        c.Change();
        // The test against the last element keeps the Twig from being added again in the next
        // case. Adding it between the two loops also avoids growing the vector while it is
        // iterated.
        if (adopted != nullptr && all.back() != adopted) all.push_back(adopted);
        for (const Transform* t : all) {
            // The transform's own parent link must agree with the ownership that the expected
            // values are built from.
            EXPECT_EQ(t->parent(), OwningParent(t)) << c.Name << ": " << t->name();
            const glm::mat4 expected = WorldFromLocals(t);
            const glm::mat4 actual = t->localToWorldMatrix();
            // Columns 0 to 2 are the scaled axes and column 3 is the position.
            for (int col = 0; col < 4; ++col)
                EXPECT_TRUE(Near(glm::vec3(actual[col]), glm::vec3(expected[col])))
                    << c.Name << ": " << t->name() << " column " << col;
            EXPECT_TRUE(Near(t->position(), glm::vec3(expected[3]))) << c.Name << ": " << t->name();
            EXPECT_TRUE(SameRotation(t->rotation(), RotationFromLocals(t))) << c.Name << ": " << t->name();
        }
    }
}

TEST_F(TransformTest, WatchedPoseCountsEveryChangeAboveItEvenUnread) {
    Transform* root = Make("Root")->transform();
    Transform* mid = Make("Mid", root->gameObject())->transform();
    Transform* leaf = Make("Leaf", mid->gameObject())->transform();
    Transform* sibling = Make("Sibling", mid->gameObject())->transform();
    Transform* other = Make("Other")->transform();
    // Only the leaves are watched and no world pose is ever read, so every change lands on objects
    // whose cached poses are stale already.
    const std::vector<Transform*> watched = {leaf, sibling, other};
    struct Case {
        std::string Name;
        std::function<void()> Change;
        std::vector<Transform*> Moved;
    };
    // Moved lists the watched objects expected to report a change. Mid's move to the other root is
    // expected to count for both leaves although it asks to keep the world pose.
    const std::vector<Case> cases = {
        {"root moves",
         [&] {
             root->SetLocalPosition({1, 0, 0});
         },
         {leaf, sibling}},
        {"root moves twice",
         [&] {
             // Two changes with no read between them: the second meets poses already out of date
             // and must not cancel the first.
             root->SetLocalPosition({2, 0, 0});
             root->SetLocalRotation(glm::angleAxis(0.5f, glm::vec3(0, 1, 0)));
         },
         {leaf, sibling}},
        {"the leaf moves",
         [&] {
             leaf->SetLocalPosition({0, 0, 1});
         },
         {leaf}},
        {"mid scales",
         [&] {
             mid->SetLocalScale({2, 2, 2});
         },
         {leaf, sibling}},
        {"mid moves under the other root", [&] { mid->SetParent(other, true); }, {leaf, sibling}},
        {"the new parent turns",
         [&] {
             // Other is watched itself and now has mid below it, so all three must report.
             other->SetLocalEulerAngles({0, 90, 0});
         },
         {leaf, sibling, other}},
        {"the old parent moves",
         [&] {
             // Mid has left this root, so nothing watched hangs below it and no count may move.
             root->SetLocalPosition({9, 9, 9});
         },
         {}},
        {"poses are only read",
         [&] {
             (void)leaf->position();
             (void)mid->rotation();
             (void)other->localToWorldMatrix();
         },
         {}},
    };
    for (const Case& c : cases) {
        // Taken anew for each case, so a change is charged to the case that made it.
        std::vector<uint32_t> before;
        for (const Transform* t : watched)
            before.push_back(t->WatchWorldPose());
        c.Change();
        for (size_t i = 0; i < watched.size(); ++i) {
            const bool moved = std::find(c.Moved.begin(), c.Moved.end(), watched[i]) != c.Moved.end();
            // Any difference counts as a change and its size is not checked, so a case with two
            // changes may raise the number by one or more. The comparison also catches objects
            // that report a move they did not make.
            EXPECT_EQ(watched[i]->WatchWorldPose() != before[i], moved)
                << c.Name << ": " << watched[i]->name();
        }
    }
}

} // namespace
} // namespace rk::test
