// The in-process GUI test harness (see guitest.h).
#include "tests/gui/support/guitest.h"
