/*
 * Exercises the tween library from easing curves up to chained, looped, delayed and killed tweens.
 * Nearly all tests share one pattern: start a tween on a transform or on a getter and setter pair,
 * step the engine a counted number of frames and compare the value. Frames last 1/60 s, so a 0.5 s
 * tween takes 30 of them, and the expected values follow from that. Handles may outlive their
 * tween, their target and even the engine, and must then report themselves inactive.
 */
#include "TweenFixture.h"

#include "support/AllocationCounter.h"

#include "platform/core/Object.h"
#include "platform/tween/Ease.h"

#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <vector>

namespace rk::test {
namespace {

using TweenTest = TweenFixture;

// Curves are pure functions, so this needs no engine. The less obvious values follow from the
// formulas: InOutSine at 0.25 is (1 - cos 45°) / 2, about 0.1464, and OutSine at one third is sin
// 30°, which is 0.5.
TEST(EaseTest, CurvesHitTheirKnownValues) {
    struct Case {
        Ease Curve;
        float T;
        float Expected;
    };
    const Case cases[] = {
        {Ease::Linear, 0.5f, 0.5f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutSine, 0.5f, 0.5f},
        {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::OutSine, 1.f / 3.f, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EaseName(c.Curve)) + " at " + std::to_string(c.T));
        EXPECT_NEAR(EvaluateEase(c.Curve, c.T), c.Expected, 1e-5f);
    }
    // Every curve starts at 0 and ends at 1, whatever it does between.
    for (int i = 0; i <= static_cast<int>(Ease::OutElastic); ++i) {
        const Ease e = static_cast<Ease>(i);
        SCOPED_TRACE(std::string(EaseName(e)));
        EXPECT_NEAR(EvaluateEase(e, 0.f), 0.f, 1e-3f);
        EXPECT_NEAR(EvaluateEase(e, 1.f), 1.f, 1e-3f);
        Ease parsed = Ease::Linear;
        // Names must survive the round trip, since content files select an ease by its name.
        ASSERT_TRUE(ParseEase(EaseName(e), parsed));
        EXPECT_EQ(parsed, e);
    }
    Ease unused = Ease::Linear;
    EXPECT_FALSE(ParseEase("OutWobble", unused));
}

TEST_F(TweenTest, UnscaledTweenEndsOnRealTimeWhileGameTimeCrawls) {
    struct Case {
        bool Unscaled;
        bool DoneAfterHalfSecond;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        SCOPED_TRACE(c.Unscaled ? "unscaled" : "scaled");
        Time::SetTimeScale(0.05f);
        Transform* t = MakeAt("Mover");
        int completions = 0;
        int completedAtFrame = -1;
        int frame = 0;
        // The callback refers to locals of this loop pass. In the scaled case the tween is still
        // running at the end, so its target is destroyed before those locals go out of scope.
        Tweens::Move(t, {10, 0, 0}, 0.5f).SetUpdate(c.Unscaled).SetEase(Ease::Linear).OnComplete([&] {
            ++completions;
            completedAtFrame = frame;
        });
        // Stepped one frame at a time so that the callback can record the frame it fired in; frame
        // is already set when the step begins.
        for (frame = 1; frame <= 30; ++frame)
            mEngine->StepFrame();
        if (c.DoneAfterHalfSecond) {
            EXPECT_EQ(completions, 1);
            EXPECT_EQ(completedAtFrame, 30); // 30 frames of 1/60 s, not one later
            EXPECT_FLOAT_EQ(t->position().x, 10.f);
        } else {
            EXPECT_EQ(completions, 0);
            // 0.5 s of real time is 0.025 s of game time: 5 % of the way.
            EXPECT_NEAR(t->position().x, 0.5f, 1e-3f);
        }
        Object::DestroyImmediate(t->gameObject());
    }
}

TEST_F(TweenTest, OutBackOvershootsThenSettlesOnTheEnd) {
    Transform* t = MakeAt("Leg", {0, -1.3f, 0});
    Tweens::LocalMove(t, {0, 0, 0}, 0.5f).SetEase(Ease::OutBack);
    // Starts below the leg's own -1.3, so the first sample always replaces it.
    float highest = -10.f;
    for (int i = 0; i < 40; ++i) {
        mEngine->StepFrame();
        highest = std::max(highest, t->localPosition().y);
    }
    // The leg travels 1.3 units, so the two bounds allow an overshoot of roughly 4 to 23 percent
    // of the way.
    EXPECT_GT(highest, 0.05f); // passes the end by a visible amount
    EXPECT_LT(highest, 0.3f);
    EXPECT_FLOAT_EQ(t->localPosition().y, 0.f);
}

TEST_F(TweenTest, JumpPeaksAtItsPowerAboveTheLine) {
    struct Case {
        int NumJumps;
        float Power;
        float BaseY;
    };
    // Start and end share the same height, so the line is level and the top of a jump is simply
    // BaseY + Power. The 40 frames outlast the 36 that 0.6 s takes.
    for (const Case c : {Case{1, 2.f, 0.f}, Case{2, 1.5f, 1.f}, Case{3, 0.5f, -2.f}}) {
        SCOPED_TRACE(c.NumJumps);
        Transform* t = MakeAt("Enemy", {0, c.BaseY, 0});
        Tweens::Jump(t, {3.5f, c.BaseY, 0}, c.Power, c.NumJumps, 0.6f);
        float highest = c.BaseY;
        int peaks = 0;
        float previous = c.BaseY;
        bool rising = false;
        for (int i = 0; i < 40; ++i) {
            mEngine->StepFrame();
            const float y = t->position().y;
            highest = std::max(highest, y);
            if (y > previous) rising = true;
            // A peak is counted at the first fall after a rise. For heights 0, 1, 2, 1, 0 that is
            // the step from 2 to 1; the next fall finds rising cleared and adds nothing. After
            // landing the height stays equal, so neither branch runs.
            if (y < previous && rising) {
                ++peaks;
                rising = false;
            }
            previous = y;
        }
        // Frames need not land exactly on the top of an arc, so the highest sample may miss it by
        // 2 percent of the power.
        EXPECT_NEAR(highest, c.BaseY + c.Power, 0.02f * c.Power);
        EXPECT_EQ(peaks, c.NumJumps);
        EXPECT_NEAR(t->position().x, 3.5f, 1e-5f);
        EXPECT_NEAR(t->position().y, c.BaseY, 1e-5f);
        Object::DestroyImmediate(t->gameObject());
    }
}

TEST_F(TweenTest, KillLeavesTheValueOrCompletesIt) {
    struct Case {
        bool Complete;
        float ExpectedX;
        int ExpectedCallbacks;
    };
    // A negative ExpectedX stands for \"wherever the tween was when killed\", a position known
    // only at run time. The completing case jumps from 4 to the end at 8 and fires the callback
    // once.
    for (const Case c : {Case{false, -1.f, 0}, Case{true, 8.f, 1}}) {
        SCOPED_TRACE(c.Complete ? "complete" : "leave");
        Transform* t = MakeAt("Mover");
        int callbacks = 0;
        Tween tween = Tweens::Move(t, {8, 0, 0}, 1.f).SetEase(Ease::Linear).OnComplete([&] { ++callbacks; });
        mEngine->StepFrames(30);
        const float midway = t->position().x;
        EXPECT_NEAR(midway, 4.f, 1e-3f);
        tween.Kill(c.Complete);
        EXPECT_FALSE(tween.IsActive());
        // Long enough for the remaining 30 frames to have played if the tween had survived.
        mEngine->StepFrames(60);
        EXPECT_FLOAT_EQ(t->position().x, c.ExpectedX < 0 ? midway : c.ExpectedX);
        EXPECT_EQ(callbacks, c.ExpectedCallbacks);
        tween.Kill(true); // a dead handle does nothing, not even the callback again
        EXPECT_EQ(callbacks, c.ExpectedCallbacks);
        Object::DestroyImmediate(t->gameObject());
    }
}

TEST_F(TweenTest, KillAllOfATargetSparesOtherTargets) {
    Transform* a = MakeAt("A");
    Transform* b = MakeAt("B");
    float fill = 0.f;
    Tweens::Move(a, {5, 0, 0}, 1.f);
    Tweens::Scale(a, 2.f, 1.f);
    // A getter and setter pair has no object of its own, so SetTarget ties this tween to A for
    // Kill to find it.
    Tweens::To([&] { return fill; }, [&](float v) { fill = v; }, 1.f, 1.f).SetTarget(a->gameObject());
    Tween other = Tweens::Move(b, {5, 0, 0}, 1.f);
    mEngine->StepFrames(10);
    const glm::vec3 aPosition = a->position();
    const glm::vec3 aScale = a->localScale();
    const float aFill = fill;

    // The game object names its transform's tweens and its own.
    EXPECT_EQ(Tweens::Kill(a->gameObject()), 3);
    mEngine->StepFrames(10);
    EXPECT_EQ(a->position(), aPosition);
    EXPECT_EQ(a->localScale(), aScale);
    EXPECT_EQ(fill, aFill);
    EXPECT_TRUE(other.IsActive());
    // The transform has nothing left either, because killing by game object already took its move
    // and scale.
    EXPECT_EQ(Tweens::Kill(a), 0);

    int callbacks = 0;
    // A callback can still be attached while the tween runs; completing it by Kill must then fire
    // it.
    other.OnComplete([&] { ++callbacks; });
    EXPECT_EQ(Tweens::Kill(b, true), 1);
    EXPECT_EQ(b->position(), glm::vec3(5, 0, 0));
    EXPECT_EQ(callbacks, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, ATweenOfADestroyedTargetEndsQuietly) {
    Transform* t = MakeAt("Doomed");
    GameObject* image = GameObject::Create("Image");
    float fill = 0.f;
    int callbacks = 0;
    Tween move = Tweens::Move(t, {1, 1, 1}, 1.f).OnComplete([&] { ++callbacks; });
    Tween fade = Tweens::To([&] { return fill; }, [&](float v) { fill = v; }, 1.f, 1.f)
                     .SetTarget(image)
                     .OnComplete([&] { ++callbacks; });
    mEngine->StepFrames(5);
    Object::Destroy(t->gameObject());
    Object::Destroy(image);
    // Destruction may wait until a frame has run, so the value is read after two frames and not
    // straight after Destroy.
    mEngine->StepFrames(2);
    const float fillAtDeath = fill;
    // The tweens had 55 of their 60 frames left. Running 100 more would have finished them and
    // fired the callbacks if either had outlived its target.
    mEngine->StepFrames(100);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(fade.IsActive());
    EXPECT_EQ(fill, fillAtDeath);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, LoopsRepeatYoyoAndForever) {
    struct Case {
        int Loops;
        LoopType Type;
        int Frames;
        bool StillActive;
        float ExpectedX;
    };
    const Case cases[] = {
        {2, LoopType::Yoyo, 60, false, 0.f},        // there and back
        {3, LoopType::Yoyo, 90, false, 1.f},        // there, back, there
        {3, LoopType::Restart, 75, true, 0.5f},     // half way through the third loop
        {2, LoopType::Incremental, 60, false, 2.f}, // the change twice over
        {-1, LoopType::Restart, 3000, true, 0.f},   // 100 loops later still running, at a loop start
    };
    // One loop is 30 frames. In the third case 75 frames are two and a half loops, which gives
    // 0.5; in the incremental case the second loop starts where the first ended and reaches 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.Loops << " loops, type " << static_cast<int>(c.Type));
        Transform* t = MakeAt("Looper");
        Tween tween = Tweens::Move(t, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).SetLoops(c.Loops, c.Type);
        mEngine->StepFrames(c.Frames);
        EXPECT_EQ(tween.IsActive(), c.StillActive);
        // In the endless case frame 3000 falls on the seam between two loops. The expected 0 means
        // the seam belongs to the loop that begins, not to the one that ends at 1.
        EXPECT_NEAR(t->position().x, c.ExpectedX, 1e-3f);
        tween.Kill();
        Object::DestroyImmediate(t->gameObject());
    }
}

TEST_F(TweenTest, DelayWaitsAndStartValuesAreTakenAfterIt) {
    Transform* t = MakeAt("Late");
    Tween tween = Tweens::Move(t, {2, 0, 0}, 0.5f).SetEase(Ease::Linear).SetDelay(0.5f);
    mEngine->StepFrames(15);
    t->SetPosition({1, 0, 0}); // moved while the tween waits: it starts from here
    mEngine->StepFrames(15);
    // The 30 frames of delay are over, yet x is still the value set by hand: the wait itself
    // writes nothing.
    EXPECT_FLOAT_EQ(t->position().x, 1.f);
    // Half of the way from 1 to 2 gives 1.5. Had the start been taken at creation, x would be 1
    // here.
    mEngine->StepFrames(15);
    EXPECT_NEAR(t->position().x, 1.5f, 1e-3f);
    EXPECT_TRUE(tween.IsActive());
    mEngine->StepFrames(15);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FLOAT_EQ(t->position().x, 2.f);
}

TEST_F(TweenTest, DefaultEaseAppliesToNewTweens) {
    Transform* t = MakeAt("Default");
    Tweens::Move(t, {1, 0, 0}, 1.f);
    mEngine->StepFrames(30);
    EXPECT_NEAR(t->position().x, 0.75f, 1e-3f); // OutQuad half way

    Tweens::SetDefaultEase(Ease::InQuad);
    // The first tween has 30 frames left and would keep writing the same position. It has to be
    // killed before x is reset and the second one starts.
    Tweens::Kill(t);
    t->SetPosition({0, 0, 0});
    Tweens::Move(t, {1, 0, 0}, 1.f);
    mEngine->StepFrames(30);
    EXPECT_NEAR(t->position().x, 0.25f, 1e-3f);
}

TEST_F(TweenTest, RotationsAndLookAtReachTheirEnds) {
    Transform* spinner = MakeAt("Spinner");
    Transform* looker = MakeAt("Looker", {1, 0, 1});
    Transform* local = MakeAt("Local");
    Tweens::Rotate(spinner, glm::vec3(0, 90, 0), 0.3f);
    Tweens::LookAt(looker, {1, 0, -5}, 0.1f); // straight behind: a half turn
    Tweens::LocalRotate(local, Transform::EulerToQuat({30, 0, 0}), 0.2f);
    // The longest of the three takes 0.3 s, or 18 frames, so 20 finish them all.
    mEngine->StepFrames(20);
    EXPECT_NEAR(spinner->forward().x, 1.f, 1e-4f);
    EXPECT_NEAR(looker->forward().z, -1.f, 1e-4f);
    // Comparing by dot product also checks the sign: the negated quaternion is the same rotation
    // but would give -1.
    EXPECT_NEAR(glm::dot(local->localRotation(), Transform::EulerToQuat({30, 0, 0})), 1.f, 1e-4f);
}

TEST_F(TweenTest, ValueTweensOfEveryKindReachTheirEnds) {
    float f = 0.f;
    glm::vec2 v2{0.f};
    glm::vec3 v3{1.f};
    Color color = Color::Black();
    Tweens::To([&] { return f; }, [&](float v) { f = v; }, 1.f, 0.5f).SetUpdate(true);
    Tweens::To([&] { return v2; }, [&](glm::vec2 v) { v2 = v; }, glm::vec2(3, -4), 0.5f);
    // A relative end is added to the start: (1, 1, 1) plus (1, 2, 3) gives (2, 3, 4).
    Tweens::To([&] { return v3; }, [&](glm::vec3 v) { v3 = v; }, glm::vec3(1, 2, 3), 0.5f).SetRelative();
    Tweens::To([&] { return color; }, [&](Color c) { color = c; }, Color::Clear(), 0.5f)
        .SetEase(Ease::Linear);
    mEngine->StepFrames(15);
    // Alpha falls from 1 to 0, so half way is 0.5. That holds because this tween is linear; the
    // default OutQuad would already be at 0.25.
    EXPECT_NEAR(color.a, 0.5f, 1e-3f);
    mEngine->StepFrames(15);
    EXPECT_FLOAT_EQ(f, 1.f);
    EXPECT_EQ(v2, glm::vec2(3, -4));
    EXPECT_EQ(v3, glm::vec3(2, 3, 4));
    EXPECT_EQ(color, Color::Clear());
}

// A float tween (an effect's strength fading in and out) starts, runs and ends without allocating
// once the tween slots have grown, and a relative one starts from the value at its start.
TEST_F(TweenTest, FloatTweenAllocatesNothingOnceSlotsHaveGrown) {
    float strength = 0.25f;
    // One object serves as both getter and setter. It holds a single pointer, small enough for
    // common callable wrappers to store without the heap.
    struct Fader {
        float* Value;
        float operator()() const { return *Value; }
        void operator()(float pValue) const { *Value = pValue; }
    };
    const Fader fader{&strength};
    // A warm-up run outside the counted scope, so that growing the slots is not charged to the
    // measured tween.
    Tweens::To(fader, fader, 1.f, 0.1f);
    mEngine->StepFrames(10);
    ASSERT_FLOAT_EQ(strength, 1.f);

    const test::AllocationScope scope;
    Tweens::To(fader, fader, 0.f, 0.5f).SetEase(Ease::Linear).SetUpdate(true);
    mEngine->StepFrames(15);
    // One frame moves the value by 1/30, about 0.033, so the tolerance accepts being a single
    // frame off.
    EXPECT_NEAR(strength, 0.5f, 0.04f);
    mEngine->StepFrames(16);
    // Read after 31 frames, one more than the tween needs, so the count covers its start, its
    // steps and its end. The relative tween below is not part of it.
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_FLOAT_EQ(strength, 0.f);
    Tweens::To(fader, fader, 2.f, 0.1f).SetRelative();
    mEngine->StepFrames(10);
    EXPECT_FLOAT_EQ(strength, 2.f);
    EXPECT_FALSE(Tweens::To(nullptr, fader, 1.f, 0.1f).IsActive()) << "no getter: no tween";
}

TEST_F(TweenTest, ACallbackCanChainTheNextTween) {
    // The kick's swing-then-return: the second tween starts from the first one's completion.
    Transform* leg = MakeAt("Leg", {0, -1.3f, 0});
    bool finished = false;
    // The next tween is created from inside the step that completes this one, so adding to the
    // tweens must be possible at that moment. Both lambdas refer to leg and finished, which live
    // until the test ends.
    Tweens::LocalMove(leg, {0, 0, 0}, 0.5f).SetEase(Ease::OutBack).SetUpdate(true).OnComplete([&] {
        Tweens::LocalMove(leg, {0, -1.3f, 0}, 0.3f).SetUpdate(true).OnComplete([&] { finished = true; });
    });
    mEngine->StepFrames(30);
    EXPECT_FLOAT_EQ(leg->localPosition().y, 0.f);
    // The return takes 0.3 s, or 18 frames, counted from the frame after the completion: 17 are
    // not enough and the next one finishes it.
    mEngine->StepFrames(17);
    EXPECT_FALSE(finished);
    mEngine->StepFrames(1);
    EXPECT_TRUE(finished);
    EXPECT_FLOAT_EQ(leg->localPosition().y, -1.3f);
}

TEST_F(TweenTest, PauseHoldsAndRestartGoesBackToTheStart) {
    Transform* t = MakeAt("Paused");
    Tween tween = Tweens::Move(t, {1, 0, 0}, 1.f).SetEase(Ease::Linear);
    mEngine->StepFrames(30);
    tween.Pause();
    EXPECT_FALSE(tween.IsPlaying());
    // These frames must not count towards the tween. After Play, 15 more bring it from 0.5 to
    // 0.75.
    mEngine->StepFrames(30);
    EXPECT_NEAR(t->position().x, 0.5f, 1e-3f);
    tween.Play();
    mEngine->StepFrames(15);
    EXPECT_NEAR(t->position().x, 0.75f, 1e-3f);
    tween.Restart();
    // Restart puts the start value back immediately, before a frame has run, and the tween goes on
    // playing from there.
    EXPECT_FLOAT_EQ(t->position().x, 0.f);
    mEngine->StepFrames(30);
    EXPECT_NEAR(t->position().x, 0.5f, 1e-3f);
}

TEST_F(TweenTest, CallsWithoutATargetOrEngineDoNothing) {
    EXPECT_FALSE(Tweens::Move(nullptr, {1, 1, 1}, 1.f).IsActive());
    EXPECT_FALSE(Tweens::To(
                     std::function<float()>{}, [](float) {}, 1.f, 1.f)
                     .IsActive());
    Tween handle = Tweens::Move(MakeAt("X"), {1, 0, 0}, 1.f);
    // The handle now refers to a tween whose engine is gone. Asking it, killing it and starting a
    // tween on no target must still be harmless.
    mEngine.reset();
    EXPECT_FALSE(handle.IsActive());
    handle.Kill(true);
    EXPECT_FALSE(Tweens::Move(nullptr, {1, 1, 1}, 1.f).IsActive());
    mEngine = std::make_unique<Engine>();
}

} // namespace
} // namespace rk::test
