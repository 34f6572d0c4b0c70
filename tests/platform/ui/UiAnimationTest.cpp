// Clips that drive the UI: a poster sliding in and fading, as the screens author them.
#include "UiFixture.h"

#include "platform/anim/AnimTypes.h"
#include "platform/anim/Animator.h"
#include "platform/anim/AnimatorController.h"
#include "platform/ui/UiTypes.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {
using uitest::UiFixture;

// Each key is a pair of time in seconds and value. The color track names Graphic although the
// poster carries an Image, so the lookup has to accept a base type.
const char* const POSTER = R"({
  "parameters": [],
  "layers": [{ "name": "Base Layer", "defaultState": "in", "states": [
    { "name": "in", "clip": { "length": 0.5, "tracks": [
      { "path": "Poster", "component": "RectTransform", "property": "anchoredPosition.x", "keys": [[0, -400], [0.5, 0]] },
      { "path": "Poster", "component": "Graphic", "property": "color.a", "keys": [[0, 0], [0.5, 1]] },
      { "path": "Poster", "component": "RectTransform", "property": "sizeDelta.y", "keys": [[0, 100], [0.5, 300]] }
    ]}}]}]})";

TEST_F(UiFixture, ClipsSlideAndFadeUiElements) {
    // The clip names its targets as text, so both sets of types are registered before the
    // controller is parsed and played.
    rk::RegisterUiTypes();
    rk::RegisterAnimTypes();
    std::vector<std::string> errors;
    auto controller = rk::AnimatorController::Parse(nlohmann::json::parse(POSTER), "Tests/Poster", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();

    rk::Canvas* canvas = MakeCanvas();
    // The track path "Poster" is resolved from the canvas object that carries the animator, so
    // this name has to match the clip.
    rk::Image* poster = MakeGraphic("Poster", canvas, glm::vec2(0.f), glm::vec2(200.f, 100.f));
    auto* animator = canvas->gameObject()->AddComponent<rk::Animator>();
    animator->Controller = controller;

    // Fifteen frames reach the middle of the 0.5 second clip (0.25 s at 60 frames a second), so x
    // is halfway from -400 to 0 and the height halfway from 100 to 300.
    mEngine->StepFrames(15);
    rk::RectTransform* rect = rk::RectTransform::Of(poster->gameObject());
    EXPECT_NEAR(rect->anchoredPosition().x, -200.f, 1.f);
    EXPECT_NEAR(poster->color.a, 0.5f, 0.01f);
    EXPECT_NEAR(rect->sizeDelta().y, 200.f, 1.f);
    // With 35 frames in total, about 0.58 s, the clip is past its last keys and has to hold their
    // values exactly.
    mEngine->StepFrames(20);
    EXPECT_FLOAT_EQ(rect->anchoredPosition().x, 0.f);
    EXPECT_FLOAT_EQ(poster->color.a, 1.f);
    // The other axis and the other channels are left alone.
    EXPECT_FLOAT_EQ(rect->anchoredPosition().y, 0.f);
    EXPECT_FLOAT_EQ(poster->color.r, 1.f);
}

} // namespace
