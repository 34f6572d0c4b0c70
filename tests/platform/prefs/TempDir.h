#pragma once

// The tests' temporary folders live in support/TempDir.h; this name stays for the suites that still
// include it here.
#include "support/TempDir.h"
