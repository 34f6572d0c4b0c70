#pragma once

namespace Zorbel {

/// Platform tag of the Android callback registry; it carries no members.
class ZRBSDKCallbackAndroid {};

} // namespace Zorbel
