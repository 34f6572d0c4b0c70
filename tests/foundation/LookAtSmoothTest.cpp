/*
 * Checks a component that turns an object about the vertical axis to face a target. The tests
 * place the target, call StartLookAt, advance frames with Steps and measure the angle from the
 * player's forward direction. The turn runs at 120 degrees per second of real time, so its length
 * follows from its angle, and IsRotateDone becomes true only after the final snap.
 */
#include "platform/physics/PhysicsFixture.h"

#include "foundation/LookAtSmooth.h"

#include <cmath>

namespace rk::test {
namespace {

/// The player at the origin facing +z, and a target to face.
class LookAtSmoothTest : public PhysicsTest {
protected:
    LookAtSmoothTest() {
        mPlayer = Make("Player", {0.f, 1.f, 0.f});
        mLook = mPlayer->AddComponent<LookAtSmooth>();
        mTarget = Make("Target", {0.f, 1.f, 10.f});
        Steps(1);
    }
    glm::vec3 Forward() const { return mPlayer->transform()->forward(); }
    /// Degrees between the player's forward and a horizontal direction.
    float DegreesTo(const glm::vec3& pDirection) const {
        // Rounding can push the dot product of two unit vectors slightly past 1, where acos gives
        // NaN and the comparisons fail; the clamp prevents that. The direction must not be zero,
        // as it is normalized.
        return glm::degrees(
            std::acos(std::clamp(glm::dot(Forward(), glm::normalize(pDirection)), -1.f, 1.f)));
    }

    GameObject* mPlayer = nullptr;
    LookAtSmooth* mLook = nullptr;
    GameObject* mTarget = nullptr;
};

TEST_F(LookAtSmoothTest, NinetyDegreesAtOneHundredTwentyTakesThreeQuartersOfARealSecond) {
    // 90 degrees at 120 per second take 0.75 s, or 45 frames at 60 per second. If the turn
    // followed scaled time, 0.05 would stretch it to 15 s and the second round would fail.
    for (float timeScale : {1.f, 0.05f}) {
        SCOPED_TRACE(timeScale);
        Time::SetTimeScale(timeScale);
        // The identity rotation faces +z. The second round needs it because the first leaves the
        // player facing +x.
        mPlayer->transform()->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
        mTarget->transform()->SetPosition({10.f, 1.f, 0.f}); // 90 degrees to the right
        mLook->StartLookAt(mTarget->transform());
        EXPECT_NEAR(DegreesTo({0.f, 0.f, 1.f}), 0.f, 1e-3f) << "starting does not move the object";
        // 0.5 s of real frames: not there yet, but well on the way and always level.
        Steps(30);
        EXPECT_FALSE(mLook->IsRotateDone());
        // At a steady rate 30 frames cover 60 degrees and leave 30, so both bounds have room.
        EXPECT_GT(DegreesTo({0.f, 0.f, 1.f}), 40.f);
        EXPECT_GT(DegreesTo({1.f, 0.f, 0.f}), 5.f);
        EXPECT_NEAR(Forward().y, 0.f, 1e-5f);
        // 0.75 s: the fraction reaches 1; one frame later the turn snaps and is done.
        Steps(15);
        // The sum of 45 frame times may fall just short of 0.75 s, hence half a degree of
        // tolerance here and a much tighter one after the snap.
        EXPECT_NEAR(DegreesTo({1.f, 0.f, 0.f}), 0.f, 0.5f);
        Steps(1);
        EXPECT_NEAR(DegreesTo({1.f, 0.f, 0.f}), 0.f, 1e-3f);
        Steps(1);
        EXPECT_TRUE(mLook->IsRotateDone());
    }
}

TEST_F(LookAtSmoothTest, TurnsOnlyAboutTheVerticalAxis) {
    struct Case {
        const char* What;
        glm::vec3 Target;
        glm::vec3 Facing; // the horizontal direction expected at the end
    };
    // Height is ignored: from the player at (0, 1, 0), the target (-2, -30, -2) leaves the
    // direction (-2, 0, -2). The last two cases leave no horizontal direction, so the player keeps
    // facing +z.
    const Case cases[] = {
        {"straight ahead", {0.f, 1.f, 10.f}, {0.f, 0.f, 1.f}},
        {"ahead and far above", {0.f, 50.f, 3.f}, {0.f, 0.f, 1.f}},
        {"behind and below", {-2.f, -30.f, -2.f}, {-1.f, 0.f, -1.f}},
        {"straight above", {0.f, 9.f, 0.f}, {0.f, 0.f, 1.f}},
        {"at its own position", {0.f, 1.f, 0.f}, {0.f, 0.f, 1.f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        mPlayer->transform()->SetRotation(glm::quat(1.f, 0.f, 0.f, 0.f));
        mTarget->transform()->SetPosition(c.Target);
        mLook->StartLookAt(mTarget->transform());
        // The widest turn here is 135 degrees, about 68 frames, so 120 is a limit that only a
        // stuck turn reaches.
        for (int i = 0; i < 120 && !mLook->IsRotateDone(); ++i) {
            Steps(1);
            EXPECT_NEAR(Forward().y, 0.f, 1e-5f) << "never tilts";
            EXPECT_NEAR(mPlayer->transform()->up().y, 1.f, 1e-5f);
        }
        EXPECT_TRUE(mLook->IsRotateDone());
        EXPECT_NEAR(DegreesTo(c.Facing), 0.f, 1e-3f);
    }
}

TEST_F(LookAtSmoothTest, NoDirectionLeavesATiltedRotationAlone) {
    const glm::quat tilted = Transform::EulerToQuat({20.f, 35.f, 5.f});
    mPlayer->transform()->SetRotation(tilted);
    mTarget->transform()->SetPosition({0.f, 1.f, 0.f});
    mLook->StartLookAt(mTarget->transform());
    Steps(3);
    EXPECT_TRUE(mLook->IsRotateDone());
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped.
    EXPECT_NEAR(std::abs(glm::dot(mPlayer->transform()->rotation(), tilted)), 1.f, 1e-6f);
}

TEST_F(LookAtSmoothTest, NewTurnStartsFromWhereTheOldOneIsAndDisablingPauses) {
    mTarget->transform()->SetPosition({10.f, 1.f, 0.f});
    mLook->StartLookAt(mTarget->transform());
    Steps(20);
    // 20 frames are a third of a second, about 40 of the 90 degrees.
    const float halfway = DegreesTo({0.f, 0.f, 1.f});
    mLook->SetEnabled(false);
    Steps(30);
    EXPECT_NEAR(DegreesTo({0.f, 0.f, 1.f}), halfway, 1e-4f) << "disabled: no progress";
    mLook->SetEnabled(true);
    mTarget->transform()->SetPosition({-10.f, 1.f, 0.f});
    mLook->StartLookAt(mTarget->transform());
    Steps(1);
    EXPECT_LT(DegreesTo({0.f, 0.f, 1.f}), halfway) << "turning back from where it stood";
    // From about 40 degrees right to 90 left is some 130 degrees, or 65 frames, well within 120.
    Steps(120);
    EXPECT_NEAR(DegreesTo({-1.f, 0.f, 0.f}), 0.f, 1e-3f);
}

TEST_F(LookAtSmoothTest, MissingTargetIsReportedAndChangesNothing) {
    LogCapture capture;
    mLook->StartLookAt(nullptr);
    EXPECT_TRUE(capture.Contains("Player"));
    // No turn was begun, so code waiting for the end of one is not held up.
    EXPECT_TRUE(mLook->IsRotateDone());
}

} // namespace
} // namespace rk::test
