#pragma once

/// Registers the level-play components for content.
void RegisterLevelplayTypes();
