/*
 * Runs an Animator on a small object tree, with a controller parsed from JSON text, and checks
 * what it does to transforms, component values and active flags. A test plays a state or sets a
 * trigger, steps the engine and then reads the pose. Frames last 1/60 s, so 30 of them make 0.5 s,
 * and the expected angles follow from that. The last two tests leave the tree aside: one checks
 * parser errors, the other loads a controller, a clip and a template by path from a temporary
 * content folder.
 */
#include "platform/anim/Animator.h"
#include "platform/anim/AnimTypes.h"
#include "platform/anim/AnimatorController.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/tween/PropertyRegistry.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <memory>

namespace rk::test {
namespace {

/// A UI-like component with one float the clips can drive (registered like the UI module would).
class TestPanel final : public Component {
public:
    float Alpha = 0.f;
};

// Idle holds the leg down; Walk bobs it (loops, 1 s); Kick swings it 90 degrees in 0.5 s.
const char* const CONTROLLER = R"({
  "parameters": ["TriggerIdle", "TriggerWalk", "TriggerKick"],
  "layers": [{
    "name": "Base Layer", "defaultState": "Idle",
    "states": [
      {"name": "Idle", "clip": {"length": 1, "loop": true,
        "tracks": [{"path": "Hips/Leg", "property": "localPosition", "keys": [[0, 0, 0, 0]]}]}},
      {"name": "Walk", "clip": {"length": 1, "loop": true,
        "tracks": [{"path": "Hips/Leg", "property": "localPosition", "keys": [[0, 0, 0, 0], [0.5, 0, 1, 0], [1, 0, 0, 0]]}]}},
      {"name": "Kick", "clip": {"length": 0.5,
        "tracks": [{"path": "Hips/Leg", "property": "localRotation", "keys": [[0, 0, 0, 0], [0.5, 90, 0, 0]]}]}},
      {"name": "In", "clip": {"length": 0.5, "tracks": [
        {"path": "Poster", "component": "TestPanel", "property": "Alpha", "keys": [[0, 0], [0.5, 1]]},
        {"path": "Poster/Mark", "component": "GameObject", "property": "active", "keys": [[0, 0], [0.4, 0], [0.5, 1]]}]}}
    ],
    "transitions": [
      {"from": "Idle", "to": "Walk", "trigger": "TriggerWalk", "duration": 0},
      {"from": "Walk", "to": "Idle", "trigger": "TriggerIdle", "duration": 0},
      {"from": "Any State", "to": "Kick", "trigger": "TriggerKick", "duration": 0.1},
      {"from": "Kick", "to": "Idle", "exitTime": 1, "duration": 0}
    ]}]})";

// Builds Hero with two branches, Hips/Leg for transform tracks and Poster/Mark for component and
// active tracks, and puts the Animator on Hero.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() : mEngine(std::make_unique<Engine>()) {
        RegisterAnimTypes();
        TypeRegistry::Instance().Component<TestPanel>("TestPanel");
        // The clip's component and property names lead to this getter and setter. Both casts rely
        // on being handed a component of the type named here.
        PropertyRegistry::Instance().Register(
            "TestPanel", "Alpha", [](Component& c) { return static_cast<TestPanel&>(c).Alpha; },
            [](Component& c, float v) { static_cast<TestPanel&>(c).Alpha = v; });
        std::vector<std::string> errors;
        mController = AnimatorController::Parse(nlohmann::json::parse(CONTROLLER), "Tests/Hero", errors);
        // The message is built only on failure, so front() is not called on an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();

        // Track paths start below the object that holds the Animator, so names and nesting must
        // match 'Hips/Leg', 'Poster' and 'Poster/Mark' in CONTROLLER.
        GameObject* hero = GameObject::Create("Hero");
        GameObject* hips = GameObject::Create("Hips");
        hips->transform()->SetParent(hero->transform());
        GameObject* leg = GameObject::Create("Leg");
        leg->transform()->SetParent(hips->transform());
        GameObject* poster = GameObject::Create("Poster");
        poster->transform()->SetParent(hero->transform());
        mPanel = poster->AddComponent<TestPanel>();
        mMark = GameObject::Create("Mark");
        mMark->transform()->SetParent(poster->transform());
        mLeg = leg->transform();
        mAnimator = hero->AddComponent<Animator>();
        mAnimator->Controller = mController;
    }
    // Members are destroyed in reverse order, which would release mController before the engine.
    // The reset ends the engine while the fixture still holds the controller.
    ~AnimatorTest() override { mEngine.reset(); }

    bool InState(const char* pName) const { return mAnimator->GetCurrentAnimatorStateInfo(0).IsName(pName); }
    // Degrees about x, the one axis that Kick turns.
    float LegAngle() const { return Transform::QuatToEuler(mLeg->localRotation()).x; }

    std::unique_ptr<Engine> mEngine;
    std::shared_ptr<AnimatorController> mController;
    Animator* mAnimator = nullptr;
    Transform* mLeg = nullptr;
    TestPanel* mPanel = nullptr;
    GameObject* mMark = nullptr;
};

