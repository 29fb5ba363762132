// Generated figures, weapons, vehicles and bosses: every part's model reads back, every rig holds
// together, parts of one figure do not overlap, sizes are what the game expects, and a seed gives
// the same files every time.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "content/models/ModelFiles.h"
#include "content/models/Models.h"
#include "engine/core/Log.h"
#include "engine/vox/VoxReader.h"
#include "tests/support/TestSupport.h"

namespace {

using content::ModelSet;
using content::Rig;

// The sets are generated on first use and then kept for the whole run. The tests share them, and
// pointers into them stay valid between calls.
const std::vector<ModelSet>& Shipped() {
    static const std::vector<ModelSet> sets = content::GenerateModelSets(content::kShippedModelSeed);
    return sets;
}

// Returns null for a name that was not generated. The search is linear and takes the first match,
// which is enough because rig names are checked to be unique.
const ModelSet* FindSet(const std::string& name) {
    for (const ModelSet& s : Shipped())
        if (s.rig.name == name) return &s;
    return nullptr;
}

/// Rig-space box of a figure in cells (model axes), over every part's cells.
struct Box {
    // The box starts inside out, so the first part replaces both corners. With no parts it stays
    // that way and its size is about -2e9 on each axis, which is why callers check for parts
    // first.
    engine::Vector3 lo{1e9f}, hi{-1e9f};
    engine::Vector3 Size() const { return hi - lo; }
};

/// The rig-space corner of a part's model cell (0, 0, 0).
engine::Vector3 Corner(const Rig& rig, size_t part) {
    // A model's pivot is the point that lies on the joint, so stepping back by the pivot gives the
    // model's corner. A joint at (0, 0, 10) with the pivot (2, 2, 0) puts the corner at (-2, -2,
    // 10).
    return rig.JointInRig(rig.parts[part].name) - rig.parts[part].pivot;
}

// Uses each model's declared size instead of visiting its cells. That is exact only because every
// model is cut to its cells, which EveryPartReadsBackAsItsOwnModel checks. The result is in cells;
// callers multiply by the cell size to get metres.
Box Bounds(const ModelSet& set) {
    Box b;
    for (size_t i = 0; i < set.models.size(); ++i) {
        const engine::Vector3 c = Corner(set.rig, i);
        b.lo = glm::min(b.lo, c);
        b.hi = glm::max(b.hi, c + engine::Vector3(set.models[i].size));
    }
    return b;
}

TEST(FigureModels, EveryPartReadsBackAsItsOwnModel) {
    ASSERT_FALSE(Shipped().empty());
    for (const ModelSet& set : Shipped()) {
        SCOPED_TRACE(set.rig.name);
        // Models and rig parts are parallel lists: model i belongs to part i. The helpers above
        // and the loops below index both with one counter.
        ASSERT_EQ(set.models.size(), set.rig.parts.size());
        ASSERT_FALSE(set.rig.parts.empty());
        for (size_t i = 0; i < set.models.size(); ++i) {
            SCOPED_TRACE(set.rig.parts[i].name);
            const content::PartModel& m = set.models[i];
            const engine::VoxReadResult r = engine::ReadVox(content::PartModelFile(m), "part.vox");
            ASSERT_TRUE(r.file) << r.error;
            ASSERT_EQ(r.file->models.size(), 1u);
            // The reader can return a file and still have complaints about it, so success alone is
            // not enough.
            EXPECT_TRUE(r.warnings.empty());
            const engine::VoxModel& read = r.file->models[0];
            EXPECT_EQ(read.Size(), m.size);
            // Vectors compare element by element, so the cells must come back in the order they
            // were generated, not merely as the same set.
            EXPECT_EQ(std::vector<engine::VoxCell>(read.Cells().begin(), read.Cells().end()), m.cells);
            EXPECT_EQ(set.rig.parts[i].size, m.size) << "the rig knows the model's size";
            // The rig loader puts a fraction of the mesh bounds on the joint: the bounds must be the
            // model's box, so every model is cut to its cells.
            engine::Vector3Int lo{255}, hi{0};
            std::set<std::tuple<int, int, int>> seen;
            for (const engine::VoxCell& c : m.cells) {
                lo = glm::min(lo, engine::Vector3Int(c.x, c.y, c.z));
                hi = glm::max(hi, engine::Vector3Int(c.x, c.y, c.z));
                EXPECT_TRUE(seen.emplace(c.x, c.y, c.z).second) << "a cell twice";
                EXPECT_LT(int(c.colorIndex), int(content::kColourCount)) << "a colour outside the palette";
            }
            EXPECT_EQ(lo, engine::Vector3Int(0));
            // `hi` is the last filled cell, so the size is one more: cells 0 to 7 make 8. An empty
            // border row on either side would fail here or on the line above.
            EXPECT_EQ(hi + 1, m.size);
        }
    }
}

TEST(FigureModels, RigsReadBackAndNameModelsOfTheirOwn) {
    // Both sets live outside the loop, so names are compared across all the shipped rigs and not
    // just within one.
    std::set<std::string> rigNames, models;
    for (const ModelSet& set : Shipped()) {
        SCOPED_TRACE(set.rig.name);
        EXPECT_TRUE(rigNames.insert(set.rig.name).second) << "two rigs of one name";
        std::string error;
        const std::optional<Rig> back = content::ParseRig(content::RigToJson(set.rig), "rig", &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->name, set.rig.name);
        EXPECT_FLOAT_EQ(back->cellSize, set.rig.cellSize);
        // The loop below indexes both lists, so a differing count has to stop the test here.
        ASSERT_EQ(back->parts.size(), set.rig.parts.size());
        for (size_t i = 0; i < back->parts.size(); ++i) {
            const content::RigPart &a = back->parts[i], &b = set.rig.parts[i];
            EXPECT_EQ(a.name, b.name);
            EXPECT_EQ(a.parent, b.parent);
            EXPECT_EQ(a.model, b.model);
            EXPECT_EQ(a.role, b.role);
            EXPECT_EQ(a.size, b.size);
            for (int k = 0; k < 3; ++k) {
                // Positions pass through decimal text on the way, so they may differ by a
                // thousandth of a cell.
                EXPECT_NEAR(a.joint[k], b.joint[k], 1e-3f);
                EXPECT_NEAR(a.pivot[k], b.pivot[k], 1e-3f);
            }
            EXPECT_FALSE(back->PathOf(a.name).empty());
            // The model name is also the path its file is written to, so two parts sharing one
            // would overwrite each other.
            EXPECT_TRUE(models.insert(a.model).second) << a.model << ": each part has its own model";
        }
        EXPECT_EQ(back->overlaps, set.rig.overlaps);
        // An allowed overlap that names a part the rig does not have would excuse nothing, so a
        // renamed part must be renamed in this list too.
        for (const auto& [a, b] : set.rig.overlaps) {
            EXPECT_TRUE(set.rig.Find(a)) << a;
            EXPECT_TRUE(set.rig.Find(b)) << b;
        }
    }
}

/// Fails for every pair of parts of `set` that share a cell without being listed as meant to.
void ExpectNoOverlaps(const ModelSet& set) {
    SCOPED_TRACE(set.rig.name);
    // Pairs are looked up as (earlier part, later part), while the rig may list them either way
    // round, so both orders are stored.
    std::set<std::pair<std::string, std::string>> allowed;
    for (const auto& [a, b] : set.rig.overlaps) {
        allowed.emplace(a, b);
        allowed.emplace(b, a);
    }
    // Maps each rig-space cell to the first part that filled it. Later parts are compared with
    // that owner and do not replace it.
    std::map<std::tuple<int, int, int>, size_t> owner;
    std::set<std::pair<std::string, std::string>> reported;
    for (size_t i = 0; i < set.models.size(); ++i) {
        const engine::Vector3 c = Corner(set.rig, i);
        // Rounding comes before the conversion to int, which cuts off the fraction: a corner at
        // 2.9999 would otherwise land in cell 2 instead of 3, and touching parts would seem to
        // overlap.
        const engine::Vector3 r = glm::round(c);
        // Parts rest on the figure's cell grid, so a cell either coincides with another or not.
        ASSERT_LT(glm::length(c - r), 1e-3f) << set.rig.parts[i].name << " is off the figure's grid";
        for (const engine::VoxCell& cell : set.models[i].cells) {
            const auto key = std::make_tuple(int(r.x) + cell.x, int(r.y) + cell.y, int(r.z) + cell.z);
            auto [it, fresh] = owner.emplace(key, i);
            if (fresh) continue;
            const std::string &a = set.rig.parts[it->second].name, &b = set.rig.parts[i].name;
            // Two parts that run into each other may share hundreds of cells, so a pair is
            // reported once, at the first shared cell. Allowed pairs never reach the second half
            // of the condition.
            if (!allowed.count({a, b}) && reported.emplace(a, b).second)
                ADD_FAILURE() << a << " and " << b << " overlap at " << std::get<0>(key) << ","
                              << std::get<1>(key) << "," << std::get<2>(key);
        }
    }
}

TEST(FigureModels, PartsOfOneFigureDoNotOverlap) {
    for (const ModelSet& set : Shipped())
        ExpectNoOverlaps(set);
    // Seeds change proportions and add seeded details: no seed may push one part into another.
    for (uint64_t seed = 2; seed <= 8; ++seed) {
        SCOPED_TRACE(seed);
        // These sets are generated afresh for each seed and are not looked up among the shipped
        // ones, which hold a single seed.
        for (const std::string& b : content::BossModelNames())
            ExpectNoOverlaps(content::GenerateBoss(b, seed));
        for (const std::string& v : content::VehicleModelNames())
            ExpectNoOverlaps(content::GenerateVehicle(v, seed));
        ExpectNoOverlaps(content::GeneratePlayerBody(seed));
    }
}

/// Expected overall sizes in metres: height (z), length (front to back) and width, as ranges.
struct SizeCase {
    // Only the pointer is kept, so the text it points to must outlive the list of cases.
    const char* rig;
    float minHeight, maxHeight, minLength, maxLength, minWidth, maxWidth;
    bool standsOnGround;  ///< its lowest cell lies on the rig's origin
};

TEST(FigureModels, SizesAreWhatTheGameExpects) {
    std::vector<SizeCase> cases = {
        {"PlayerBody", 1.7f, 1.95f, 0.2f, 0.5f, 0.6f, 1.0f, true},
        {"CarSport", 1.0f, 2.0f, 3.5f, 5.5f, 1.6f, 2.6f, true},
        {"CarJeep", 1.4f, 2.6f, 3.5f, 5.5f, 1.6f, 2.6f, true},
        {"CarTaxi", 1.3f, 2.4f, 3.5f, 5.5f, 1.6f, 2.6f, true},
        {"Tank", 2.0f, 3.5f, 8.0f, 12.0f, 3.0f, 4.5f, true},
        {"EmTank", 2.0f, 3.5f, 6.0f, 12.0f, 3.0f, 4.5f, true},
        {"Jet", 2.5f, 5.0f, 10.0f, 16.0f, 7.0f, 12.0f, true},
        {"Helicopter", 2.5f, 5.0f, 8.0f, 14.0f, 7.0f, 12.0f, true},
        {"Tnt", 0.9f, 1.1f, 0.9f, 1.1f, 0.9f, 1.1f, true},
        {"PortalBlue", 1.9f, 2.6f, 0.1f, 0.5f, 1.1f, 1.8f, true},
        {"PortalOrange", 1.9f, 2.6f, 0.1f, 0.5f, 1.1f, 1.8f, true},
        {"Bullet", 0.0f, 0.1f, 0.05f, 0.3f, 0.0f, 0.1f, false},
        {"Rocket", 0.05f, 0.4f, 0.4f, 1.2f, 0.05f, 0.4f, false},
    };
    // Bosses are giants of 20 to 40 metres; weapons fit a hand (a spear may reach two metres).
    for (const std::string& b : content::BossModelNames())
        cases.push_back({b.c_str(), 20.0f, 40.0f, 2.0f, 40.0f, 5.0f, 40.0f, true});
    // A weapon's origin need not be at its lowest cell, so the ground check is off for weapons, as
    // it is for the bullet and the rocket.
    for (const std::string& w : content::WeaponModelNames())
        cases.push_back({w.c_str(), 0.02f, 1.5f, 0.05f, 2.0f, 0.02f, 1.0f, false});
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(c.rig);
        const ModelSet* set = FindSet(c.rig);
        ASSERT_TRUE(set) << "not generated";
        const Box b = Bounds(*set);
        // From cells to metres: 36 cells of 0.05 m are 1.8 m. In model axes z is the height, y the
        // length and x the width, which is the order of the checks below.
        const engine::Vector3 m = b.Size() * set->rig.cellSize;
        EXPECT_GE(m.z, c.minHeight);
        EXPECT_LE(m.z, c.maxHeight);
        EXPECT_GE(m.y, c.minLength);
        EXPECT_LE(m.y, c.maxLength);
        EXPECT_GE(m.x, c.minWidth);
        EXPECT_LE(m.x, c.maxWidth);
        if (c.standsOnGround) {
            // This compares cells, not metres, so the tolerance is a thousandth of a cell whatever
            // the figure's scale.
            EXPECT_NEAR(b.lo.z, 0.0f, 1e-3f) << "its lowest cell is on the ground";
        }
    }
}

