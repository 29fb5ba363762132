#pragma once
// "Burst": one giant voxel boss at a time on an open arena floor, with low cover and carvable ruins
// near the player's spawn. The boss manager stands in the middle facing the spawn; its countdown
// panel sits at the top of the screen. With the launch's bot option a BurstBot fights the bosses.

namespace content {

/// Registers the scene under the name "Burst" (and the boss templates it spawns).
void RegisterBurstScene();

}  // namespace content
