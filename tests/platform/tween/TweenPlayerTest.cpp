/*
 * Checks the component that plays a tween described by JSON fields. Build wraps the fields in a
 * small object tree, compiles it to a template and instantiates it; the tests then step the engine
 * and look at the transform, the flag or the log. Mistakes can surface in two places, as compile
 * errors in mErrors or as log messages once the object runs, and both are covered.
 */
#include "TweenFixture.h"

#include "platform/assets/Template.h"
#include "platform/core/Log.h"
#include "platform/tween/TweenPlayer.h"
#include "platform/tween/TweenTypes.h"

#include <nlohmann/json.hpp>

namespace rk::test {
namespace {

class TweenPlayerTest : public TweenFixture {
protected:
    // The type must be registered before Compile, which refers to it by the name \"TweenPlayer\".
    TweenPlayerTest() { RegisterTweenTypes(); }

    /// Compiles one object holding a TweenPlayer with the given fields; errors land in mErrors.
    std::shared_ptr<Template> Compile(const nlohmann::json& pFields) {
        nlohmann::json player = pFields;
        player["type"] = "TweenPlayer";
        const nlohmann::json node = {
            {"name", "Spot"}, {"components", {player}}, {"children", {{{"name", "Mark"}}}}};
        // Cleared on each call so that a test which compiles twice sees the errors of its latest
        // content alone.
        mErrors.clear();
        return Template::Compile(node, "Tests/Spot", mErrors);
    }
    GameObject* Build(const nlohmann::json& pFields) {
        auto compiled = Compile(pFields);
        // This does not stop the test, and a template that failed to compile yields null, so
        // callers that go on to use the object check the result first.
        EXPECT_TRUE(mErrors.empty()) << (mErrors.empty() ? "" : mErrors.front());
        return compiled != nullptr ? Object::Instantiate(compiled) : nullptr;
    }
    std::vector<std::string> mErrors;
};

TEST_F(TweenPlayerTest, AutoplayRunsTheAuthoredTween) {
    GameObject* spot = Build({{"Type", "Scale"},
                              {"EndValue", {2, 2, 2}},
                              {"Duration", 0.5},
                              {"Ease", "Linear"},
                              {"Loops", -1},
                              {"LoopType", "Yoyo"},
                              {"Unscaled", true}});
    ASSERT_NE(spot, nullptr);
    Time::SetTimeScale(0.f); // paused game: the unscaled spot still pulses
    mEngine->StepFrames(15); // Start and the first step share the first frame: half way up
    EXPECT_NEAR(spot->transform()->localScale().x, 1.5f, 1e-3f);
    // A half cycle of 0.5 s takes 30 frames. After 45 frames in total the scale has gone from 1 to
    // 2 and is 15 frames into the way back, at 1.5 again.
    mEngine->StepFrames(30); // up, then half way down again
    EXPECT_NEAR(spot->transform()->localScale().x, 1.5f, 1e-3f);
    EXPECT_TRUE(spot->GetComponent<TweenPlayer>()->IsPlaying());
}

TEST_F(TweenPlayerTest, PlayAndPauseFromCode) {
    struct Case {
        bool Autoplay;
        bool PauseFirst;
        bool MovesOnItsOwn;
    };
    // The middle case is the delicate one: Pause arrives before Start, and autoplay must not
    // override it.
    for (const Case c : {Case{false, false, false}, Case{true, true, false}, Case{true, false, true}}) {
        SCOPED_TRACE(::testing::Message() << "autoplay " << c.Autoplay << ", paused first " << c.PauseFirst);
        GameObject* spot = Build({{"Type", "LocalMove"},
                                  {"EndValue", {0, 1, 0}},
                                  {"Relative", true},
                                  {"Duration", 0.5},
                                  {"Autoplay", c.Autoplay}});
        ASSERT_NE(spot, nullptr);
        auto* player = spot->GetComponent<TweenPlayer>();
        if (c.PauseFirst) player->Pause(); // before its Start: a spot that is not the current one
        mEngine->StepFrames(10);
        EXPECT_EQ(spot->transform()->localPosition().y > 0.f, c.MovesOnItsOwn);
        // In the last case the tween is already running. Play must not add a second relative move,
        // or y would end at 2 instead of 1.
        player->Play();
        mEngine->StepFrames(40);
        EXPECT_FLOAT_EQ(spot->transform()->localPosition().y, 1.f);
        EXPECT_FALSE(player->IsPlaying());
        // Removed at once, so the next case starts without this spot or its tween.
        Object::DestroyImmediate(spot);
    }
}

TEST_F(TweenPlayerTest, FloatPropertyDrivesAnotherObjectsFlag) {
    GameObject* spot = Build({{"Type", "Float"},
                              {"Target", "Mark"},
                              {"Component", "GameObject"},
                              {"Property", "active"},
                              {"EndValue", {0, 0, 0}},
                              {"Duration", 0.2},
                              {"Ease", "Linear"}});
    ASSERT_NE(spot, nullptr);
    GameObject* mark = spot->transform()->Find("Mark")->gameObject();
    // The flag is tweened as a number from 1 to 0 over 12 frames. After 3 frames it is at 0.75 and
    // still reads as active; after 15 the tween has reached 0.
    mEngine->StepFrames(3);
    EXPECT_TRUE(mark->activeSelf());
    mEngine->StepFrames(12);
    EXPECT_FALSE(mark->activeSelf());
}

TEST_F(TweenPlayerTest, BadContentIsReportedWithItsField) {
    Compile({{"Ease", "OutWobble"}});
    ASSERT_EQ(mErrors.size(), 1u);
    EXPECT_NE(mErrors[0].find("Ease"), std::string::npos);
    EXPECT_NE(mErrors[0].find("OutWobble"), std::string::npos);

    // The capture has to exist before the object is built and stepped. Unlike the unknown ease,
    // the unknown property compiles without error and is reported at run time, with the object's
    // name and the property's path.
    LogCapture log;
    GameObject* spot = Build({{"Type", "Float"}, {"Component", "GameObject"}, {"Property", "wobble"}});
    mEngine->StepFrames(2);
    EXPECT_TRUE(log.Contains("TweenPlayer on 'Spot'"));
    EXPECT_TRUE(log.Contains("GameObject.wobble"));
    EXPECT_FALSE(spot->GetComponent<TweenPlayer>()->IsPlaying());
}

TEST_F(TweenPlayerTest, DestroyingThePlayerStopsItsTween) {
    GameObject* spot = Build({{"Type", "Move"}, {"EndValue", {5, 0, 0}}, {"Duration", 1.0}});
    mEngine->StepFrames(5);
    Object::Destroy(spot->GetComponent<TweenPlayer>());
    // Destroy takes effect by the end of this frame at the latest, so x is read after it. The
    // object itself stays, as just the component is destroyed.
    mEngine->StepFrames(1);
    const float x = spot->transform()->position().x;
    mEngine->StepFrames(30);
    // Compared exactly, because a single further write by the tween would move x. The count below
    // shows that the tween is gone and not merely paused.
    EXPECT_EQ(spot->transform()->position().x, x);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

} // namespace
} // namespace rk::test