TEST(FigureModels, ThePlayersHandsAreWhereWeaponsAreHeld) {
    const ModelSet& body = *FindSet("PlayerBody");
    for (const char* arm : {"ArmL", "ArmR"}) {
        SCOPED_TRACE(arm);
        size_t i = 0;
        // The index is needed, not just the part, because the arm's cells are in `models` at the
        // same place. Reaching the end means there is no such arm, which the ASSERT catches.
        while (i < body.rig.parts.size() && body.rig.parts[i].name != arm)
            ++i;
        ASSERT_LT(i, body.rig.parts.size());
        const content::RigPart& p = body.rig.parts[i];
        // The hand point in the arm's model cells: straight down from the joint.
        const engine::Vector3 hand =
            p.pivot - engine::Vector3(0, 0, content::kPlayerHandBelowShoulder / body.rig.cellSize);
        // The drop is converted to cells first. With a pivot of (2.5, 2, 14), a drop of 0.6 m and
        // cells of 0.05 m, the hand is 12 cells down at (2.5, 2, 2), in cell (2, 2, 2). Floor also
        // keeps a point just outside the model outside: -0.5 becomes -1, where a plain cast would
        // give 0.
        const engine::Vector3Int cell = glm::floor(hand);
        bool skin = false;
        for (const engine::VoxCell& c : body.models[i].cells)
            skin = skin || (engine::Vector3Int(c.x, c.y, c.z) == cell && c.colorIndex == content::kSkin);
        EXPECT_TRUE(skin) << "a bare hand at " << cell.x << "," << cell.y << "," << cell.z;
    }
}

