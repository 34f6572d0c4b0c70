#pragma once

#include "platform/core/Component.h"

/// The map of a level: its rooms and spawn point. Declared here so progression can name it; its
/// behaviour arrives with level play.
class MapManager : public rk::Behaviour {};
