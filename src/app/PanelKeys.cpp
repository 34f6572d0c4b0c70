/*
 * Turns a key into a press on whichever panel lies on top. Both entry points find that panel
 * first, then look for a button inside it, and hand back what its Press() returns. Without an open
 * panel or a fitting button they press nothing and return false. Nothing is kept between calls.
 */
#include "app/PanelKeys.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/UISystem.h"
#include "screens/BasePanel.h"
#include "screens/UIManager.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace {

BasePanel* TopPanel() {
    UIManager* manager = UIManager::Instance();
    if (manager == nullptr) return nullptr;
    // Depth-first order is draw order: the last open panel lies on top.
    const std::vector<BasePanel*> panels = manager->GetComponentsInChildren<BasePanel>(false);
    for (auto it = panels.rbegin(); it != panels.rend(); ++it)
        if ((*it)->IsOpened() && (*it)->isActiveAndEnabled()) return *it;
    return nullptr;
}

// pPrefix must be lower case, since only the name is lowered. "BtnClose" becomes "btnclose" and
// five characters from index 3 are compared, so "close" matches; "Close" is compared from 0. An
// empty prefix compares nothing and matches every name.
bool NameStartsWith(const std::string& pName, const char* pPrefix) {
    std::string lower(pName);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    // Content names buttons "BtnClose", "BtnSettings": the marker does not count.
    const size_t start = lower.rfind("btn", 0) == 0 ? 3 : 0;
    return lower.compare(start, std::strlen(pPrefix), pPrefix) == 0;
}

rk::Button* FindButton(BasePanel* pPanel, const char* pPrefix) {
    for (rk::Button* button : pPanel->GetComponentsInChildren<rk::Button>(false))
        if (button->IsInteractable() && NameStartsWith(button->gameObject()->name(), pPrefix)) return button;
    return nullptr;
}

} // namespace

bool PressDefaultButton() {
    BasePanel* panel = TopPanel();
    if (panel == nullptr) return false;
    rk::Button* chosen = nullptr;
    // A selection outside the top panel fails IsChildOf and is passed over. dynamic_cast gives
    // null both for no selection and for one that is not a button.
    if (const rk::UISystem* ui = rk::UISystem::Find())
        if (auto* selected = dynamic_cast<rk::Button*>(ui->selected());
            selected != nullptr && selected->IsInteractable() &&
            selected->transform()->IsChildOf(panel->transform()))
            chosen = selected;
    if (chosen == nullptr) chosen = FindButton(panel, "");
    if (chosen == nullptr) {
        rk::Log::Debugf("input: the panel '{}' has no button to press", panel->name());
        return false;
    }
    return chosen->Press();
}

bool PressBackButton() {
    BasePanel* panel = TopPanel();
    if (panel == nullptr) return false;
    // Three separate searches: a close button wins even when a settings button comes earlier in
    // the list.
    rk::Button* button = FindButton(panel, "close");
    if (button == nullptr) button = FindButton(panel, "back");
    if (button == nullptr) button = FindButton(panel, "setting");
    if (button == nullptr) {
        rk::Log::Debugf("input: the panel '{}' has no close, back or settings button", panel->name());
        return false;
    }
    return button->Press();
}
