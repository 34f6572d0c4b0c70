/*
 * Checks two components that act after a delay in game time: DelayShow hides a target and reveals
 * it on request, DelayDestroy removes its own object. The tests step the engine and place the
 * effect on real time, so at time scale 0.5 a delay of 1 s is expected after 2 s. Table cases call
 * Restart first, which replaces the engine and the fixture's objects, so pointers from an earlier
 * case must not be used.
 */
#include "foundation/DelayDestroy.h"
#include "foundation/DelayShow.h"
#include "foundation/EngineTest.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"

#include <cmath>
#include <optional>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// DelayShow

class DelayShowTest : public test::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        mButton = rk::GameObject::Create("NextButton");
        // As the content loader does: fields are set before the component awakes.
        mPanel = rk::GameObject::Create("WinPanel");
        mPanel->SetActive(false);
        mDelayShow = mPanel->AddComponent<DelayShow>();
        mDelayShow->mGoShow = mButton;
        // Activation is what hides the button, with no frame stepped; a target assigned after this
        // point would have been missed.
        mPanel->SetActive(true);
    }

    rk::GameObject* mButton = nullptr;
    rk::GameObject* mPanel = nullptr;
    DelayShow* mDelayShow = nullptr;
};

TEST_F(DelayShowTest, HidesTheObjectWhenCreated) {
    EXPECT_FALSE(mButton->activeSelf());
    // Time alone reveals nothing: without a SetDelay call the target stays hidden.
    Engine().StepSeconds(5.0);
    EXPECT_FALSE(mButton->activeSelf());
}

