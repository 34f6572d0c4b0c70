/*
 * Maps text names to the UI's C++ enumerations, one record and its components in the shared
 * TypeRegistry, so that data naming a type or member can be turned into live objects. Enumerations
 * come first, then the record, then the components, with a shared base entered ahead of those that
 * name it. A Field hands over a pointer to the data member, a Property hands over a setter, and an
 * Event hands over the event member. The last step fills a second table, the PropertyRegistry,
 * which serves animation rather than loading.
 */
#include "platform/ui/UiTypes.h"

#include "platform/ui/UiAnimProperties.h"

#include "platform/assets/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Mask.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace rk {

// The strings here are a contract with stored content. Renaming a C++ member is harmless as long
// as its string stays, while changing a string leaves content that uses the old spelling without a
// match. A new serialized member needs its own line here, since nothing is discovered
// automatically.
void RegisterUiTypes() {
    TypeRegistry& r = TypeRegistry::Instance();
    // Enumerators are paired with names instead of numbers, so reordering the C++ enumeration does
    // not alter this mapping. A new enumerator has no name in the registry until a pair is added
    // to its table.
    r.Enum<RenderMode>("RenderMode", {{"ScreenSpaceOverlay", RenderMode::ScreenSpaceOverlay},
                                      {"ScreenSpaceCamera", RenderMode::ScreenSpaceCamera},
                                      {"WorldSpace", RenderMode::WorldSpace}});
    r.Enum<ScaleMode>("ScaleMode", {{"ConstantPixelSize", ScaleMode::ConstantPixelSize},
                                    {"ScaleWithScreenSize", ScaleMode::ScaleWithScreenSize}});
    r.Enum<ImageType>("ImageType", {{"Simple", ImageType::Simple},
                                    {"Sliced", ImageType::Sliced},
                                    {"Tiled", ImageType::Tiled},
                                    {"Filled", ImageType::Filled}});
    r.Enum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                      {"Vertical", FillMethod::Vertical},
                                      {"Radial360", FillMethod::Radial360}});
    r.Enum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                      {"UpperCenter", TextAnchor::UpperCenter},
                                      {"UpperRight", TextAnchor::UpperRight},
                                      {"MiddleLeft", TextAnchor::MiddleLeft},
                                      {"MiddleCenter", TextAnchor::MiddleCenter},
                                      {"MiddleRight", TextAnchor::MiddleRight},
                                      {"LowerLeft", TextAnchor::LowerLeft},
                                      {"LowerCenter", TextAnchor::LowerCenter},
                                      {"LowerRight", TextAnchor::LowerRight}});
    r.Enum<Transition>("Transition", {{"None", Transition::None}, {"ColorTint", Transition::ColorTint}});
    // Direction is nested in Slider, but it is registered under the flat name SliderDirection.
    // InputField::ContentType gets the same treatment below as InputContentType, so the registered
    // name and the C++ name differ for both.
    r.Enum<Slider::Direction>("SliderDirection", {{"LeftToRight", Slider::Direction::LeftToRight},
                                                  {"RightToLeft", Slider::Direction::RightToLeft},
                                                  {"BottomToTop", Slider::Direction::BottomToTop},
                                                  {"TopToBottom", Slider::Direction::TopToBottom}});
    r.Enum<InputField::ContentType>("InputContentType",
                                    {{"Standard", InputField::ContentType::Standard},
                                     {"IntegerNumber", InputField::ContentType::IntegerNumber},
                                     {"DecimalNumber", InputField::ContentType::DecimalNumber}});
    r.Enum<AxisOptions>("AxisOptions", {{"Both", AxisOptions::Both},
                                        {"Horizontal", AxisOptions::Horizontal},
                                        {"Vertical", AxisOptions::Vertical}});
    r.Enum<JoystickType>("JoystickType", {{"Fixed", JoystickType::Fixed},
                                          {"Floating", JoystickType::Floating},
                                          {"Dynamic", JoystickType::Dynamic}});
    // Registered as a Struct because it is a plain value with no component identity of its own. It
    // precedes Selectable, whose colors member is bound further down.
    r.Struct<ColorBlock>("ColorBlock")
        .Field("normalColor", &ColorBlock::normalColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("disabledColor", &ColorBlock::disabledColor);

    // All seven values go through setters instead of member pointers, so whatever a setter does
    // besides storing the value also happens when it is applied from data. Turning one into a
    // Field would bypass that work.
    r.Component<RectTransform>("RectTransform")
        .Property("anchorMin", &RectTransform::SetAnchorMin)
        .Property("anchorMax", &RectTransform::SetAnchorMax)
        .Property("pivot", &RectTransform::SetPivot)
        .Property("anchoredPosition", &RectTransform::SetAnchoredPosition)
        .Property("sizeDelta", &RectTransform::SetSizeDelta)
        .Property("offsetMin", &RectTransform::SetOffsetMin)
        .Property("offsetMax", &RectTransform::SetOffsetMax);
    // These are plain Fields, so a value is written straight into the member and no Canvas code
    // runs at that moment. Code that reads them has to cope with values that changed without a
    // call.
    r.Component<Canvas>("Canvas")
        .Field("renderMode", &Canvas::renderMode)
        .Field("worldCamera", &Canvas::worldCamera)
        .Field("sortingOrder", &Canvas::sortingOrder)
        .Field("overrideSorting", &Canvas::overrideSorting)
        .Field("planeDistance", &Canvas::planeDistance);
    r.Component<CanvasScaler>("CanvasScaler")
        .Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("scaleFactor", &CanvasScaler::scaleFactor);

    // Holds the members that Image and Text share. Both name it as their Base below, which is why
    // color, raycastTarget and maskable are not repeated in their own lists.
    r.Component<Graphic>("Graphic")
        .Field("color", &Graphic::color)
        .Field("raycastTarget", &Graphic::raycastTarget)
        .Field("maskable", &Graphic::maskable);
    // The content name imageType is bound to the member called type, the one entry in this list
    // where the two differ. fillAmount is also the only value here that passes through a setter;
    // the others are written directly.
    r.Component<Image>("Image")
        .Base<Graphic>()
        .Field("sprite", &Image::sprite)
        .Field("imageType", &Image::type)
        .Field("fillMethod", &Image::fillMethod)
        .Field("fillOrigin", &Image::fillOrigin)
        .Field("fillClockwise", &Image::fillClockwise)
        .Property("fillAmount", &Image::SetFillAmount)
        .Field("preserveAspect", &Image::preserveAspect)
        .Field("fillCenter", &Image::fillCenter);
    // The string goes through SetText, while the font and layout settings beside it are direct
    // writes. A setting that must trigger work when it changes would need a Property in place of
    // its Field.
    r.Component<Text>("Text")
        .Base<Graphic>()
        .Property("text", &Text::SetText)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("font", &Text::font)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("resizeTextForBestFit", &Text::resizeTextForBestFit)
        .Field("resizeTextMinSize", &Text::resizeTextMinSize)
        .Field("resizeTextMaxSize", &Text::resizeTextMaxSize);
    r.Component<Mask>("Mask").Field("showMaskGraphic", &Mask::showMaskGraphic);

    // The common part of Button, Toggle, Slider and InputField. Interactability is applied through
    // its setter, whereas the target graphic, transition and colours are stored directly.
    r.Component<Selectable>("Selectable")
        .Property("interactable", &Selectable::SetInteractable)
        .Field("targetGraphic", &Selectable::targetGraphic)
        .Field("transition", &Selectable::transition)
        .Field("colors", &Selectable::colors);
    r.Component<Button>("Button").Base<Selectable>().Event("onClick", &Button::onClick);
    // isOn is bound to the WithoutNotify setter, so restoring a saved state is kept apart from a
    // change made by the player. Binding a notifying setter here could run onValueChanged
    // listeners while the object is still being filled in.
    r.Component<Toggle>("Toggle")
        .Base<Selectable>()
        .Field("graphic", &Toggle::graphic)
        .Property("isOn", &Toggle::SetIsOnWithoutNotify)
        .Event("onValueChanged", &Toggle::onValueChanged);
    // The range and wholeNumbers are listed ahead of value, and all four go through setters. As
    // with Toggle, value uses the variant that does not notify.
    r.Component<Slider>("Slider")
        .Base<Selectable>()
        .Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Property("minValue", &Slider::SetMinValue)
        .Property("maxValue", &Slider::SetMaxValue)
        .Property("wholeNumbers", &Slider::SetWholeNumbers)
        .Property("value", &Slider::SetValueWithoutNotify)
        .Event("onValueChanged", &Slider::onValueChanged);
    // The text uses the non-notifying setter for the same reason as Toggle and Slider. The three
    // events are separate entries, so listeners can be bound to one without the others.
    r.Component<InputField>("InputField")
        .Base<Selectable>()
        .Field("textComponent", &InputField::textComponent)
        .Field("placeholder", &InputField::placeholder)
        .Field("contentType", &InputField::contentType)
        .Field("characterLimit", &InputField::characterLimit)
        .Property("text", &InputField::SetTextWithoutNotify)
        .Event("onValueChanged", &InputField::onValueChanged)
        .Event("onEndEdit", &InputField::onEndEdit)
        .Event("onSubmit", &InputField::onSubmit);
    // Has no Base entry, so none of the Selectable members are available on it under this
    // registration. Its names start with capitals, unlike those of the other components, and
    // content has to match that spelling.
    r.Component<Joystick>("Joystick")
        .Field("HandleRange", &Joystick::HandleRange)
        .Field("DeadZone", &Joystick::DeadZone)
        .Field("Axes", &Joystick::Axes)
        .Field("SnapX", &Joystick::SnapX)
        .Field("SnapY", &Joystick::SnapY)
        .Field("Type", &Joystick::Type)
        .Field("MoveThreshold", &Joystick::MoveThreshold)
        .Field("Background", &Joystick::Background)
        .Field("Handle", &Joystick::Handle);
    // Adds single-float accessors under the component names RectTransform and Graphic. A vector is
    // split by axis, giving names such as anchoredPosition.x, and an image or label fade uses
    // color.a on Graphic. These are separate from the entries above, so adding a Field does not
    // make it animatable.
    RegisterUiAnimProperties();
}

} // namespace rk
