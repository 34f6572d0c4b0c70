#pragma once

#include <string>

namespace Zorbel {

/// One entry of the SDK configuration file: its key as written and its value text.
struct PlayerPrefPair {
    std::string Key;
    std::string Value;
};

} // namespace Zorbel
