#pragma once

#include "platform/assets/Asset.h"
#include "platform/core/Component.h"

#include <memory>
#include <vector>

/// Shows the picture of the current language on its object's image when it starts.
class LangImage : public rk::Behaviour {
public:
    /// One picture per language, in the language table's order; the last one stands in for missing ones.
    std::vector<std::shared_ptr<const rk::Sprite>> mSpriteLang;

protected:
    void Start() override;
};
