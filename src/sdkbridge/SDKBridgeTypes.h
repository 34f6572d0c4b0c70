#pragma once

/// Registers the bridge's content types (ZRBAndroidCNHide) with the type registry.
void RegisterSDKBridgeTypes();