TEST_F(AnimatorTest, TriggersMoveBetweenStates) {
    struct Step {
        const char* Trigger; // null: just let time pass
        int Frames;
        const char* State;
    };
    // The rows share one animator, each starting from the state the last one left, so their order
    // matters. The second TriggerWalk finds no transition out of Walk, stays set while TriggerIdle
    // leads to Idle, and takes Idle to Walk one frame later. Kick lasts 0.5 s and leaves at its
    // end, so 30 more frames are enough to reach Idle.
    const Step steps[] = {
        {nullptr, 5, "Base Layer.Idle"},
        {"TriggerWalk", 1, "Base Layer.Walk"},
        {"TriggerWalk", 1, "Base Layer.Walk"}, // no Walk -> Walk transition: the trigger waits
        {"TriggerIdle", 1, "Base Layer.Idle"},
        {nullptr, 1, "Base Layer.Walk"},       // ...and is used as soon as a transition takes it
        {"TriggerKick", 1, "Base Layer.Kick"}, // from any state
        {nullptr, 30, "Base Layer.Idle"},      // out through the exit time
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.State);
        if (s.Trigger != nullptr) mAnimator->SetTrigger(s.Trigger);
        mEngine->StepFrames(s.Frames);
        EXPECT_TRUE(InState(s.State));
    }
    EXPECT_FALSE(mAnimator->IsTriggerSet("TriggerWalk"));
}

TEST_F(AnimatorTest, StatesPoseTheNamedBones) {
    mAnimator->SetTrigger("TriggerWalk");
    // The position changes evenly between keys, by 1/30 per frame here, so the tolerance of 0.05
    // allows a slip of one frame.
    mEngine->StepFrames(30); // half way through the walk cycle
    EXPECT_NEAR(mLeg->localPosition().y, 1.f, 0.05f);
    mEngine->StepFrames(30); // and round again
    EXPECT_NEAR(mLeg->localPosition().y, 0.f, 0.05f);

    mAnimator->SetTrigger("TriggerKick");
    mEngine->StepFrames(3); // 0.05 s into a 0.1 s cross-fade
    EXPECT_TRUE(mAnimator->IsInTransition(0));
    mEngine->StepFrames(25);
    EXPECT_FALSE(mAnimator->IsInTransition(0));
    // Kick's own time runs during the fade too: 3 + 25 = 28 of its 30 frames have passed, which
    // gives 84 degrees.
    EXPECT_NEAR(LegAngle(), 90.f * 28.f / 30.f, 1.f);
}

