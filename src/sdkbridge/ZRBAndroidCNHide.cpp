/*
 * Sets its object's active state once, in Awake, from the distribution channel.
 */
#include "sdkbridge/ZRBAndroidCNHide.h"

#include "platform/core/GameObject.h"
#include "sdkbridge/ZRBSDKManager.h"

namespace Zorbel {

void ZRBAndroidCNHide::Awake() {
    ZRBSDKManager* manager = ZRBSDKManager::Instance();
    // With no manager the object is hidden too.
    const bool googlePlay = manager != nullptr && manager->GetChannel() == AppChannel::GooglePlay;
    gameObject()->SetActive(googlePlay);
}

} // namespace Zorbel
