#pragma once
// One run of the game from parsed options: settings, jobs, audio, content, then frames in a window
// or headless, and a screenshot or per-frame figures when asked.

#include "app/Options.h"

namespace app {

/// Returns the process exit code.
int RunGame(const Options& options);

}  // namespace app
