// The list of everything the model generator ships, in a fixed order.

#include "content/models/Models.h"

namespace content {

// Built on the first call and kept for the rest of the program, so callers may hold on to the
// reference. The order here is also the order in which GenerateModelSets emits the weapons.
const std::vector<std::string>& WeaponModelNames() {
    static const std::vector<std::string> names = {
        "Rifle",      "RocketLauncher", "HandCannon",   "LaserGun",  "SyringeGun",  "Hammer",    "Drill",
        "Sword",      "FireSpear",      "BoxingGloves", "AirClaw",   "Bomb",        "Explosive", "Mine",
        "TankCannon", "JetGun",         "GravityGun",   "PortalGun", "TntDetonator"};
    return names;
}

const std::vector<std::string>& VehicleModelNames() {
    static const std::vector<std::string> names = {"CarSport", "CarJeep", "CarTaxi",   "Tank",
                                                   "EmTank",   "Jet",     "Helicopter"};
    return names;
}

const std::vector<std::string>& BossModelNames() {
    static const std::vector<std::string> names = {"BossGolem", "BossMech", "BossKnight", "BossCrab"};
    return names;
}

// Passes the same seed to every generator and joins the results into one vector, so moving a call
// below changes the position of the sets after it.
std::vector<ModelSet> GenerateModelSets(uint64_t seed) {
    std::vector<ModelSet> sets;
    auto add = [&](ModelSet s) {
        // A set whose rig has no parts is dropped silently, so the result can be shorter than the
        // name lists suggest.
        if (!s.rig.parts.empty()) sets.push_back(std::move(s));
    };
    add(GeneratePlayerBody(seed));
    // One name can yield several sets, which stay together in the output.
    for (const std::string& w : WeaponModelNames())
        for (ModelSet& s : GenerateWeapon(w, seed))
            add(std::move(s));
    for (ModelSet& s : GenerateProps(seed))
        add(std::move(s));
    for (ModelSet& s : GeneratePickupModels(seed))
        add(std::move(s));
    for (const std::string& v : VehicleModelNames())
        add(GenerateVehicle(v, seed));
    for (const std::string& b : BossModelNames())
        add(GenerateBoss(b, seed));
    add(GeneratePet(seed));
    return sets;
}

}  // namespace content
