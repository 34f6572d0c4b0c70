/*
 * Links the name "ZRBAndroidCNHide" in content to its component class.
 */
#include "sdkbridge/SDKBridgeTypes.h"

#include "platform/assets/TypeRegistry.h"
#include "sdkbridge/ZRBAndroidCNHide.h"

void RegisterSDKBridgeTypes() {
    rk::TypeRegistry::Instance().Component<Zorbel::ZRBAndroidCNHide>("ZRBAndroidCNHide");
}