// Physics and renderers re-read a bone whose pose may have moved: a state that holds the bone
// still must not report it moved every frame, a state that animates it must.
TEST_F(AnimatorTest, OnlyAPoseThatChangesMarksTheBoneMoved) {
    struct Case {
        const char* Trigger;
        bool Moves;
    };
    // Idle has a single key and so asks for the same position each frame. The last row checks that
    // this also counts as still after Walk has moved the leg.
    const Case cases[] = {{nullptr, false}, {"TriggerWalk", true}, {"TriggerIdle", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Trigger != nullptr ? c.Trigger : "Idle at start");
        if (c.Trigger != nullptr) mAnimator->SetTrigger(c.Trigger);
        mEngine->StepFrames(2); // the transition and the new state's first pose
        int moved = 0;
        for (int i = 0; i < 5; ++i) {
            // Read anew before every frame, so each frame is judged on its own. Walk must show a
            // move in all 5 frames, a held pose in none.
            const uint32_t before = mLeg->WatchWorldPose();
            mEngine->StepFrame();
            if (mLeg->WatchWorldPose() != before) ++moved;
        }
        EXPECT_EQ(moved, c.Moves ? 5 : 0);
    }
}

TEST_F(AnimatorTest, CrossFadeBlendsFromTheOldPose) {
    mAnimator->Play("Kick");
    // Kick takes 30 of the 40 frames. Idle has no rotation track, so the leg keeps its 90 degrees
    // and the next fade starts far from Kick's first key.
    mEngine->StepFrames(40); // swung fully, then out to Idle (which does not touch the rotation)
    ASSERT_TRUE(InState("Idle"));
    const float held = LegAngle();
    EXPECT_NEAR(held, 90.f, 0.5f);
    mAnimator->SetTrigger("TriggerKick");
    mEngine->StepFrame();
    // One frame into the fade: between the old pose (90) and the new state's first frame (3 degrees).
    const float blended = LegAngle();
    // One frame is 1/6 of the 0.1 s fade. A linear blend gives 90 - 87/6 = 75.5 degrees, inside
    // both limits; a hard cut would give 3, and no blend at all 90.
    EXPECT_LT(blended, held - 10.f);
    EXPECT_GT(blended, 10.f);
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTransition) {
    mAnimator->SetTrigger("TriggerWalk");
    EXPECT_TRUE(mAnimator->IsTriggerSet("TriggerWalk"));
    // The trigger is only marked until a frame runs, so it can still be withdrawn here.
    mAnimator->ResetTrigger("TriggerWalk");
    mEngine->StepFrames(3);
    EXPECT_TRUE(InState("Base Layer.Idle"));
    // Resetting every trigger then setting one: only the newest request is pending.
    for (const char* t : {"TriggerIdle", "TriggerWalk", "TriggerKick"})
        mAnimator->ResetTrigger(t);
    mAnimator->SetTrigger("TriggerKick");
    mEngine->StepFrame();
    EXPECT_TRUE(InState("Base Layer.Kick"));
}

