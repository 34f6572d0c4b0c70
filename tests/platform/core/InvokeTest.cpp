/*
 * Exercises delayed and repeating calls scheduled on a component, on the engine's frame-by-frame
 * clock. Scheduled actions write "name@frame" lines into the shared event list, and FramesOf reads
 * the frame numbers back, so a test can assert exactly when a call ran. Steps of the default
 * length count as 1/60 s, which makes a 0.1 s delay land on frame 6 at normal time scale.
 */
#include "EngineFixture.h"

namespace rk::test {
namespace {

using Frames = std::vector<int64_t>;

class InvokeTest : public EngineFixture {
protected:
    // The base constructor has already created the engine by now, so an object can be made here.
    // The Recorder belongs to its object, and mOwner is a plain pointer that must not be used once
    // that object or its engine is gone.
    InvokeTest() { mOwner = AddRecorder(Make("Owner")); }
    /// An action that logs the frame it ran in under a name.
    static std::function<void()> Mark(std::string pName) {
        // The name is captured by value because the action runs frames later, after this
        // function's parameter has gone.
        return [pName] { Events().push_back(pName + "@" + std::to_string(Time::frameCount())); };
    }
    /// The frames at which pName was marked.
    static Frames FramesOf(const std::string& pName) {
        // An event matches when it begins with the name followed by "@". Including the "@" keeps
        // "A" from matching "Again@1", and the text after it is parsed as the frame number.
        Frames out;
        for (const std::string& e : Events())
            if (e.rfind(pName + "@", 0) == 0) out.push_back(std::stoll(e.substr(pName.size() + 1)));
        return out;
    }
    Recorder* mOwner;
};

TEST_F(InvokeTest, FiresOnTheFirstFrameWhoseGameTimeReachesTheDelay) {
    struct Case {
        float TimeScale;
        float Delay;
        int64_t Frame; // frames after scheduling; -1: not within 200 frames
    };
    // Each frame adds 1/60 s times the scale to game time: 0.1 s takes 6 frames at scale 1, 12 at
    // 0.5 and 3 at 2. Zero and negative delays still wait for the next frame, and at scale 0 the
    // call stays pending.
    const Case cases[] = {{1.f, 0.1f, 6}, {0.5f, 0.1f, 12}, {2.f, 0.1f, 3}, {1.f, 0.f, 1},
                          {1.f, -1.f, 1}, {1.f, 1.f, 60},   {0.f, 0.1f, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "timeScale " << c.TimeScale << " delay " << c.Delay);
        // The old engine is destroyed before the next one is constructed, so the two never
        // overlap. The loop makes its own owner because mOwner belonged to the first engine.
        // Events are cleared afterwards, since teardown logs callbacks too.
        mEngine.reset();
        mEngine = std::make_unique<Engine>();
        ClearEvents();
        Recorder* owner = AddRecorder(Make("Owner"));
        // Game time runs behind real time from here on, so a delay counted on the wrong clock shows.
        Time::SetTimeScale(0.5f);
        mEngine->StepFrames(30);
        const int64_t start = Time::frameCount();
        Time::SetTimeScale(c.TimeScale);
        owner->Invoke("Fire", c.Delay, Mark("Fire"));
        EXPECT_TRUE(owner->IsInvoking("Fire"));
        mEngine->StepFrames(200);
        EXPECT_EQ(FramesOf("Fire"), c.Frame < 0 ? Frames{} : Frames{start + c.Frame});
        EXPECT_EQ(owner->IsInvoking("Fire"), c.Frame < 0);
    }
}

TEST_F(InvokeTest, CancelByNameOrAllAndIsInvoking) {
    mOwner->Invoke("A", 0.1f, Mark("A"));
    mOwner->Invoke("A", 0.2f, Mark("A"));
    mOwner->Invoke("B", 0.1f, Mark("B"));
    EXPECT_TRUE(mOwner->IsInvoking("A"));
    EXPECT_TRUE(mOwner->IsInvoking());
    EXPECT_FALSE(mOwner->IsInvoking("C"));
    mOwner->CancelInvoke("A");
    EXPECT_FALSE(mOwner->IsInvoking("A")) << "every pending call of that name goes";
    EXPECT_TRUE(mOwner->IsInvoking("B"));
    // Half a second is 30 frames, well past the 6 and 12 at which the two cancelled "A" calls
    // would have fired.
    mEngine->StepSeconds(0.5);
    EXPECT_EQ(FramesOf("A"), Frames{});
    EXPECT_EQ(FramesOf("B"), Frames{6});
    EXPECT_FALSE(mOwner->IsInvoking());

    mOwner->Invoke("C", 0.1f, Mark("C"));
    mOwner->InvokeRepeating("D", 0.1f, 0.1f, Mark("D"));
    EXPECT_EQ(mEngine->InvokeCount(), 2u);
    mOwner->CancelInvoke();
    EXPECT_FALSE(mOwner->IsInvoking());
    EXPECT_EQ(mEngine->InvokeCount(), 0u);
    mEngine->StepSeconds(0.5);
    EXPECT_TRUE(FramesOf("C").empty());
    EXPECT_TRUE(FramesOf("D").empty());
}

// Both recorders sit on one object and use the same call name, so only the component can tell the
// calls apart. The marks differ so that the log shows whose call ran.
TEST_F(InvokeTest, CancelOnlyTouchesItsOwnComponent) {
    Recorder* other = AddRecorder(mOwner->gameObject(), "other");
    mOwner->Invoke("Same", 0.1f, Mark("mine"));
    other->Invoke("Same", 0.1f, Mark("theirs"));
    mOwner->CancelInvoke("Same");
    EXPECT_TRUE(other->IsInvoking("Same"));
    mEngine->StepSeconds(0.2);
    EXPECT_TRUE(FramesOf("mine").empty());
    EXPECT_EQ(FramesOf("theirs"), Frames{6});
}

TEST_F(InvokeTest, KeepsRunningWhileTheObjectIsInactive) {
    mOwner->Invoke("Late", 0.1f, Mark("Late"));
    mOwner->gameObject()->SetActive(false);
    mOwner->SetEnabled(false);
    EXPECT_TRUE(mOwner->IsInvoking("Late"));
    mEngine->StepSeconds(0.2);
    EXPECT_EQ(FramesOf("Late"), Frames{6});
}

TEST_F(InvokeTest, DiesWithTheComponent) {
    struct Case {
        const char* Label;
        bool DestroyObject;
    };
    for (const Case& c : {Case{"component destroyed", false}, Case{"object destroyed", true}}) {
        SCOPED_TRACE(c.Label);
        ClearEvents();
        Recorder* owner = AddRecorder(Make("Owner"));
        // The second case begins on a later frame than the first, so expectations are relative. A
        // repeat with zero delay first fires on the next frame, and its second tick, 0.05 s or 3
        // frames later, must be stopped by the destroy.
        const int64_t first = Time::frameCount() + 1;
        owner->Invoke("Once", 0.1f, Mark("Once"));
        owner->InvokeRepeating("Tick", 0.f, 0.05f, Mark("Tick"));
        mEngine->StepFrame();
        EXPECT_EQ(FramesOf("Tick"), Frames{first});
        if (c.DestroyObject)
            Object::Destroy(owner->gameObject());
        else
            Object::Destroy(owner);
        mEngine->StepSeconds(0.5);
        EXPECT_TRUE(FramesOf("Once").empty());
        EXPECT_EQ(FramesOf("Tick"), Frames{first});
        EXPECT_EQ(mEngine->InvokeCount(), 0u);
    }
}

TEST_F(InvokeTest, RepeatingFiresAtDelayThenEveryRate) {
    mOwner->InvokeRepeating("Tick", 0.1f, 0.25f, Mark("Tick"));
    mEngine->StepSeconds(1.0);
    // A rate of 0.25 s is 15 frames, and the tick after 51 would be frame 66, beyond the 60
    // stepped here.
    EXPECT_EQ(FramesOf("Tick"), (Frames{6, 21, 36, 51})); // t = 0.1, 0.35, 0.6, 0.85
    EXPECT_TRUE(mOwner->IsInvoking("Tick"));
    mOwner->CancelInvoke("Tick");
    mEngine->StepSeconds(1.0);
    EXPECT_EQ(FramesOf("Tick").size(), 4u);
}

TEST_F(InvokeTest, RepeatingScalesWithGameTimeAndCanCancelItself) {
    Time::SetTimeScale(0.5f);
    int calls = 0;
    mOwner->InvokeRepeating("Tick", 0.1f, 0.1f, [this, &calls] {
        Events().push_back("Tick@" + std::to_string(Time::frameCount()));
        // The repeat is cancelled from inside its own action, so the scheduler must not queue it
        // again after the third call returns. At half speed 0.1 s takes 12 frames; 120 frames are
        // stepped, enough for ten calls without the cancel.
        if (++calls == 3) mOwner->CancelInvoke("Tick");
    });
    mEngine->StepSeconds(2.0);
    EXPECT_EQ(FramesOf("Tick"), (Frames{12, 24, 36}));
    EXPECT_FALSE(mOwner->IsInvoking());
}

TEST_F(InvokeTest, ZeroDelayScheduledInsideAnInvokeWaitsForTheNextFrame) {
    std::function<void()> again;
    // The action captures itself by reference so that it can reschedule itself. If a zero delay
    // ran within the same pass, frame 1 would repeat without end, because the frame count could
    // not reach 3.
    again = [this, &again] {
        Events().push_back("Again@" + std::to_string(Time::frameCount()));
        if (Time::frameCount() < 3) mOwner->Invoke("Again", 0.f, again);
    };
    mOwner->Invoke("Again", 0.f, again);
    mEngine->StepFrames(5);
    EXPECT_EQ(FramesOf("Again"), (Frames{1, 2, 3}));
}

TEST_F(InvokeTest, BadArgumentsAreRefusedAndLogged) {
    // The capture has to exist before the refused calls, because they log at the moment they are
    // made.
    LogCapture log;
    mOwner->InvokeRepeating("Spin", 0.f, 0.f, Mark("Spin"));
    mOwner->Invoke("Nothing", 0.f, nullptr);
    EXPECT_FALSE(mOwner->IsInvoking());
    EXPECT_TRUE(log.Contains("repeat rate must be above 0"));
    EXPECT_TRUE(log.Contains("Invoke 'Nothing' on 'Owner'"));
    mEngine->StepFrames(2);
    EXPECT_TRUE(FramesOf("Spin").empty());
}

} // namespace
} // namespace rk::test
