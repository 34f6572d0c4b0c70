#include "foundation/DelayDestroy.h"

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

void DelayDestroy::Start() {
    rk::Object::Destroy(gameObject(), DelayTime);
}