TEST(FigureModels, EverySeedGivesBossesOfTwentyToFortyMetres) {
    for (uint64_t seed = 1; seed <= 12; ++seed)
        for (const std::string& name : content::BossModelNames()) {
            SCOPED_TRACE(name + " seed " + std::to_string(seed));
            const ModelSet set = content::GenerateBoss(name, seed);
            // Without parts the box would stay inside out and the height below would be a huge
            // negative number, so this stops with the real reason.
            ASSERT_FALSE(set.rig.parts.empty());
            const float height = Bounds(set).Size().z * set.rig.cellSize;
            EXPECT_GE(height, 20.0f);
            EXPECT_LE(height, 40.0f);
            EXPECT_NEAR(Bounds(set).lo.z, 0.0f, 1e-3f);
        }
}

TEST(FigureModels, ViewModelsSitInFrontOfTheCameraWithinReach) {
    for (const std::string& w : content::WeaponModelNames()) {
        SCOPED_TRACE(w);
        // The held version is a set of its own, found by the weapon's name with "View" added, such
        // as "RifleView".
        const ModelSet* view = FindSet(w + "View");
        ASSERT_TRUE(view);
        EXPECT_LT(view->rig.cellSize, FindSet(w)->rig.cellSize) << "the view model has finer cells";
        const Box b = Bounds(*view);
        // The limits below are in metres from the rig's origin, which stands for the camera.
        const engine::Vector3 lo = b.lo * view->rig.cellSize, hi = b.hi * view->rig.cellSize;
        // Model axes: y runs from the front to the back, so in front of the camera is y < 0.
        EXPECT_LT(hi.y, 0.0f) << "nothing behind the camera";
        EXPECT_GT(lo.y, -2.5f) << "a spear's flame may reach two metres ahead";
        // Takes the farther side on each axis and drops y, leaving the distance from the line of
        // sight. With lo (-0.3, -1, -0.4) and hi (0.5, -0.2, 0.1) that is the length of (0.5, 0,
        // 0.4), about 0.64 m.
        EXPECT_LT(glm::length(glm::max(glm::abs(lo), glm::abs(hi)) * engine::Vector3(1, 0, 1)), 1.2f);
        // Something is held: a hand is there.
        bool hand = false;
        for (const content::RigPart& p : view->rig.parts)
            hand = hand || p.name == "ArmR" || p.name == "ArmL";
        // Either arm will do, since a weapon may be held in one hand.
        EXPECT_TRUE(hand);
    }
}

