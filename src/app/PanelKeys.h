#pragma once

// What the desktop's Esc / Back and Return / A keys do to the screens: the top open panel is the last
// open one in draw order under the UI manager.

/// Presses the top panel's default button: the selected button when it lies in that panel, else its
/// first interactable button. False when there is none.
bool PressDefaultButton();
/// Presses the top panel's close or back button (named "Close…" or "Back…", with or without a "Btn"
/// marker), else its settings button ("Setting…"). False when the panel has neither.
bool PressBackButton();
