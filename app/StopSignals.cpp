#include "app/StopSignals.h"

#include <signal.h>

#include <cstdlib>

#include "engine/fileio/AtomicFile.h"

namespace app {

namespace {

volatile sig_atomic_t received = 0;

void OnStop(int sig) {
    received = sig;
}

}  // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;  // the second signal takes the default action: the process ends
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // The window library would otherwise turn SIGINT into a quit event that a headless run never reads.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    engine::IgnoreFileSizeSignal();
}

int StopSignal() {
    return received;
}

}  // namespace app
