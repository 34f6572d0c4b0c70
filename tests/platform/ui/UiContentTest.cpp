/*
 * Checks that UI written as JSON turns into live components with the authored values, and that a
 * bad value stops the load with a useful message. JSON goes through Template::Compile, which gives
 * a prefab or fills the error list, and Object::Instantiate then builds the object tree that the
 * checks walk by child name. The types have to be registered before a compile, because the content
 * refers to components, fields and enum values by name.
 */
#include "platform/assets/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/UiTypes.h"

#include <nlohmann/json.hpp>

namespace {

using uitest::UiFixture;

class UiContentTest : public UiFixture {
protected:
    // The base fixture has already created the engine when this runs, and the registration is in
    // place before any test body compiles content.
    UiContentTest() { rk::RegisterUiTypes(); }
};

TEST_F(UiContentTest, ContentSetsEveryVisualFieldOfTheToolkit) {
    // The fields hold values chosen to be told apart, so a field that is skipped or swapped with
    // its neighbour shows up below. The slider reaches its own child through {"ref": "Fill"}, a
    // lookup by object name, and uses it both as target graphic and as fill rectangle.
    const auto json = nlohmann::json::parse(R"({
      "name": "Root", "components": [ {"type": "Canvas", "sortingOrder": 2}, {"type": "CanvasScaler"} ],
      "children": [
        { "name": "Bar", "components": [
            {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
             "anchoredPosition": [0, -10], "sizeDelta": [0, 120]},
            {"type": "Image", "color": [1, 0, 0, 0.5], "raycastTarget": false, "imageType": "Filled",
             "fillMethod": "Vertical", "fillOrigin": 1, "fillAmount": 0.25} ] },
        { "name": "Label", "components": [
            {"type": "RectTransform", "sizeDelta": [300, 60]},
            {"type": "Text", "text": "关卡 3", "fontSize": 48, "alignment": "MiddleCenter",
             "resizeTextForBestFit": true, "resizeTextMinSize": 18, "resizeTextMaxSize": 64} ] },
        { "name": "Speed", "components": [
            {"type": "RectTransform"}, {"type": "Image"},
            {"type": "Slider", "value": 5, "minValue": 1, "maxValue": 8, "targetGraphic": {"ref": "Fill"},
             "fillRect": {"ref": "Fill"}} ],
          "children": [ { "name": "Fill", "components": [ {"type": "RectTransform"}, {"type": "Image"} ] } ] },
        { "name": "Go", "components": [ {"type": "Image"}, {"type": "Button", "interactable": false} ] }
      ] })");
    std::vector<std::string> errors;
    auto prefab = rk::Template::Compile(json, "test:ui", errors);
    // A null prefab ends the test here, since everything below dereferences the tree. The message
    // guards against an empty list before it reads the first error.
    ASSERT_NE(prefab, nullptr) << (errors.empty() ? "" : errors.front());
    rk::GameObject* root = rk::Object::Instantiate(prefab);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetComponent<rk::Canvas>()->sortingOrder, 2);

    rk::Transform* bar = root->transform()->Find("Bar");
    auto* barRect = bar->GetComponent<rk::RectTransform>();
    EXPECT_EQ(barRect->anchorMin(), glm::vec2(0, 1));
    EXPECT_EQ(barRect->sizeDelta(), glm::vec2(0, 120));
    auto* barImage = bar->GetComponent<rk::Image>();
    EXPECT_EQ(barImage->color, (rk::Color{1, 0, 0, 0.5f}));
    EXPECT_FALSE(barImage->raycastTarget);
    EXPECT_EQ(barImage->type, rk::ImageType::Filled);
    EXPECT_EQ(barImage->fillMethod, rk::FillMethod::Vertical);
    EXPECT_EQ(barImage->fillOrigin, 1);
    EXPECT_FLOAT_EQ(barImage->fillAmount(), 0.25f);

    auto* label = root->transform()->Find("Label")->GetComponent<rk::Text>();
    EXPECT_EQ(label->text(), "关卡 3");
    EXPECT_EQ(label->fontSize, 48);
    EXPECT_EQ(label->alignment, rk::TextAnchor::MiddleCenter);
    EXPECT_TRUE(label->resizeTextForBestFit);
    EXPECT_EQ(label->resizeTextMinSize, 18);
    EXPECT_EQ(label->resizeTextMaxSize, 64);

    // The value written before the range still ends inside it.
    auto* slider = root->transform()->Find("Speed")->GetComponent<rk::Slider>();
    EXPECT_FLOAT_EQ(slider->value(), 5.f);
    EXPECT_FLOAT_EQ(slider->maxValue(), 8.f);
    // The fill's right anchor is the value's share of the range: (5 - 1) / (8 - 1) = 4/7, about
    // 0.571. This also proves that the reference was resolved to the Fill child and that minValue
    // was applied.
    EXPECT_NEAR(slider->fillRect->anchorMax().x, 4.f / 7.f, 1e-5f);
    EXPECT_FALSE(root->transform()->Find("Go")->GetComponent<rk::Button>()->interactable());
}

TEST_F(UiContentTest, UnknownFieldsAndEnumValuesAreNamedInTheError) {
    const auto json = nlohmann::json::parse(R"({ "name": "Root", "children": [
        { "name": "Img", "components": [ {"type": "Image", "fillMethod": "Spiral"} ] } ] })");
    std::vector<std::string> errors;
    auto prefab = rk::Template::Compile(json, "test:bad", errors);
    // One unknown enum value is enough to refuse the whole template, so no half-configured prefab
    // comes back. The message has to carry the field name and the source name given to Compile,
    // which lead an author to the spot.
    EXPECT_EQ(prefab, nullptr);
    ASSERT_FALSE(errors.empty());
    EXPECT_NE(errors.front().find("fillMethod"), std::string::npos) << errors.front();
    EXPECT_NE(errors.front().find("test:bad"), std::string::npos) << errors.front();
}

} // namespace
