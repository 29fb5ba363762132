// The game executable.

#include "app/Game.h"
#include "app/Options.h"
#include "app/StopSignals.h"

// Stop handlers go in before options are parsed; an exit code from parsing skips the game.
int main(int argc, char** argv) {
    app::InstallStopSignals();
    app::Options options;
    if (auto exitCode = app::ParseOptions(argc, argv, options)) return *exitCode;
    return app::RunGame(options);
}
