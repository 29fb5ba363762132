#pragma once
// The game's content as the app starts it: every scene and template registered by name.
//
//   content::LaunchOptions launch;  launch.bot = true;
//   content::RegisterContent(launch);                // once, before the first scene loads
//   engine::SceneManager::LoadScene(content::FirstScene());

#include <string>

#include "content/launch/Launch.h"

namespace content {

/// Registers every scene and template of the game. Safe to call more than once.
void RegisterContent(const LaunchOptions& options);
/// The scene a run starts in when none is asked for.
std::string FirstScene();

}  // namespace content
