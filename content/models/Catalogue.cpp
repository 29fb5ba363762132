// The list of everything the model generator ships, in a fixed order.

#include "content/models/Models.h"

namespace content {

const std::vector<std::string>& WeaponModelNames() {
    static const std::vector<std::string> names = {};
    return names;
}

const std::vector<std::string>& VehicleModelNames() {
    static const std::vector<std::string> names = {};
    return names;
}

const std::vector<std::string>& BossModelNames() {
    static const std::vector<std::string> names = {};
    return names;
}

std::vector<ModelSet> GenerateModelSets(uint64_t seed) {
    std::vector<ModelSet> sets;
    auto add = [&](ModelSet s) {
        if (!s.rig.parts.empty()) sets.push_back(std::move(s));
    };
    add(GeneratePlayerBody(seed));
    for (const std::string& w : WeaponModelNames())
        for (ModelSet& s : GenerateWeapon(w, seed))
            add(std::move(s));
    for (ModelSet& s : GenerateProps(seed))
        add(std::move(s));
    for (const std::string& v : VehicleModelNames())
        add(GenerateVehicle(v, seed));
    for (const std::string& b : BossModelNames())
        add(GenerateBoss(b, seed));
    return sets;
}

}  // namespace content

namespace content {

// Weapons, props, vehicles and bosses come next; until then no name is known.
std::vector<ModelSet> GenerateWeapon(const std::string&, uint64_t) {
    return {};
}
std::vector<ModelSet> GenerateProps(uint64_t) {
    return {};
}
ModelSet GenerateVehicle(const std::string&, uint64_t) {
    return {};
}
ModelSet GenerateBoss(const std::string&, uint64_t) {
    return {};
}

}  // namespace content
