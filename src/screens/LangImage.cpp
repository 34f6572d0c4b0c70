/*
 * Picks the sprite once, at start, so a later language change does not reach an image that has
 * already started.
 */
#include "screens/LangImage.h"

#include "foundation/LanguageConfig.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"

#include <algorithm>

void LangImage::Start() {
    rk::Image* image = GetComponent<rk::Image>();
    if (image == nullptr || mSpriteLang.empty()) {
        rk::Log::Errorf("LangImage on '{}': {}", name(),
                        image == nullptr ? "the object has no Image" : "mSpriteLang is empty");
        return;
    }
    const LanguageConfig* config = LanguageConfig::Instance();
    const int index = config != nullptr ? config->LangIndex() : 0;
    // Clamped at both ends: with 3 sprites, index 5 gives 2 and index -1 gives 0. The empty list
    // was refused above, so size() - 1 cannot wrap.
    const size_t at = std::min(mSpriteLang.size() - 1, static_cast<size_t>(std::max(0, index)));
    image->sprite = mSpriteLang[at];
    image->SetNativeSize();
}
