#pragma once
// The front door of the game: the run's persistent services (the publisher bridge, analytics, the
// loading screen), the main menu scene "Main", and the menu bot that walks a run through every mode.
//
//   content::EnsurePersistentServices();   // the splash, and any scene a run may start in
//   content::RegisterMainScene();

#include <string>

namespace content {

/// The publisher bridge, the analytics hook and the loading screen, made once per run and kept
/// across scenes. Calling it again finds them and does nothing.
void EnsurePersistentServices();
/// The loading screen alone (EnsurePersistentServices makes it too).
void EnsureLoadingScreen();

void RegisterMainScene();

}  // namespace content