TEST_F(DelayShowTest, RevealsAfterTheLastRequestedDelayOfGameTime) {
    struct Call {
        double AtRealSeconds;
        std::optional<float> Delay; // empty: the default argument
    };
    struct Case {
        const char* Name;
        float TimeScale;
        // Has to be sorted by time, because the loop below only moves forward through it.
        std::vector<Call> Calls;
        double ShownAtRealSeconds;
    };
    const Case cases[] = {
        {"single delay", 1.f, {{0.0, 1.5f}}, 1.5},
        {"second call restarts the delay", 1.f, {{0.0, 2.f}, {1.0, 2.f}}, 3.0},
        {"zero shows at once", 1.f, {{0.5, 0.f}}, 0.5},
        {"default shows at once", 1.f, {{0.5, std::nullopt}}, 0.5},
        {"negative shows at once", 1.f, {{0.0, -3.f}}, 0.0},
        {"zero cancels a pending delay", 1.f, {{0.0, 2.f}, {1.0, 0.f}}, 1.0},
        {"game time in slow motion", 0.5f, {{0.0, 1.f}}, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        rk::Time::SetTimeScale(c.TimeScale);
        std::optional<double> shownAt;
        // Keeps the first sighting only. It runs after each SetDelay as well as after each frame,
        // so a reveal inside the call is timed at the call and not one frame later.
        auto note = [&] {
            if (!shownAt && mButton->activeSelf()) shownAt = rk::Time::unscaledTimeAsDouble();
        };
        // The extra second lets a late reveal be recorded and fail on its time.
        const double horizon = c.ShownAtRealSeconds + 1.0;
        size_t next = 0;
        while (rk::Time::unscaledTimeAsDouble() < horizon) {
            // Issues every call that is due. The tolerance keeps a clock that sums to just under
            // 1.0 from delaying a call by a frame.
            for (; next < c.Calls.size() &&
                   c.Calls[next].AtRealSeconds <= rk::Time::unscaledTimeAsDouble() + EPSILON;
                 ++next) {
                EXPECT_FALSE(shownAt.has_value()) << "shown before call " << next;
                if (c.Calls[next].Delay)
                    mDelayShow->SetDelay(*c.Calls[next].Delay);
                else
                    mDelayShow->SetDelay();
                note();
            }
            Engine().StepFrame();
            note();
        }
        ASSERT_TRUE(shownAt.has_value());
        // The reveal belongs to the first frame at or after the expected time: for 1.5 s that is
        // from 1.5 to just under 1.5167, with both bounds lowered by EPSILON.
        EXPECT_GE(*shownAt, c.ShownAtRealSeconds - EPSILON);
        EXPECT_LT(*shownAt, c.ShownAtRealSeconds + FRAME - EPSILON);
    }
}

TEST_F(DelayShowTest, MissingTargetIsReportedNotFollowed) {
    rk::LogCapture log;
    rk::GameObject* panel = rk::GameObject::Create("LosePanel");
    // The panel is already active, so the component starts without a target. Creation, the delayed
    // reveal and the direct Show together must log three messages that name the field and the
    // panel.
    DelayShow* unset = panel->AddComponent<DelayShow>();
    unset->SetDelay(0.5f);
    Engine().StepSeconds(1.0);
    unset->Show();
    EXPECT_EQ(log.Count("mGoShow"), 3);
    EXPECT_EQ(log.Count("LosePanel"), 3);
}

// ---------------------------------------------------------------------------------------------
// DelayDestroy

class DelayDestroyTest : public test::EngineTest {};

TEST_F(DelayDestroyTest, RemovesItsObjectAfterDelayTimeOfGameTimeFromStart) {
    struct Case {
        const char* Name;
        std::optional<float> DelayTime; // empty: the default
        float TimeScale;
    };
    const Case cases[] = {
        {"default delay", std::nullopt, 1.f},
        {"default delay in slow motion", std::nullopt, 0.5f},
        {"short delay in deep slow motion", 0.5f, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        Restart();
        rk::Time::SetTimeScale(c.TimeScale);
        rk::GameObject* debris = rk::GameObject::Create("Debris");
        rk::GameObject* child = rk::GameObject::Create("Shard");
        child->transform()->SetParent(debris->transform());
        auto* delayDestroy = debris->AddComponent<DelayDestroy>();
        // Has to be set before the first frame, since the delay starts counting in Start.
        if (c.DelayTime) delayDestroy->DelayTime = *c.DelayTime;
        EXPECT_FLOAT_EQ(delayDestroy->DelayTime, c.DelayTime.value_or(2.f));
        // These references turn false on destruction, while the raw pointers would dangle. The
        // child is tracked to show that it goes with its parent.
        rk::Ref<rk::GameObject> debrisRef = debris;
        rk::Ref<rk::GameObject> childRef = child;

        Engine().StepFrame(); // Start runs here
        const double gameSeconds = c.DelayTime.value_or(2.f);
        const double realSeconds = gameSeconds / c.TimeScale;
        // Stops one frame short of the delay. The default 2 s at scale 0.5 takes 4 real seconds
        // after Start, so the object must still exist here and be gone one frame later.
        Engine().StepSeconds(realSeconds - FRAME);
        EXPECT_TRUE(debrisRef);
        Engine().StepFrame();
        EXPECT_FALSE(debrisRef);
        EXPECT_FALSE(childRef);
    }
}

TEST_F(DelayDestroyTest, CountsFromStartNotFromCreation) {
    rk::GameObject* debris = rk::GameObject::Create("Debris");
    debris->SetActive(false);
    debris->AddComponent<DelayDestroy>();
    rk::Ref<rk::GameObject> debrisRef = debris;
    // Longer than the default delay of 2 s, so a count from creation would already have removed
    // the object once it became active.
    Engine().StepSeconds(3.0);
    EXPECT_TRUE(debrisRef);

    debris->SetActive(true);
    // The first of these frames runs Start, which leaves the count one frame short of 2 s; the
    // single frame after it completes the delay.
    Engine().StepSeconds(2.0);
    EXPECT_TRUE(debrisRef);
    Engine().StepFrame();
    EXPECT_FALSE(debrisRef);
}

} // namespace
