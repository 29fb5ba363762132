#pragma once
// The game's content as the app starts it: scenes and templates registered by name, and the few
// launch choices that scenes read (an automatic player, the first scene).
//
//   content::LaunchOptions launch;  launch.bot = true;
//   content::RegisterContent(launch);                // once, before the first scene loads
//   engine::SceneManager::LoadScene(content::FirstScene());

#include <string>

namespace content {

struct LaunchOptions {
    bool bot = false;       ///< an automatic player takes the controls where a scene has one
    bool headless = false;  ///< no window: scenes skip what only a person at the screen needs
};

/// Registers every scene and template of the game. Safe to call more than once.
void RegisterContent(const LaunchOptions& options);
/// The launch choices given to RegisterContent.
const LaunchOptions& Launch();
/// The scene a run starts in when none is asked for.
std::string FirstScene();

}  // namespace content
