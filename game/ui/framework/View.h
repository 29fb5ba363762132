#pragma once
// The View enumeration belongs to core (game/core/partners/View.h) so that the game flow can name a
// screen without the view framework; this header keeps the framework's own include path.

#include "game/core/partners/View.h"
