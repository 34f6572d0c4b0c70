/*
 * Checks that events of buttons and toggles can be bound to component methods from JSON alone.
 * Panel writes a small scene with a receiver and one control, Build compiles and instantiates it
 * while gathering errors from both steps, and the tests then click on the screen and read what the
 * receiver recorded. Receivers and their methods have to be in the type registry first, because a
 * binding names its target path, component and method as text. Faulty bindings are expected to
 * fail while loading, not when the event fires.
 */
#include "platform/assets/Template.h"
#include "platform/assets/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiFixture.h"
#include "platform/ui/UiTypes.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using uitest::UiFixture;

/// A panel-like receiver whose methods content binds to.
class CallSink : public rk::Behaviour {
public:
    // One entry per call in the order received, so a comparison checks the order and the count of
    // calls as well as their arguments.
    std::vector<std::string> Calls;
    void OnClickGo() { Calls.push_back("go"); }
    void Pick(int pIndex) { Calls.push_back("pick " + std::to_string(pIndex)); }
    // std::to_string prints a float with six decimals, so 0.5f is recorded as "speed 0.500000".
    void Speed(float pValue) { Calls.push_back("speed " + std::to_string(pValue)); }
    void Say(const std::string& pText) { Calls.push_back("say " + pText); }
    void Switch(bool pOn) { Calls.push_back(pOn ? "on" : "off"); }
};
/// Derived receivers find their base's methods.
class DerivedSink : public CallSink {};

class UiEventBindingTest : public UiFixture {
protected:
    UiEventBindingTest() {
        rk::RegisterUiTypes();
        auto& registry = rk::TypeRegistry::Instance();
        // The methods cover no argument and the int, float, string and bool kinds. Content finds
        // them by the strings given here, not by the C++ names.
        registry.Component<CallSink>("CallSink")
            .Method("OnClickGo", &CallSink::OnClickGo)
            .Method("Pick", &CallSink::Pick)
            .Method("Speed", &CallSink::Speed)
            .Method("Say", &CallSink::Say)
            .Method("Switch", &CallSink::Switch);
        // Registers no methods of its own; the declared base is what lets a binding that names
        // CallSink accept a DerivedSink.
        registry.Component<DerivedSink>("DerivedSink").Base<CallSink>();
    }

    // A canvas with a panel (the sink) and one 200 x 100 control at the centre bound by pBinding.
    static nlohmann::json Panel(const std::string& pControl, const std::string& pBinding,
                                const std::string& pSink = "CallSink") {
        // pControl is an open JSON object such as {"type": "Button", with its trailing comma, and
        // pBinding supplies the remaining fields; the closing brace is added here. From the
        // control, the path ".." leads to the panel that holds the sink.
        return nlohmann::json::parse(
            R"({ "name": "Root", "components": [ {"type": "Canvas"}, {"type": "CanvasScaler"} ],
          "children": [ { "name": "Panel", "components": [ {"type": "RectTransform"}, {"type": ")" +
            pSink + R"("} ], "children": [
            { "name": "Control", "components": [ {"type": "RectTransform", "sizeDelta": [200, 100]},
              {"type": "Image"}, )" +
            pControl + pBinding + R"(} ] } ] } ] })");
    }

    rk::GameObject* Build(const nlohmann::json& pJson, std::vector<std::string>& pErrors) {
        // Errors can come from two places: Compile adds its own to pErrors, while those raised
        // during instantiation reach the log only and are copied over below. A caller therefore
        // has to look at pErrors even when a root is returned.
        auto prefab = rk::Template::Compile(pJson, "test:panel", pErrors);
        if (prefab == nullptr) return nullptr;
        // Declared after the compile and before Instantiate, so it collects just the lines logged
        // while the objects are built.
        rk::LogCapture quiet;
        rk::GameObject* root = rk::Object::Instantiate(prefab);
        for (const auto& line : quiet.Texts(rk::LogLevel::Error))
            pErrors.push_back(line);
        return root;
    }

    static CallSink* Sink(rk::GameObject* pRoot) {
        // Asks for the base type, which also finds a DerivedSink on the panel.
        return pRoot->transform()->Find("Panel")->GetComponent<CallSink>();
    }
};

TEST_F(UiEventBindingTest, AContentBoundButtonCallsItsMethodWhenClickedOnScreen) {
    std::vector<std::string> errors;
    rk::GameObject* root =
        Build(Panel(R"({"type": "Button", )", R"("onClick": [ {"target": "..", "component": "CallSink",
            "method": "OnClickGo"}, {"target": "..", "component": "CallSink", "method": "Pick", "arg": 3} ])"),
              errors);
    ASSERT_NE(root, nullptr) << (errors.empty() ? "" : errors.front());
    // The new canvas goes through one engine frame before the first click is aimed at it.
    mEngine->StepFrame();
    // The button reaches 100 units sideways and 50 up and down from the centre, so (90, 40) is
    // just inside its corner and (150, 0) is outside. Both bindings of the list run, in the order
    // written.
    ClickAt(ScreenAt({90, 40}));
    EXPECT_EQ(Sink(root)->Calls, (std::vector<std::string>{"go", "pick 3"}));
    ClickAt(ScreenAt({150, 0})) /* outside the 200 x 100 button */;
    EXPECT_EQ(Sink(root)->Calls.size(), 2u);
}

TEST_F(UiEventBindingTest, ValueEventsPassTheirValueUnlessTheCallGivesOne) {
    std::vector<std::string> errors;
    rk::GameObject* root =
        Build(Panel(R"({"type": "Toggle", "isOn": false, )",
                    R"("onValueChanged": [ {"target": "..", "component": "CallSink", "method": "Switch"},
                {"target": "..", "component": "CallSink", "method": "Say", "arg": "hi"} ])",
                    "DerivedSink"),
              errors);
    ASSERT_NE(root, nullptr) << (errors.empty() ? "" : errors.front());
    mEngine->StepFrame();
    ClickAt(ScreenAt({0, 0}));
    ClickAt(ScreenAt({0, 0}));
    // The toggle starts off, so the first click passes true and the second false. Switch has no
    // "arg" and receives that value, while Say takes its fixed "hi" each time, which is how a
    // string method can hang on a bool event.
    EXPECT_EQ(Sink(root)->Calls, (std::vector<std::string>{"on", "say hi", "off", "say hi"}));
}

