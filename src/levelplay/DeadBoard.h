#pragma once

#include "platform/core/Component.h"

/// A kill volume: a living enemy whose root collider enters it dies at once, pushed backwards.
class DeadBoard : public rk::Behaviour {
public:
    void OnTriggerEnter(rk::Collider* pOther) override;
};
