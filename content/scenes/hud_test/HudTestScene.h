#pragma once
// Scenes that show the in-game HUD in its states on the arena's ground, for looking at it:
//   "HudTest"      on foot, beside the parked jeep, tank and jet, with every button that comes and
//                  goes up at once (move, detonate, enter)
//   "HudTestCar"   at the wheel of the jeep (after a few frames)
//   "HudTestJet"   in the fighter jet
//   "HudTestBox"   the item box open over the on-foot screen, the game paused
//   "HudTestHit"   the player hurt on frame 5: the hit flash peaks 0.2 s later
//   "HudTestDead"  the player fallen, the death screen up (with its free revive)
//   "HudTestDeadPaid"  the same after the free revive was spent
//   "HudTestStore", "HudTestSkin", "HudTestPet"  the main menu with that screen open

namespace content {

void RegisterHudTestScenes();

}  // namespace content
