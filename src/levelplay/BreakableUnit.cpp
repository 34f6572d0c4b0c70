#include "levelplay/BreakableUnit.h"

// FIXME: the declared surface only; breakable scenery arrives with level play.
void BreakableUnit::Fragment() {}
void BreakableUnit::AttachRigid() {}