TEST(FigureModels, MovingPartsAreNamed) {
    const struct {
        const char* rig;
        std::vector<const char*> paths;
    } cases[] = {
        {"PlayerBody", {"Torso", "Torso/Head", "Torso/ArmL", "Torso/ArmR", "LegL", "LegR"}},
        {"Rifle", {"Body", "Body/Barrel", "Body/Stock", "Body/Magazine"}},
        {"RifleView", {"Body/Barrel", "Body/Stock", "Body/ArmR", "Body/ArmL"}},
        {"RocketLauncher", {"Body", "Body/Rocket"}},
        {"HandCannon", {"Body/Barrel", "Body/Hammer", "Body/Drum"}},
        {"LaserGun", {"Body/Barrel"}},
        {"SyringeGun", {"Body/Syringe", "Body/Plunger"}},
        {"Hammer", {"Body/Head"}},
        {"Drill", {"Body/Bit"}},
        {"Sword", {"Body/Blade"}},
        {"FireSpear", {"Body/Tip", "Body/Tip/Flame"}},
        {"BoxingGloves", {"GloveL", "GloveR"}},
        {"AirClaw", {"Body/ClawL", "Body/ClawR"}},
        {"Bomb", {"Body/Fuse"}},
        {"Explosive", {"Body/Light"}},
        {"Mine", {"Body/Button"}},
        {"TankCannon", {"Body/Barrel"}},
        {"JetGun", {"Body/Barrel"}},
        {"CarSport", {"Body/WheelFL", "Body/WheelFR", "Body/WheelRL", "Body/WheelRR"}},
        {"CarJeep", {"Body/WheelFL", "Body/WheelFR", "Body/WheelRL", "Body/WheelRR"}},
        {"CarTaxi", {"Body/WheelFL", "Body/WheelFR", "Body/WheelRL", "Body/WheelRR"}},
        {"Tank", {"Hull/Turret", "Hull/Turret/Barrel", "Hull/WheelL1", "Hull/WheelR1"}},
        {"EmTank", {"Hull/Turret", "Hull/Turret/Barrel", "Hull/WheelL1", "Hull/WheelR1"}},
        {"Jet", {"Body/Canopy", "Body/WheelF", "Body/Gun"}},
        {"Helicopter", {"Body/MainRotor", "Body/TailRotor"}},
        {"Rocket", {"Body/Flame"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rig);
        const ModelSet* set = FindSet(c.rig);
        ASSERT_TRUE(set);
        // Full paths are compared, so moving a part under another parent fails as surely as
        // renaming it.
        std::set<std::string> paths;
        for (const content::RigPart& p : set->rig.parts)
            paths.insert(set->rig.PathOf(p.name));
        // The listed paths must exist, but a rig may have more, so new parts need no change to the
        // table.
        for (const char* p : c.paths)
            EXPECT_TRUE(paths.count(p)) << p;
    }
}

TEST(FigureModels, BossesAreOuterBodiesAroundACore) {
    ASSERT_GE(content::BossModelNames().size(), 4u);
    for (const std::string& name : content::BossModelNames()) {
        SCOPED_TRACE(name);
        const ModelSet* set = FindSet(name);
        ASSERT_TRUE(set);
        EXPECT_FLOAT_EQ(set->rig.cellSize, content::kBossCell);
        int outer = 0, centre = 0;
        for (const content::RigPart& p : set->rig.parts) {
            // Each comparison adds 0 or 1, so these are counts of parts by role.
            outer += p.role == content::kRoleOuter;
            centre += p.role == content::kRoleCentre;
            // A boss has no third kind of part: one with another role, or none, fails by name.
            EXPECT_TRUE(p.role == content::kRoleOuter || p.role == content::kRoleCentre) << p.name;
        }
        EXPECT_GE(outer, 6) << "limbs and plates";
        EXPECT_GE(centre, 1) << "a core";
    }
}

TEST(FigureModels, OneSeedOneSetOfFiles) {
    // These are generated anew rather than taken from `Shipped()`, so the comparison covers two
    // separate runs of the generator.
    const std::vector<ModelSet> again = content::GenerateModelSets(content::kShippedModelSeed);
    const std::vector<ModelSet> other = content::GenerateModelSets(content::kShippedModelSeed + 1);
    ASSERT_EQ(again.size(), Shipped().size());
    // A seed may change what a set looks like but not how many sets there are. The loop below
    // relies on that to pair them by index.
    ASSERT_EQ(other.size(), Shipped().size());
    int differing = 0;
    for (size_t i = 0; i < again.size(); ++i) {
        SCOPED_TRACE(again[i].rig.name);
        EXPECT_EQ(content::RigToJson(again[i].rig), content::RigToJson(Shipped()[i].rig));
        // The rig's text is compared first, since a seed may move joints or change sizes as well
        // as cells.
        bool same = content::RigToJson(other[i].rig) == content::RigToJson(Shipped()[i].rig);
        for (size_t k = 0; k < again[i].models.size(); ++k) {
            EXPECT_EQ(content::PartModelFile(again[i].models[k]),
                      content::PartModelFile(Shipped()[i].models[k]));
            // Once a difference is found, the rest of the other seed's models are not encoded any
            // more.
            same = same && content::PartModelFile(other[i].models[k]) ==
                               content::PartModelFile(Shipped()[i].models[k]);
        }
        differing += !same;
    }
    // One differing set is enough here, because small props may come out alike under both seeds.
    // The bosses are held to a stricter rule below.
    EXPECT_GT(differing, 0) << "another seed changes colours or proportions";
    // Every boss differs with the seed: they are the ones that must not look alike.
    for (const std::string& b : content::BossModelNames()) {
        const ModelSet x = content::GenerateBoss(b, 11), y = content::GenerateBoss(b, 12);
        // Differing part counts already settle the matter. The loop then does not run, so it never
        // indexes past the shorter list.
        bool same = x.models.size() == y.models.size();
        for (size_t k = 0; same && k < x.models.size(); ++k)
            same = x.models[k].cells == y.models[k].cells && x.models[k].size == y.models[k].size;
        EXPECT_FALSE(same) << b;
    }
}

TEST(FigureModels, UnknownNamesGiveNothing) {
    // For weapons the result itself is empty, while the vehicle and boss generators return a set
    // whose rig has no parts.
    EXPECT_TRUE(content::GenerateWeapon("Banana", 1).empty());
    EXPECT_TRUE(content::GenerateVehicle("Banana", 1).rig.parts.empty());
    EXPECT_TRUE(content::GenerateBoss("Banana", 1).rig.parts.empty());
}

TEST(Rig, BrokenRigsSayWhy) {
    // A valid part of one cell, used wherever a case needs something correct around the one thing
    // it breaks.
    const std::string part =
        R"({"name":"A","parent":"","model":"M/A","joint":[0,0,0],"pivot":[0,0,0],"size":[1,1,1]})";
    // The cell size is passed as text so that a case can put in any value: `rig(part, "0")` gives
    // a rig that is sound except for `"cellSize":0`.
    auto rig = [](const std::string& parts, const std::string& cell = "0.1") {
        return R"({"name":"R","cellSize":)" + cell + R"(,"parts":[)" + parts + "]}";
    };
    const struct {
        std::string text;
        const char* why;
    } cases[] = {
        {"{", "not a JSON object"},
        {"[]", "not a JSON object"},
        {R"({"cellSize":0.1,"parts":[]})", "no name"},
        {rig(part, "0"), "the cell size must be positive"},
        {rig(part, "-1"), "the cell size must be positive"},
        {R"({"name":"R","cellSize":0.1})", "no parts"},
        {rig(part + "," + part), "part A: named twice"},
        {rig(R"({"name":"B","parent":"X","model":"M/B","joint":[0,0,0],"pivot":[0,0,0],"size":[1,1,1]})"),
         "part B: unknown parent X"},
        {rig(R"({"name":"B","parent":"C","model":"M/B","joint":[0,0,0],"pivot":[0,0,0],"size":[1,1,1]},)"
             R"({"name":"C","parent":"B","model":"M/C","joint":[0,0,0],"pivot":[0,0,0],"size":[1,1,1]})"),
         "its parents loop"},
        {rig(R"({"name":"A","model":"M/A","joint":[0,0],"pivot":[0,0,0],"size":[1,1,1]})"),
         "part A: no joint"},
        {rig(R"({"name":"A","model":"M/A","joint":[0,0,0],"pivot":[0,0,0],"size":[1,300,1]})"),
         "part A: a size outside 1..256 cells"},
        {rig(R"({"name":"A","joint":[0,0,0],"pivot":[0,0,0],"size":[1,1,1]})"), "part A: no model"},
        {rig(R"({"name":"A/B","model":"M/A","joint":[0,0,0],"pivot":[0,0,0],"size":[1,1,1]})"),
         "a name with a slash"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        EXPECT_FALSE(content::ParseRig(c.text, "Rigs/R", &error));
        // The second argument of ParseRig opens the message, so whoever reads the log knows which
        // file to mend. The reason follows it and is matched as a substring.
        EXPECT_NE(error.find("Rig Rigs/R: "), std::string::npos) << error;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
    }
    // Parents may be listed after their children; the path still runs from the root.
    const std::optional<Rig> ok = content::ParseRig(
        rig(R"({"name":"B","parent":"A","model":"M/B","joint":[1,2,3],"pivot":[0,0,0],"size":[1,1,1]},)" +
            part),
        "Rigs/R");
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->PathOf("B"), "A/B");
    // Joints add up along the path: A is at the origin and B at (1, 2, 3) from it, so B is at (1,
    // 2, 3) in the rig.
    EXPECT_EQ(ok->JointInRig("B"), engine::Vector3(1, 2, 3));
}

}  // namespace

