/*
 * Sets the label once, at start; without a language table the label keeps the text it already has,
 * and no error is logged.
 */
#include "screens/LangText.h"

#include "foundation/LanguageConfig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

void LangText::Start() {
    rk::Text* label = GetComponent<rk::Text>();
    if (label == nullptr) {
        rk::Log::Errorf("LangText on '{}': the object has no Text", name());
        return;
    }
    if (const LanguageConfig* config = LanguageConfig::Instance()) label->SetText(config->GetLang(Key));
}
