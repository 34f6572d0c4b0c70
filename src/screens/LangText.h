#pragma once

#include "platform/core/Component.h"

#include <string>

/// Replaces its object's label with the text of Key in the current language when it starts.
class LangText : public rk::Behaviour {
public:
    /// The key in the language table.
    std::string Key;

protected:
    void Start() override;
};
