#pragma once
// The launch choices that scenes read: an automatic player, a run without a window.

namespace content {

struct LaunchOptions {
    bool bot = false;       ///< an automatic player takes the controls where a scene has one
    bool headless = false;  ///< no window: scenes skip what only a person at the screen needs
};

/// The choices of this run (defaults until SetLaunch).
const LaunchOptions& Launch();
void SetLaunch(const LaunchOptions& options);

}  // namespace content
