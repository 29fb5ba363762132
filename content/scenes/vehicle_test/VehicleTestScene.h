#pragma once
// Dev scenes that drive the game's vehicles by themselves, to look at them headless:
//   "VehicleDrift"   a jeep speeds up and throws itself into a handbrake drift now and then
//   "VehicleFlight"  a jet flies on over the ground, turning and tilting
//
//   build/release/app/rubble --headless --scene VehicleDrift --frames 300 --screenshot drift.png

namespace content {

void RegisterVehicleTestScenes();

}  // namespace content
