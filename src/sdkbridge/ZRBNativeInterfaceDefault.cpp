/*
 * Completes start-up inside the call and drops listeners unstored, because this layer has no SDK
 * that could answer them later.
 */
#include "sdkbridge/ZRBNativeInterfaceDefault.h"

namespace Zorbel {

void ZRBNativeInterfaceDefault::Init(ZRBAction pInitCallback) {
    if (pInitCallback) pInitCallback();
}

void ZRBNativeInterfaceDefault::SetGameFocusListener(ZRBBoolAction /*pListener*/) {}

void ZRBNativeInterfaceDefault::SetRewardClickListener(ZRBAction /*pListener*/) {}

std::string ZRBNativeInterfaceDefault::GetChannel() {
    return {};
}

} // namespace Zorbel
