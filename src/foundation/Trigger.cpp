/*
 * Funnels the three physics events through one guard, so a switched-off trigger, an empty callback
 * or a null collider ends there without a call.
 */
#include "foundation/Trigger.h"

#include "platform/physics/Collider.h"

void Trigger::OnTriggerEnter(rk::Collider* pOther) {
    Relay(onTriggerEnter, pOther);
}

void Trigger::OnTriggerStay(rk::Collider* pOther) {
    Relay(onTriggerStay, pOther);
}

void Trigger::OnTriggerExit(rk::Collider* pOther) {
    Relay(onTriggerExit, pOther);
}

void Trigger::Relay(const Callback& pCallback, rk::Collider* pOther) const {
    if (!IsEnabled || !pCallback || pOther == nullptr) return;
    pCallback(pOther->gameObject());
}
