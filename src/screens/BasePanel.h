#pragma once

#include "platform/core/Component.h"

/// Base of every screen panel: opening shows its object and runs OnOpen, closing hides it and runs OnClose.
class BasePanel : public rk::Behaviour {
public:
    /// True while the panel's own object is active (whatever its parents).
    bool IsOpened() const;
    /// Activates the panel's object, then OnOpen.
    void Open();
    /// Deactivates the panel's object, then OnClose.
    void Close();
    /// Refresh hook; runs on every Open. Overrides call the base first.
    virtual void OnOpen() {}
    /// Hook after closing. Overrides call the base first.
    virtual void OnClose() {}
};
