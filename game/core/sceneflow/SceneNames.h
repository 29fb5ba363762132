#pragma once
// The scenes the game flows through, and the mode screen's index of each mode scene.
//
//   if (auto scene = ModeSceneOfIndex(DataMgr::GameModeSelected)) LoadScene::Instance()->Load(*scene, 1);

#include <optional>
#include <string>

namespace game {

inline constexpr const char* kSplashScene = "health";
inline constexpr const char* kMainScene = "Main";

/// The scene of a mode screen index: 1 "Monkey", 2 "Burst", 3 "FlyCar", 4 "KnifeAndSword", 5 "City";
/// any other index has none.
std::optional<std::string> ModeSceneOfIndex(int index);
/// The mode screen index of a scene (the inverse of ModeSceneOfIndex); 0 for scenes without one.
int IndexOfModeScene(const std::string& scene);

}  // namespace game