TEST_F(UiEventBindingTest, ACallWhoseTargetIsGoneDoesNothing) {
    std::vector<std::string> errors;
    rk::GameObject* root =
        Build(Panel(R"({"type": "Button", )",
                    R"("onClick": {"target": "..", "component": "CallSink", "method": "OnClickGo"})"),
              errors);
    ASSERT_NE(root, nullptr);
    rk::Button* button = root->transform()->Find("Panel/Control")->GetComponent<rk::Button>();
    // Removes just the sink component; the panel object and the button below it stay, so the
    // binding is left pointing at a component that no longer exists.
    rk::Object::DestroyImmediate(Sink(root));
    EXPECT_TRUE(button->Press()) << "the button still works; its call finds no target";
}

TEST_F(UiEventBindingTest, BadBindingsAreLoadErrorsNamingFileObjectAndField) {
    // Expected is a piece of text that has to occur in the errors, picked to identify the specific
    // fault and not just any failure.
    struct Case {
        const char* Name;
        std::string Binding;
        const char* Expected;
    };
    const Case cases[] = {
        {"unknown method", R"({"target": "..", "component": "CallSink", "method": "OnClickGone"})",
         "OnClickGone"},
        {"unknown type", R"({"target": "..", "component": "NoSuchPanel", "method": "OnClickGo"})",
         "NoSuchPanel"},
        {"missing target", R"({"target": "../Nowhere", "component": "CallSink", "method": "OnClickGo"})",
         "../Nowhere"},
        {"target without the component", R"({"target": ".", "component": "CallSink", "method": "OnClickGo"})",
         "has no CallSink"},
        {"argument of the wrong kind",
         R"({"target": "..", "component": "CallSink", "method": "Pick", "arg": "x"})", "whole number"},
        {"argument missing", R"({"target": "..", "component": "CallSink", "method": "Pick"})", "\"arg\""},
        {"argument to a method without one",
         R"({"target": "..", "component": "CallSink", "method": "OnClickGo", "arg": 1})", "no argument"},
        {"unknown key", R"({"target": "..", "component": "CallSink", "method": "OnClickGo", "when": 1})",
         "when"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<std::string> errors;
        // The binding is written as a single object here, not as a list, and everything but the
        // tested fault is valid, so the failure has one cause.
        rk::GameObject* root = Build(Panel(R"({"type": "Button", )", "\"onClick\": " + c.Binding), errors);
        EXPECT_EQ(root, nullptr);
        ASSERT_FALSE(errors.empty());
        // The errors are joined because the wanted parts may be spread over several lines; file,
        // object and field only have to occur somewhere in the text.
        const std::string all = [&] {
            std::string s;
            for (const auto& e : errors)
                s += e + "\n";
            return s;
        }();
        EXPECT_NE(all.find(c.Expected), std::string::npos) << all;
        EXPECT_NE(all.find("test:panel"), std::string::npos) << all;
        EXPECT_NE(all.find("Control"), std::string::npos) << all;
        EXPECT_NE(all.find("onClick"), std::string::npos) << all;
    }
}

} // namespace
