#pragma once
// A fixture for the layering check: an engine header that reaches into the game.
#include "levelplay/PlayerController.h"
