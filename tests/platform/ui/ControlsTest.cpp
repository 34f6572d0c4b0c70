/*
 * Drives a slider, a toggle and an input field through simulated pointer and keyboard input and
 * checks both their values and what their listeners hear. Controls are built on a canvas, input is
 * queued through UIInput or ClickAt, and StepFrame lets the controls handle it before the checks.
 * Listeners append to vectors, so the tests see the order and number of notifications, including
 * the ones that must not happen.
 */
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFixture.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

using uitest::UiFixture;

class ControlsTest : public UiFixture {
protected:
    // The listener keeps the raw pointer, so the vector must stay alive for as long as the slider
    // can report a change. Pass null to leave changes unrecorded.
    rk::Slider* MakeSlider(rk::Canvas* pCanvas, std::vector<float>* pChanges) {
        rk::Image* track = MakeGraphic("Slider", pCanvas, {0, 0}, {1000, 40});
        rk::Slider* slider = track->gameObject()->AddComponent<rk::Slider>();
        if (pChanges != nullptr)
            slider->onValueChanged.AddListener([pChanges](float v) { pChanges->push_back(v); });
        return slider;
    }
};

TEST_F(ControlsTest, TheSliderKeepsItsValueInsideTheRange) {
    struct Case {
        const char* Name;
        float Min, Max;
        bool Whole;
        float Set;
        float Expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        {"inside", 1.f, 10.f, false, 3.5f, 3.5f},
        {"below the minimum", 1.f, 10.f, false, -4.f, 1.f},
        {"above the maximum", 1.f, 10.f, false, 25.f, 10.f},
        {"whole numbers round", 0.f, 10.f, true, 5.6f, 6.f},
        {"a reversed range clamps to its ends", 10.f, 1.f, false, 20.f, 10.f},
        {"not a number is ignored", 0.f, 10.f, false, nan, 0.f},
    };
    rk::Canvas* canvas = MakeCanvas();
    for (const Case& c : cases) {
        std::vector<float> changes;
        rk::Slider* slider = MakeSlider(canvas, &changes);
        slider->SetMinValue(c.Min);
        slider->SetMaxValue(c.Max);
        slider->SetWholeNumbers(c.Whole);
        // Setting the range may itself move the value and report it, so those entries are dropped
        // before the call under test.
        changes.clear();
        const float before = slider->value();
        slider->SetValue(c.Set);
        EXPECT_FLOAT_EQ(slider->value(), c.Expected) << c.Name;
        // A report is due only if the value really moves. NaN leaves the 0 in place and reports
        // nothing, while 25 clamps to 10 and reports once.
        EXPECT_EQ(changes.size(), before == c.Expected ? 0u : 1u) << c.Name;
    }
}

TEST_F(ControlsTest, NarrowingTheRangeReclampsAndReportsTheNewValue) {
    rk::Canvas* canvas = MakeCanvas();
    std::vector<float> changes;
    rk::Slider* slider = MakeSlider(canvas, &changes);
    slider->SetMaxValue(10.f);
    slider->SetValue(8.f);
    slider->SetMaxValue(5.f);
    EXPECT_FLOAT_EQ(slider->value(), 5.f);
    // Setting the same value again reports nothing; without notify reports nothing either.
    slider->SetValue(5.f);
    slider->SetValueWithoutNotify(2.f);
    // Raising the maximum to 10 left the value alone and so is absent. The 8 comes from SetValue
    // and the 5 from the narrowed range.
    EXPECT_EQ(changes, (std::vector<float>{8.f, 5.f}));
    EXPECT_FLOAT_EQ(slider->value(), 2.f);
}

