#pragma once

#include "levelplay/KickableUnit.h"

/// The door in front of a room, kicked open on the way in.
class Door : public KickableUnit {};
