#pragma once

namespace Zorbel {

/// Platform tag of the callback registry of the other mobile platform; it carries no members.
class ZRBSDKCallbackIOS {};

} // namespace Zorbel