namespace {

TEST(ModelFiles, WritesEveryPartAndTheRigOrSaysWhyNot) {
    testing_support::TempDir dir;
    const ModelSet& set = *FindSet("PlayerBody");
    ASSERT_TRUE(content::WriteModelSet(set, dir.Path()));
    for (size_t i = 0; i < set.rig.parts.size(); ++i) {
        // The model's name is a path below "raw": a part with the model "M/A" is read from
        // raw/M/A.vox.
        const engine::VoxReadResult r =
            engine::ReadVoxFile(dir.Path() / "raw" / (set.rig.parts[i].model + ".vox"));
        ASSERT_TRUE(r.file) << r.error;
        EXPECT_EQ(r.file->models[0].CellCount(), set.models[i].cells.size());
    }
    std::ifstream rig(dir.Path() / "Rigs" / "PlayerBody.json");
    const std::string text((std::istreambuf_iterator<char>(rig)), std::istreambuf_iterator<char>());
    // The file must match the generator's text exactly, so nothing may be added on writing, not
    // even a final newline.
    EXPECT_EQ(text, content::RigToJson(set.rig));

    // A file where the models' folder should be: the write fails, and says so.
    testing_support::TempDir blocked;
    // The unnamed stream closes at the end of this statement, so the file exists before the write
    // is tried. A file in the folder's place blocks it whatever rights the test runs with, which a
    // read-only folder would not.
    std::ofstream(blocked.Path() / "raw") << "not a folder";
    // The capture has to exist before the call below, or the error would be logged without being
    // recorded.
    engine::LogCapture log;
    EXPECT_FALSE(content::WriteModelSet(set, blocked.Path()));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cannot write"));
}

}  // namespace
