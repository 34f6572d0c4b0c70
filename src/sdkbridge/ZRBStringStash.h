#pragma once

namespace Zorbel {

/// Constants of the bridge's own preference keys.
class ZRBStringStash {
public:
    /// The prefix every bridge-owned preference key carries.
    static constexpr const char* ZORBEL_PREFIX = "Zorbel_";
};

} // namespace Zorbel
