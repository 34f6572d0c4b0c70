#include "foundation/DelayDestroy.h"

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/fx/EffectPool.h"

void DelayDestroy::OnEnable() {
    // A pooled instance plays again and again, and Start runs only once.
    if (rk::EffectPool::IsPooled(gameObject())) rk::EffectPool::Release(gameObject(), DelayTime);
}

void DelayDestroy::Start() {
    if (!rk::EffectPool::IsPooled(gameObject())) rk::Object::Destroy(gameObject(), DelayTime);
}
