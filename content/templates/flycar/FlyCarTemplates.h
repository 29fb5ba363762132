#pragma once
// The object templates of the flying-car course.
//
//   RegisterFlyCarTemplates();
//   mgr->boss = FlyCarGiantTemplates();         // "FlyCar/Giants/BossGolem", ...
//   mode->vehicles = {FlyCarCarTemplate("Jeep"), ...};
//
// A giant is the burst giant's figure of the same boss rig (content/templates/bosses: carvable
// bodies with their relays, the attack animation, the fists, the attack zone) ruled by a FlyCarBoss
// instead; its parts are deactivated rather than removed once they go whole at half their cells,
// so a gone core body keeps its residual count. A
// flying car is a catalogue car with a FlyCarCar unit; its entry zone is the car's own
// VehicleChecker child.

#include <string>
#include <string_view>
#include <vector>

namespace content {

/// The giant kinds the course cycles through (at least three), default first.
const std::vector<std::string>& FlyCarGiantTemplates();
/// "FlyCar/Cars/<key>" for a key of VehicleKeys().
std::string FlyCarCarTemplate(std::string_view key);
/// The car keys the course lays out.
const std::vector<std::string>& FlyCarCarKeys();
/// Registers the giants and the flying cars (and the vehicle and weapon templates they use).
void RegisterFlyCarTemplates();

}  // namespace content
