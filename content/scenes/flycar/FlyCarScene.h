#pragma once
// The "FlyCar" scene: a launch deck high above the giant's ground, with a ramp at its end from
// which the cars fly at the giant; the ground below and around is a kill zone. The giants'
// manager stands beyond the ramp, the course lays out three cars on the deck, and the player
// starts (and comes back after a revive) at the deck's far end. With --bot the FlyCarBot drives.

namespace content {

/// Registers "FlyCar" (and the templates it uses).
void RegisterFlyCarScene();

}  // namespace content
