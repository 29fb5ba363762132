#pragma once
// "WeaponRange": a firing range to look at the weapons' effects. A charge bursts on the left every
// 1.5 s (the first 0.2 s after the start), laser eyes on a post burn a beam into a target on the
// right, and a laser gun and a rocket launcher fire at a wall in the middle every half second.
//
//   rubble --headless --scene WeaponRange --frames 20 --screenshot burst.png

namespace content {

/// Registers the scene under the name "WeaponRange".
void RegisterWeaponRangeScene();

}  // namespace content
