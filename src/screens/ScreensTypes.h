#pragma once

/// Registers the screens' components (UI manager, panel base, notch adaptor, hole overlay, localized
/// widgets) for content.
void RegisterScreensTypes();