TEST_F(ControlsTest, PressingAndDraggingAlongTheSliderSetsItsValue) {
    rk::Canvas* canvas = MakeCanvas();
    std::vector<float> changes;
    rk::Slider* slider = MakeSlider(canvas, &changes);
    slider->SetMinValue(2.f);
    slider->SetMaxValue(6.f);
    rk::RectTransform* fill = MakeRect("Fill", slider, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    slider->fillRect = fill;
    changes.clear();
    // The track runs from x = 40 to 1040 on screen.
    rk::UIInput::PointerDown(0, {40.f + 250.f, 960.f});
    mEngine->StepFrame();
    // A press 250 units into the 1000-unit track is a quarter of the way: 2 + 0.25 * (6 - 2) = 3.
    EXPECT_FLOAT_EQ(slider->value(), 3.f);
    // The fill follows the share of the range, 0.25, and not the value 3.
    EXPECT_FLOAT_EQ(fill->anchorMax().x, 0.25f);
    // The pointer has left the 40-unit-high track vertically, but the drag goes on and follows x
    // alone: three quarters of the way gives 5.
    rk::UIInput::PointerMove(0, {40.f + 750.f, 1200.f});
    mEngine->StepFrame();
    EXPECT_FLOAT_EQ(slider->value(), 5.f);
    // Beyond the end the value stays at the maximum.
    rk::UIInput::PointerMove(0, {2000.f, 960.f});
    rk::UIInput::PointerUp(0, {2000.f, 960.f});
    mEngine->StepFrame();
    EXPECT_FLOAT_EQ(slider->value(), 6.f);
    // The move and the release past the end are handled in one frame and add a single 6, because
    // the value does not change twice.
    EXPECT_EQ(changes, (std::vector<float>{3.f, 5.f, 6.f}));
}

TEST_F(ControlsTest, AToggleFlipsOnClickAndShowsItsMarkWhileOn) {
    rk::Canvas* canvas = MakeCanvas();
    rk::Image* box = MakeGraphic("Toggle", canvas, {0, 0}, {100, 100});
    rk::Image* mark = MakeGraphic("Mark", box, {0, 0}, {80, 80});
    // The mark lies on top of the box, so it is taken out of hit testing to let clicks at the
    // centre land on the box that holds the toggle.
    mark->raycastTarget = false;
    rk::Toggle* toggle = box->gameObject()->AddComponent<rk::Toggle>();
    toggle->graphic = mark;
    // Starts on, so the first click must turn it off. The mark is then hidden through its alpha.
    toggle->SetIsOnWithoutNotify(true);
    std::vector<bool> changes;
    toggle->onValueChanged.AddListener([&](bool on) { changes.push_back(on); });
    ClickAt(ScreenAt({0, 0}));
    EXPECT_FALSE(toggle->isOn());
    EXPECT_EQ(mark->canvasAlpha(), 0.f);
    ClickAt(ScreenAt({10, 10}));
    EXPECT_TRUE(toggle->isOn());
    EXPECT_EQ(mark->canvasAlpha(), 1.f);
    // Already on, so this reports nothing and the list stays at the two clicks.
    toggle->SetIsOn(true);
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
}

TEST_F(ControlsTest, AnInputFieldTakesTypedTextWhileFocused) {
    struct Case {
        const char* Name;
        rk::InputField::ContentType Type;
        int Limit;
        const char* Typed;
        const char* Expected;
    };
    const Case cases[] = {
        {"any text, CJK included", rk::InputField::ContentType::Standard, 0, "ab 关卡", "ab 关卡"},
        {"the limit counts characters, not bytes", rk::InputField::ContentType::Standard, 3, "关卡12",
         "关卡1"},
        {"integers keep digits and a leading sign", rk::InputField::ContentType::IntegerNumber, 0, "-2x5.3",
         "-253"},
        {"control characters are dropped", rk::InputField::ContentType::Standard, 0, "a\tb\x01", "ab"},
    };
    for (const Case& c : cases) {
        rk::Canvas* canvas = MakeCanvas();
        rk::Image* back = MakeGraphic("Field", canvas, {0, 0}, {400, 80});
        rk::Text* label = MakeGraphic<rk::Text>("Label", back, {0, 0}, {400, 80});
        label->raycastTarget = false;
        rk::InputField* field = back->gameObject()->AddComponent<rk::InputField>();
        field->textComponent = label;
        field->contentType = c.Type;
        // A limit of 0 means no limit. With 3, \"关卡12\" becomes \"关卡1\": three characters,
        // although they take seven bytes in UTF-8.
        field->characterLimit = c.Limit;
        std::vector<std::string> submitted;
        field->onEndEdit.AddListener([&](const std::string& s) { submitted.push_back(s); });
        // Typed before the field has focus, so it must not appear in the text or be kept until the
        // click.
        rk::UIInput::TypeText("lost");
        ClickAt(ScreenAt({0, 0}));
        EXPECT_TRUE(field->isFocused()) << c.Name;
        rk::UIInput::TypeText(c.Typed);
        // Return ends the editing, which drops the focus and reports the final text exactly once.
        rk::UIInput::PressKey(rk::UiKey::Return);
        mEngine->StepFrame();
        EXPECT_EQ(field->text(), c.Expected) << c.Name;
        EXPECT_EQ(label->text(), c.Expected) << c.Name;
        EXPECT_FALSE(field->isFocused()) << c.Name;
        EXPECT_EQ(submitted, std::vector<std::string>{c.Expected}) << c.Name;
        // The next case puts its field in the same place, so this canvas must be gone before the
        // next click.
        rk::Object::DestroyImmediate(canvas->gameObject());
    }
}

TEST_F(ControlsTest, BackspaceRemovesAWholeCharacterAndAClickElsewhereEndsEditing) {
    rk::Canvas* canvas = MakeCanvas();
    rk::Image* back = MakeGraphic("Field", canvas, {0, 0}, {400, 80});
    rk::InputField* field = back->gameObject()->AddComponent<rk::InputField>();
    std::vector<std::string> ended;
    field->onEndEdit.AddListener([&](const std::string& s) { ended.push_back(s); });
    ClickAt(ScreenAt({0, 0}));
    rk::UIInput::TypeText("x关");
    // The character takes three bytes in UTF-8. Removing a single byte would leave a broken
    // sequence after the x.
    rk::UIInput::PressKey(rk::UiKey::Backspace);
    mEngine->StepFrame();
    EXPECT_EQ(field->text(), "x");
    // The field is 80 high and centred on 0, so 600 is far outside it. Losing focus this way
    // reports the text just as Return does.
    ClickAt(ScreenAt({0, 600}));
    EXPECT_FALSE(field->isFocused());
    EXPECT_EQ(ended, std::vector<std::string>{"x"});
    // Typing now goes nowhere.
    rk::UIInput::TypeText("y");
    mEngine->StepFrame();
    EXPECT_EQ(field->text(), "x");
}

} // namespace