TEST_F(AnimatorTest, HasStateByFullPathOrHash) {
    struct Case {
        int Layer;
        const char* Path;
        bool Expected;
    };
    // The controller has one layer, so 1 and -1 are out of range and must answer false. The layer
    // name in the path has to match as well.
    const Case cases[] = {
        {0, "Base Layer.Idle", true},   {0, "Base Layer.Kick", true},  {0, "Base Layer.Run", false},
        {0, "Other Layer.Idle", false}, {1, "Base Layer.Idle", false}, {-1, "Base Layer.Idle", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        EXPECT_EQ(mAnimator->HasState(c.Layer, std::string_view(c.Path)), c.Expected);
        // The hash covers the full path, layer name included, and must give the same answer as the
        // text.
        EXPECT_EQ(mAnimator->HasState(c.Layer, Animator::StringToHash(c.Path)), c.Expected);
    }
}

TEST_F(AnimatorTest, UnscaledModeRunsOnRealTime) {
    struct Case {
        AnimatorUpdateMode Mode;
        float ExpectedAngle; // after 0.25 s of real time at time scale 0.05
    };
    // 15 frames are 0.25 s of real time, half of Kick, hence 45 degrees. Scaled by 0.05 they are
    // 0.0125 s, 1/40 of the clip, hence 2.25.
    for (const Case c :
         {Case{AnimatorUpdateMode::UnscaledTime, 45.f}, Case{AnimatorUpdateMode::Normal, 2.25f}}) {
        SCOPED_TRACE(static_cast<int>(c.Mode));
        Time::SetTimeScale(0.05f);
        mAnimator->UpdateMode = c.Mode;
        // Play starts Kick over even while it is playing: the second case begins at 45 degrees and
        // still expects 2.25.
        mAnimator->Play("Kick");
        mEngine->StepFrames(15);
        EXPECT_NEAR(LegAngle(), c.ExpectedAngle, 0.5f);
        Time::SetTimeScale(1.f);
    }
}

TEST_F(AnimatorTest, PlayJumpsAndADisabledAnimatorLeavesThePose) {
    // The third argument is a share of the clip: half of 0.5 s is 0.25 s, or 45 degrees, and the
    // next frame adds 3.
    mAnimator->Play("Base Layer.Kick", 0, 0.5f);
    mEngine->StepFrame();
    EXPECT_FALSE(mAnimator->IsInTransition(0));
    EXPECT_NEAR(LegAngle(), 48.f, 0.5f); // half way plus one frame
    // Once disabled, the animator neither overwrites the angle set by hand nor advances; 30
    // running frames would have ended Kick and led to Idle.
    mAnimator->SetEnabled(false);
    mLeg->SetLocalRotation(Transform::EulerToQuat({10, 0, 0}));
    mEngine->StepFrames(30);
    EXPECT_NEAR(LegAngle(), 10.f, 1e-3f);
    EXPECT_TRUE(InState("Kick"));

    LogCapture log;
    mAnimator->Play("Dance");
    mAnimator->SetTrigger("TriggerDance");
    EXPECT_TRUE(log.Contains("no state 'Dance'"));
    EXPECT_TRUE(log.Contains("no parameter 'TriggerDance'"));
}

TEST_F(AnimatorTest, ClipsDriveComponentPropertiesAndActiveFlags) {
    // At 0.25 s Alpha is halfway, while Mark's keys hold it off until 0.4 s. The state 'In'
    // neither loops nor has a transition out, so 0.5 s leaves both at their last key. Mark is
    // switched off by then, so its track must also reach an inactive object.
    mAnimator->Play("In");
    mEngine->StepFrames(15);
    EXPECT_NEAR(mPanel->Alpha, 0.5f, 1e-3f);
    EXPECT_FALSE(mMark->activeSelf());
    mEngine->StepFrames(15);
    EXPECT_FLOAT_EQ(mPanel->Alpha, 1.f);
    EXPECT_TRUE(mMark->activeSelf());
}

TEST_F(AnimatorTest, ControllerErrorsNameTheirPlace) {
    // Fragment is text that the first error must contain; null means the JSON is valid and must
    // parse.
    struct Case {
        const char* Json;
        const char* Fragment;
    };
    // Each row is well-formed JSON, so it is the loader that has to judge it. An empty layer list
    // is accepted, a missing one is not. In the last row 1e300 fits a double but not a float,
    // whose limit is about 3.4e38, so the key is refused.
    const Case cases[] = {
        {R"({"layers": [{"name": "Base Layer", "states": [{"name": "Idle"}],
             "transitions": [{"from": "Idle", "to": "Run", "exitTime": 1}]}]})",
         "layer 'Base Layer', transitions[0], field 'to'"},
        {R"({"layers": [{"name": "Base Layer", "states": [{"name": "Idle"}],
             "transitions": [{"to": "Idle", "trigger": "Jump"}]}]})",
         "field 'trigger'"},
        {R"({"layers": [{"name": "Base Layer", "states": [{"name": "Idle", "clip": {"tracks": [
             {"path": "A", "property": "colour", "keys": [[0, 1]]}]}}]}]})",
         "state 'Idle', clip: field 'tracks[0].property'"},
        {R"({"layers": []})", nullptr},
        {R"({"layer": []})", "a controller is an object"},
        // Members of the wrong JSON type: each once threw out of the loader instead of failing it.
        {R"({"layers": [{"name": 7, "states": [{"name": "Idle"}]}]})", "field 'name'"},
        {R"({"layers": [{"states": [{"name": "Idle"}], "transitions": {"to": "Idle"}}]})",
         "layer 'Base Layer', field 'transitions'"},
        {R"({"layers": [{"states": [{"name": "Idle"}], "transitions": [{"from": 3, "to": "Idle",
             "exitTime": 1}]}]})",
         "transitions[0], field 'from'"},
        {R"({"parameters": [{"name": "Jump", "type": 1}], "layers": [{"states": [{"name": "Idle"}]}]})",
         "field 'parameters[0]'"},
        {R"({"layers": [{"states": [{"name": "Idle", "clip": {"tracks": [
             {"path": 5, "property": "localPosition", "keys": [[0, 1, 2, 3]]}]}}]}]})",
         "clip: field 'tracks[0].path'"},
        {R"({"layers": [{"states": [{"name": "Idle", "clip": {"tracks": [
             {"path": "A", "property": "localPosition", "keys": [[0, 1e300, 2, 3]]}]}}]}]})",
         "clip: field 'tracks[0].keys[0]'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Json);
        std::vector<std::string> errors;
        auto parsed = AnimatorController::Parse(nlohmann::json::parse(c.Json), "Animators/Bad", errors);
        if (c.Fragment == nullptr) {
            EXPECT_NE(parsed, nullptr);
            continue;
        }
        EXPECT_EQ(parsed, nullptr);
        // Stops the test on an empty list, because the checks below read errors[0].
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors[0].find("Animators/Bad"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find(c.Fragment), std::string::npos) << errors[0];
    }
}

