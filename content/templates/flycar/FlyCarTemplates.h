#pragma once
// The object templates of the flying-car course.
//
//   RegisterFlyCarTemplates();
//   mgr->boss = FlyCarGiantTemplates();         // "FlyCar/Giants/BossGolem", ...
//   mode->vehicles = {FlyCarCarTemplate("Jeep"), ...};
//
// A giant is a generated boss figure (content/models, four kinds) at its 0.5 m cells: every part a
// carvable voxel body with a mesh collider and a FlyCarBodyRelay, the parts of role "centre" its
// core, the others its outer bodies; a part goes whole once half its cells are gone and is then
// deactivated (so it keeps its residual count). A trigger box around it is its attack zone. A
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
