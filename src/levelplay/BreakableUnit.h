#pragma once

#include "platform/core/Component.h"

/// A piece of breakable scenery that crumbles into fragments.
class BreakableUnit : public rk::Behaviour {
public:
    /// Cut into fragments at level start.
    bool NeedShatter = false;

    /// Cuts the mesh into fragments (once).
    void Fragment();
    /// Turns the fragments into physics bodies.
    void AttachRigid();
};
