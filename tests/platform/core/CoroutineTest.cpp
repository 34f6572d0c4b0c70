/*
 * Runs small coroutines on an engine stepped frame by frame and checks when each one resumes, ends
 * or is stopped. The coroutines write text with the current frame number into the shared event
 * list, and the tests filter that list by prefix and compare it with the exact frames expected.
 * Default steps are one sixtieth of a second, so 0.5 s is 30 frames at normal time scale. Since
 * the list is shared and keeps growing, a test that looks at a second phase clears it first.
 */
#include "EngineFixture.h"

#include "platform/core/Coroutine.h"
#include "support/AllocationCounter.h"

#include <stdexcept>

namespace rk::test {
namespace {

using Strings = std::vector<std::string>;

// Appends the frame number, so "tick" noted in frame 3 reads "tick@3". The "@" also lets a filter
// for "tick@" pass over "ticker freed".
void Note(const std::string& pText) {
    Events().push_back(pText + "@" + std::to_string(Time::frameCount()));
}

/// Logs when the coroutine frame holding it is freed (finished or stopped).
struct FrameGuard {
    std::string Name;
    ~FrameGuard() { Events().push_back(Name + " freed"); }
};

// The guard is a local made before the first wait, so a coroutine stopped during the wait still
// logs "game freed", but without "game done".
Coroutine WaitGameSeconds(float pSeconds) {
    FrameGuard guard{"game"};
    Note("begin");
    co_await WaitForSeconds{pSeconds};
    Note("game done");
}

Coroutine WaitRealSeconds(float pSeconds) {
    Note("begin real");
    co_await WaitForSecondsRealtime{pSeconds};
    Note("real done");
}

// Resumes pCount times, one frame apart. Tests that need a coroutine that is still running when
// they stop it pass 100, far more frames than they step.
Coroutine EveryFrame(int pCount) {
    FrameGuard guard{"ticker"};
    for (int i = 0; i < pCount; ++i) {
        co_await NextFrame{};
        Note("tick");
    }
}

Coroutine AfterEachPhysicsStep(int pCount) {
    for (int i = 0; i < pCount; ++i) {
        co_await WaitForFixedUpdate{};
        Events().push_back(Time::inFixedTimeStep() ? "resumed in step" : "resumed outside a step");
    }
}

// Both branches wait for the flag to become true; the WaitWhile predicate is negated to get there.
// The flag is read through the pointer at each check, so it must outlive the coroutine.
Coroutine WaitForFlag(const bool* pFlag, bool pUntil) {
    if (pUntil)
        co_await WaitUntil{[pFlag] { return *pFlag; }};
    else
        co_await WaitWhile{[pFlag] { return !*pFlag; }};
    Note(pUntil ? "until" : "while");
}

Coroutine CountAfterAFrame(int* pCount) {
    co_await NextFrame{};
    ++*pCount;
}

// Adds 1 like CountAfterAFrame, since scratch is all zeros, but needs a frame of more than 700
// bytes. Reading the array after the wait is what makes it part of the frame.
Coroutine CountWithALargeFrame(int* pCount) {
    // Lives across the wait, so the frame holds it.
    volatile char scratch[700] = {};
    co_await NextFrame{};
    *pCount += 1 + scratch[0];
}

class CoroutineTest : public EngineFixture {
protected:
    CoroutineTest() { mOwner = AddRecorder(Make("Owner")); }
    // Keeps the order of the events and matches by prefix. An event that fits two of the given
    // prefixes is returned twice, so callers pass prefixes that do not overlap.
    static std::vector<std::string> Only(std::initializer_list<std::string_view> pPrefixes) {
        std::vector<std::string> out;
        for (const std::string& e : Events())
            for (std::string_view p : pPrefixes)
                if (e.rfind(p, 0) == 0) out.push_back(e);
        return out;
    }
    Recorder* mOwner;
};

TEST_F(CoroutineTest, RunsToItsFirstWaitAtOnce) {
    // StartCoroutine runs the body up to its first co_await before it returns, so "begin" carries
    // frame 0 although no frame has been stepped.
    CoroutineHandle h = mOwner->StartCoroutine(WaitGameSeconds(0.5f));
    EXPECT_TRUE(h);
    EXPECT_EQ(Only({"begin", "game"}), (Strings{"begin@0"}));
    EXPECT_EQ(mEngine->CoroutineCount(), 1u);
}

TEST_F(CoroutineTest, WaitForSecondsCountsGameTime) {
    struct Case {
        float TimeScale;
        float Seconds;
        int64_t Frames; // after the start
    };
    // Frames are seconds / (scale / 60): 0.5 s at scale 0.5 takes 60 frames and 1 s at scale 4
    // takes 15. A wait of 0 s still costs one frame.
    const Case cases[] = {{1.f, 0.5f, 30}, {0.5f, 0.5f, 60}, {1.f, 0.f, 1}, {4.f, 1.f, 15}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "timeScale " << c.TimeScale << " seconds " << c.Seconds);
        // The old engine has to be gone before the next is built. Assigning directly would run the
        // new constructor while the old engine is still alive.
        mEngine.reset();
        mEngine = std::make_unique<Engine>();
        ClearEvents();
        Recorder* owner = AddRecorder(Make("Owner"));
        // Game time runs behind real time from here on, so a wait counted on the wrong clock shows.
        Time::SetTimeScale(0.5f);
        mEngine->StepFrames(30);
        const int64_t start = Time::frameCount();
        Time::SetTimeScale(c.TimeScale);
        owner->StartCoroutine(WaitGameSeconds(c.Seconds));
        mEngine->StepFrames(100);
        EXPECT_EQ(Only({"game"}), (Strings{"game done@" + std::to_string(start + c.Frames), "game freed"}));
        EXPECT_EQ(mEngine->CoroutineCount(), 0u);
    }
}

TEST_F(CoroutineTest, WaitForSecondsRealtimeIgnoresTheTimeScale) {
    Time::SetTimeScale(0.05f);
    mEngine->StepFrames(60); // the clocks now differ
    // Started in frame 60. The real wait ends 30 frames later, at 90. At scale 0.05 the game wait
    // needs 0.5 / 0.05 = 10 real seconds, which is 600 frames, so it ends at 660.
    mOwner->StartCoroutine(WaitRealSeconds(0.5f));
    mOwner->StartCoroutine(WaitGameSeconds(0.5f));
    mEngine->StepFrames(100);
    EXPECT_EQ(Only({"real done", "game done"}), (Strings{"real done@90"}));
    mEngine->StepFrames(600);
    EXPECT_EQ(Only({"real done", "game done"}), (Strings{"real done@90", "game done@660"}));
}

TEST_F(CoroutineTest, WaitForFixedUpdateResumesAfterEachPhysicsStep) {
    mEngine->StepFrame(0.0); // starts the Recorder so its FixedUpdate shows
    ClearEvents();
    mOwner->StartCoroutine(AfterEachPhysicsStep(3));
    // With a fixed step of 0.02 s the time adds up like this: 0.01 gives no step, 0.01 + 0.03 =
    // 0.04 gives two, and each further 0.02 gives one. The fourth FixedUpdate has no resume after
    // it because the coroutine asked for three.
    mEngine->StepFrame(0.01); // no step due
    mEngine->StepFrame(0.03); // two steps
    mEngine->StepFrame(0.02); // one step
    mEngine->StepFrame(0.02);
    EXPECT_EQ(Only({"FixedUpdate", "resumed"}),
              (Strings{"FixedUpdate:Owner", "resumed in step", "FixedUpdate:Owner", "resumed in step",
                       "FixedUpdate:Owner", "resumed in step", "FixedUpdate:Owner"}));
}

TEST_F(CoroutineTest, NextFrameWaitsExactlyOneFrame) {
    mOwner->StartCoroutine(EveryFrame(3));
    mEngine->StepFrames(5);
    EXPECT_EQ(Only({"tick@", "ticker"}), (Strings{"tick@1", "tick@2", "tick@3", "ticker freed"}));

    // Started from Update, it resumes in the next frame's coroutine phase, after that frame's Update.
    ClearEvents();
    mOwner->DelUpdate = [](Recorder& self) {
        if (Time::frameCount() == 7) self.StartCoroutine(EveryFrame(1));
    };
    mEngine->StepFrames(3);
    // Frames 6, 7 and 8 run here. The coroutine starts during frame 7's Update and must not tick
    // in that same frame; its tick comes after the third Update.
    EXPECT_EQ(Only({"tick@", "Update"}), (Strings{"Update:Owner", "Update:Owner", "Update:Owner", "tick@8"}));
    mOwner->DelUpdate = nullptr;
}

TEST_F(CoroutineTest, WaitUntilAndWaitWhileCheckOncePerFrame) {
    bool flag = false;
    mOwner->StartCoroutine(WaitForFlag(&flag, true));
    mOwner->StartCoroutine(WaitForFlag(&flag, false));
    mEngine->StepFrames(4);
    // Four frames pass with the flag false. Once it is set, both waits end in the very next frame,
    // number 5.
    EXPECT_TRUE(Only({"until", "while"}).empty());
    flag = true;
    mEngine->StepFrame();
    EXPECT_EQ(Only({"until", "while"}), (Strings{"until@5", "while@5"}));
    // Already true: no wait at all.
    mOwner->StartCoroutine(WaitForFlag(&flag, true));
    EXPECT_EQ(Only({"until"}), (Strings{"until@5", "until@5"}));
    EXPECT_EQ(mEngine->CoroutineCount(), 0u);
}

TEST_F(CoroutineTest, DeactivatingOrDestroyingTheObjectStopsItsCoroutines) {
    struct Case {
        const char* Label;
        std::function<void(GameObject*)> Kill;
    };
    const Case cases[] = {
        {"deactivated", [](GameObject* go) { go->SetActive(false); }},
        {"destroyed", [](GameObject* go) { Object::Destroy(go); }},
        {"destroyed now", [](GameObject* go) { Object::DestroyImmediate(go); }},
        {"component destroyed", [](GameObject* go) { Object::Destroy(go->GetComponent<Recorder>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Label);
        ClearEvents();
        GameObject* go = Make("Runner");
        Recorder* runner = AddRecorder(go);
        runner->SetEnabled(false); // a disabled behaviour's coroutines run, and stop the same way
        runner->StartCoroutine(EveryFrame(100));
        mEngine->StepFrames(2);
        EXPECT_EQ(Only({"tick@"}).size(), 2u);
        // The reference reads empty once the object is destroyed, so it can be tested later where
        // the raw pointer could not.
        Ref<GameObject> ref = go;
        c.Kill(go);
        mEngine->StepFrame();
        // Counted only after this frame, since a deferred Destroy acts at the end of the frame and
        // may let one more tick through.
        const size_t ticks = Only({"tick@"}).size();
        mEngine->StepFrames(3);
        EXPECT_EQ(Only({"tick@"}).size(), ticks) << "no progress after the stop";
        EXPECT_EQ(Only({"ticker freed"}).size(), 1u) << "the coroutine frame is freed";
        EXPECT_EQ(mEngine->CoroutineCount(), 0u);
        // True only for the deactivated case. The two object destructions leave the reference
        // empty, and destroying the component leaves the object active.
        if (ref && !ref->activeSelf()) {
            go->SetActive(true);
            mEngine->StepFrames(2);
            EXPECT_EQ(Only({"tick@"}).size(), ticks) << "reactivation does not resume it";
            Object::DestroyImmediate(go);
        }
    }
}

TEST_F(CoroutineTest, StopCoroutineAndStopAllCoroutines) {
    CoroutineHandle a = mOwner->StartCoroutine(WaitGameSeconds(0.1f));
    mOwner->StartCoroutine(EveryFrame(100));
    // A second Recorder on the same object, so the test can tell stopping by component from
    // stopping by object. Its 0.1 s real wait ends in frame 6, after StopAllCoroutines was called
    // on the owner.
    Recorder* other = AddRecorder(mOwner->gameObject(), "other");
    other->StartCoroutine(WaitRealSeconds(0.1f));
    mOwner->StopCoroutine(a);
    // Stopping frees the coroutine frame at once; no engine step has run yet.
    EXPECT_EQ(Only({"game freed"}).size(), 1u);
    mEngine->StepFrames(2);
    mOwner->StopAllCoroutines();
    mEngine->StepFrames(10);
    EXPECT_EQ(Only({"tick@", "game", "real done"}),
              (Strings{"game freed", "tick@1", "tick@2", "real done@6"}))
        << "StopAllCoroutines only stops the caller's own";
    mOwner->StopCoroutine(a); // a stale handle is ignored
    mOwner->StopCoroutine({});
}

// pSelf is read only after the first wait. By then StartCoroutine has returned and the caller has
// stored the handle; before the wait it would still hold the old value.
Coroutine StopsItself(Behaviour* pOwner, const CoroutineHandle* pSelf, bool pAll) {
    FrameGuard guard{"self"};
    co_await NextFrame{};
    if (pAll)
        pOwner->StopAllCoroutines();
    else
        pOwner->StopCoroutine(*pSelf);
    Note("after stop"); // stopping takes effect at the next wait
    co_await NextFrame{};
    Note("never");
}

TEST_F(CoroutineTest, ACoroutineCanStopItself) {
    for (bool all : {false, true}) {
        SCOPED_TRACE(all ? "StopAllCoroutines" : "StopCoroutine");
        ClearEvents();
        // Static because the coroutine keeps its address across frames.
        static CoroutineHandle sSelf;
        const int64_t start = Time::frameCount();
        sSelf = mOwner->StartCoroutine(StopsItself(mOwner, &sSelf, all));
        mEngine->StepFrames(4);
        EXPECT_EQ(Only({"after stop", "never", "self"}),
                  (Strings{"after stop@" + std::to_string(start + 1), "self freed"}));
        EXPECT_EQ(mEngine->CoroutineCount(), 0u);
    }
}

Coroutine Child(int pFrames) {
    FrameGuard guard{"child"};
    for (int i = 0; i < pFrames; ++i)
        co_await NextFrame{};
    Note("child end");
}

// Hands the child's handle out through pChild so the test can stop the child while the parent is
// waiting on it.
Coroutine Parent(Behaviour* pOwner, int pChildFrames, CoroutineHandle* pChild) {
    Note("parent begin");
    *pChild = pOwner->StartCoroutine(Child(pChildFrames));
    co_await *pChild;
    Note("parent after child");
}

// Returns the frame of the first matching event, or -1 if there is none. For "child end@3" the
// prefix has 9 characters, so the number is read from position 10 and gives 3. Later matches are
// ignored, hence the ClearEvents between phases.
int64_t FrameOf(const std::string& pPrefix) {
    for (const std::string& e : Events())
        if (e.rfind(pPrefix + "@", 0) == 0) return std::stoll(e.substr(pPrefix.size() + 1));
    return -1;
}

TEST_F(CoroutineTest, AwaitingANestedCoroutineWaitsForItToFinish) {
    static CoroutineHandle sChild;
    mOwner->StartCoroutine(Parent(mOwner, 3, &sChild));
    EXPECT_EQ(Only({"parent", "child"}), (Strings{"parent begin@0"}));
    mEngine->StepFrames(2);
    EXPECT_EQ(FrameOf("parent after child"), -1);
    mEngine->StepFrames(5);
    EXPECT_EQ(FrameOf("child end"), 3);
    const int64_t after = FrameOf("parent after child");
    EXPECT_GE(after, 3);
    EXPECT_LE(after, 4) << "the parent resumes no later than the frame after the child ends";

    // A child that finishes without waiting lets the parent go on at once.
    ClearEvents();
    // With 0 frames the child ends inside its own StartCoroutine call, so the parent awaits a
    // handle that is already finished. All three notes carry frame 7, the 2 + 5 frames stepped so
    // far.
    mOwner->StartCoroutine(Parent(mOwner, 0, &sChild));
    EXPECT_EQ(Only({"parent", "child end"}),
              (Strings{"parent begin@7", "child end@7", "parent after child@7"}));

    // A stopped child counts as finished.
    ClearEvents();
    mOwner->StartCoroutine(Parent(mOwner, 100, &sChild));
    mEngine->StepFrame();
    mOwner->StopCoroutine(sChild);
    mEngine->StepFrames(2);
    EXPECT_NE(FrameOf("parent after child"), -1);
    EXPECT_EQ(FrameOf("child end"), -1);
    EXPECT_EQ(mEngine->CoroutineCount(), 0u);
}

TEST_F(CoroutineTest, StartingOnAnInactiveObjectLogsAndDoesNothing) {
    GameObject* off = Make("Sleeping", nullptr, false);
    Recorder* r = AddRecorder(off);
    LogCapture log;
    // The coroutine object is created, but its body does not run until StartCoroutine accepts it,
    // so a refusal leaves no "begin". Activating the object later does not bring it back either.
    CoroutineHandle h = r->StartCoroutine(WaitGameSeconds(0.f));
    EXPECT_FALSE(h);
    EXPECT_TRUE(Only({"begin"}).empty()) << "not even the part before the first wait runs";
    EXPECT_EQ(log.Count("game object 'Sleeping' is inactive"), 1);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    EXPECT_EQ(mEngine->CoroutineCount(), 0u);
    off->SetActive(true);
    mEngine->StepFrames(2);
    EXPECT_TRUE(Only({"begin", "game done"}).empty());
}

// Throws after a wait, so the exception comes up while the engine is resuming the coroutine and
// not inside the StartCoroutine call.
Coroutine Throws() {
    co_await NextFrame{};
    throw std::runtime_error("boom");
}

TEST_F(CoroutineTest, AThrowingCoroutineEndsAndIsLogged) {
    LogCapture log;
    mOwner->StartCoroutine(Throws());
    mOwner->StartCoroutine(EveryFrame(2));
    mEngine->StepFrames(3);
    EXPECT_TRUE(log.Contains("coroutine threw: boom"));
    // The other coroutine ticks in both its frames, so one that throws does not cut short the
    // resuming of the rest.
    EXPECT_EQ(Only({"tick@"}), (Strings{"tick@1", "tick@2"}));
    EXPECT_EQ(mEngine->CoroutineCount(), 0u);
}

TEST_F(CoroutineTest, ARoutineStartedAfterOneEndedReusesItsFrame) {
    // A quiet owner: the fixture's recorder notes every callback it gets, which allocates.
    mOwner->gameObject()->SetActive(false);
    struct Quiet : Behaviour {};
    auto* owner = Make("Quiet")->AddComponent<Quiet>();
    int count = 0;
    // One routine of each size first (the engine's scheduler grows its lists once); after that,
    // starting and ending routines allocate nothing.
    owner->StartCoroutine(CountAfterAFrame(&count));
    owner->StartCoroutine(CountWithALargeFrame(&count));
    mEngine->StepFrames(3);
    ASSERT_EQ(count, 2);

    // Counting starts only after the warm-up, whose two coroutines left count at 2. Three rounds
    // of two more bring it to 8. Stepping two frames per round lets both finish, so their frames
    // are free again for the next round.
    const test::AllocationScope scope;
    for (int round = 0; round < 3; ++round) {
        owner->StartCoroutine(CountWithALargeFrame(&count));
        owner->StartCoroutine(CountAfterAFrame(&count));
        mEngine->StepFrames(2);
    }
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_EQ(count, 8) << "every reused frame ran its routine to the end";
}

} // namespace
} // namespace rk::test
