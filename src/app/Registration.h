#pragma once

/// Registers every content type of the engine and the game (components, records, enums, assets).
void RegisterAllTypes();
