#pragma once

/// Registers the foundation's components and configuration assets for content.
void RegisterFoundationTypes();
