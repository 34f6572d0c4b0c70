#include "platform/ui/UiAnimProperties.h"

#include "platform/tween/PropertyRegistry.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace rk {

namespace {

// One float of a vector-valued RectTransform member, for clips that slide a poster in or grow a panel.
void RegisterVec2(const char* pName, glm::vec2 (RectTransform::*pGet)() const,
                  void (RectTransform::*pSet)(const glm::vec2&)) {
    for (int axis = 0; axis < 2; ++axis) {
        PropertyRegistry::Instance().Register(
            "RectTransform", std::string(pName) + (axis == 0 ? ".x" : ".y"),
            [pGet, axis](Component& c) { return (static_cast<RectTransform&>(c).*pGet)()[axis]; },
            [pGet, pSet, axis](Component& c, float v) {
                auto& rect = static_cast<RectTransform&>(c);
                glm::vec2 value = (rect.*pGet)();
                value[axis] = v;
                (rect.*pSet)(value);
            });
    }
}

} // namespace

void RegisterUiAnimProperties() {
    RegisterVec2("anchoredPosition", &RectTransform::anchoredPosition, &RectTransform::SetAnchoredPosition);
    RegisterVec2("sizeDelta", &RectTransform::sizeDelta, &RectTransform::SetSizeDelta);
    // Colour channels of any graphic (images and labels alike): fades are alpha tracks.
    const std::pair<const char*, float Color::*> channels[] = {
        {"color.r", &Color::r}, {"color.g", &Color::g}, {"color.b", &Color::b}, {"color.a", &Color::a}};
    for (const auto& entry : channels) {
        // A structured binding cannot be captured by a lambda before C++20's later revisions (clang 14
        // refuses it), so the member pointer is copied into a plain variable first.
        float Color::*channel = entry.second;
        PropertyRegistry::Instance().Register(
            "Graphic", entry.first,
            [channel](Component& c) { return static_cast<Graphic&>(c).color.*channel; },
            [channel](Component& c, float v) { static_cast<Graphic&>(c).color.*channel = v; });
    }
}

} // namespace rk