TEST_F(AnimatorTest, ContentLoadsControllersAndClipsByPath) {
    const TempDir temp;
    const std::filesystem::path& root = temp.Path();
    std::filesystem::create_directories(root / "Animators");
    std::filesystem::create_directories(root / "Animations");
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before anything loads it.
    std::ofstream(root / "Animations" / "Nod.json")
        << R"({"loop": true, "tracks": [{"path": "Head", "property": "localRotation", "keys": [[0, 0, 0, 0], [1, 30, 0, 0]]}]})";
    std::ofstream(root / "Animators" / "Npc.json")
        << R"({"layers": [{"name": "Base Layer", "states": [{"name": "Nod", "clip": "Animations/Nod"}]}]})";
    // The content root and cache are shared state. Both are reset at the end so that later tests
    // do not look in the temporary folder.
    const std::filesystem::path saved = Resources::ContentRoot();
    Resources::SetContentRoot(root);
    Resources::ClearCache();
    InstallContentLoaders();
    RegisterAnimTypes();

    std::vector<std::string> errors;
    // Assets are named by path from the content root, without '.json': the template names
    // Animators/Npc, and that controller names Animations/Nod. The update mode is given by its
    // enum name.
    auto npc = Template::Compile(
        {{"name", "Npc"},
         {"components",
          {{{"type", "Animator"}, {"Controller", "Animators/Npc"}, {"UpdateMode", "UnscaledTime"}}}},
         {"children", {{{"name", "Head"}}}}},
        "Tests/Npc", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    GameObject* go = Object::Instantiate(npc);
    // 0.5 s is half of the 1 s between the nod's keys, so the head reaches half of 30 degrees.
    mEngine->StepFrames(30);
    EXPECT_NEAR(Transform::QuatToEuler(go->transform()->Find("Head")->localRotation()).x, 15.f, 0.5f);
    EXPECT_EQ(go->GetComponent<Animator>()->UpdateMode, AnimatorUpdateMode::UnscaledTime);

    Resources::SetContentRoot(saved);
    Resources::ClearCache();
}

} // namespace
} // namespace rk::test
