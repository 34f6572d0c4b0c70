/*
 * Calls the registration function of the platform modules and then of the game's own, in one fixed
 * sequence.
 */
#include "app/Registration.h"

#include "foundation/AudioManagerTypes.h"
#include "foundation/FoundationTypes.h"
#include "levelplay/LevelplayTypes.h"
#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioSource.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/tween/TweenTypes.h"
#include "platform/ui/UiTypes.h"
#include "screens/ScreensTypes.h"
#include "sdkbridge/SDKBridgeTypes.h"

void RegisterAllTypes() {
    // Platform types first: game types copy base-class fields from them.
    rk::RegisterPhysicsTypes();
    rk::RegisterRenderTypes();
    rk::RegisterNavTypes();
    rk::RegisterTweenTypes();
    rk::RegisterAnimTypes();
    rk::RegisterUiTypes();
    rk::RegisterAudioTypes();
    // The game's own types start here. A new platform module's call belongs above this line, so
    // that its base classes are there before game types copy from them.
    RegisterFoundationTypes();
    RegisterAudioManagerTypes();
    RegisterSDKBridgeTypes();
    RegisterLevelplayTypes();
    RegisterScreensTypes();
}
