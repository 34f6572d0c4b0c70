/*
 * Checks how the camera follower trails its target: the offset it takes on, the share of the gap
 * it closes per frame, and its response to time scale and StopFollow. Each test moves the target,
 * steps the engine and compares the camera's position.
 */
#include "LevelplayFixture.h"

#include "levelplay/CameraFollow.h"

#include <glm/geometric.hpp>

namespace test {
namespace {

class CameraFollowTest : public LevelplayTest {
protected:
    void SetUp() override {
        LevelplayTest::SetUp();
        mTarget = rk::GameObject::Create("Target")->transform();
        rk::GameObject* camera = rk::GameObject::Create("Camera");
        camera->transform()->SetPosition(glm::vec3(0.f, 5.f, -5.f));
        mFollow = camera->AddComponent<CameraFollow>();
        // The camera has to be in place before this call, because the offset is taken from where
        // both stand: (0, 5, -5) becomes (0, 6, -5).
        mFollow->SetTarget(mTarget);
    }
    glm::vec3 Position() const { return mFollow->transform()->position(); }
    rk::Transform* mTarget = nullptr;
    CameraFollow* mFollow = nullptr;
};

TEST_F(CameraFollowTest, SetTargetKeepsTheArrangementRaisedByOneUnit) {
    EXPECT_EQ(mFollow->Offset, glm::vec3(0.f, 6.f, -5.f));
    EXPECT_TRUE(mFollow->IsFollowing());
}

TEST_F(CameraFollowTest, EachFrameClosesItsShareOfTheGap) {
    const glm::vec3 start = Position();
    const glm::vec3 desired = glm::vec3(10.f, 0.f, 0.f) + mFollow->Offset;
    mTarget->SetPosition(glm::vec3(10.f, 0.f, 0.f));
    mEngine->StepFrame();
    // FollowSpeed 6 at 60 frames per second: a tenth of the gap.
    EXPECT_NEAR(glm::distance(Position(), start + (desired - start) * 0.1f), 0.f, 1e-4f);
    // A frame so long that the fraction passes 1 lands on the desired point.
    mEngine->StepFrame(0.3);
    // 6 * 0.3 s is 1.8; without a cap at 1 the camera would overshoot.
    EXPECT_NEAR(glm::distance(Position(), desired), 0.f, 1e-4f);
}

TEST_F(CameraFollowTest, BulletTimeSlowsTheFollowerAndStopFollowHoldsIt) {
    rk::Time::SetTimeScale(0.05f);
    const glm::vec3 start = Position();
    mTarget->SetPosition(glm::vec3(10.f, 0.f, 0.f));
    mEngine->StepFrame();
    // About 0.05 units; the gap is really 10.05 long because of the raised offset, which the
    // tolerance absorbs.
    EXPECT_NEAR(glm::distance(Position(), start), 10.f * 0.1f * 0.05f, 1e-3f);
    rk::Time::SetTimeScale(1.f);
    mFollow->StopFollow();
    const glm::vec3 held = Position();
    mEngine->StepFrames(10);
    EXPECT_EQ(Position(), held);
    mFollow->SetTarget(mTarget);
    // Moved after SetTarget, so that a fresh gap opens for the resumed follower to close.
    mTarget->SetPosition(glm::vec3(-10.f, 0.f, 0.f));
    mEngine->StepFrame();
    EXPECT_NE(Position(), held);
}

} // namespace
} // namespace test
