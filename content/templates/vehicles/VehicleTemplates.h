#pragma once
// The object templates of the drivable vehicles, "Vehicles/<key>" under the keys the sandbox
// catalogue lists (Jeep, BattleTank, FighterJet, ...). Each is a body with a box collider and a
// rigid body, four wheel colliders with wheel models (cars and tanks), an entry zone, a camera on
// an orbit rig that is on only while driven, and the health of its catalogue record. The tanks
// carry a turret with the tank gun, the aircraft the plane gun; the helicopter spins its rotors.
//
//   RegisterVehicleTemplates();
//   GameObject* car = Prefabs::Instantiate(VehicleTemplate("Jeep"), {0, 1, 0});
//   car->GetComponent<game::Vehicle>()->Init();

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
}

namespace content {

/// Every vehicle key the templates know, in catalogue order.
const std::vector<std::string>& VehicleKeys();
/// "Vehicles/<key>".
std::string VehicleTemplate(std::string_view key);
/// Builds the vehicle `key` into `root` as its template does (the sandbox's placed vehicles add
/// their unit to it). False, with a log line, for an unknown key.
bool BuildVehicle(std::string_view key, engine::GameObject& root);
/// Registers every vehicle template (and the weapon templates the armed ones carry); names the
/// "VehicleObj" layer (and "Player" when no layer has that name yet).
void RegisterVehicleTemplates();

/// Parks a jeep, a tank and a jet beside `spot` (facing +z), set up and ready to be entered, and
/// gives the scene the desktop's vehicle controls when it has none. Returns them.
std::vector<engine::GameObject*> ParkVehicles(const engine::Vector3& spot);

}  // namespace content
