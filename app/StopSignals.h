#pragma once
// How a run ends from outside: SIGINT (Ctrl-C) and SIGTERM ask it to stop at the end of the current
// frame, so that the settings are flushed and a requested screenshot is written; the process then
// exits with 128 + the signal (130, 143). A second such signal ends the process at once, for a run
// stuck inside a frame. SIGXFSZ is ignored: a write past a file-size limit fails and says so.

namespace app {

/// Call first thing in main, before any library installs handlers of its own.
void InstallStopSignals();
/// The stop signal received so far, or 0.
int StopSignal();

}  // namespace app
