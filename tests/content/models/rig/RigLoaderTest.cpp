// The rig loader as later code meets it: the shipped files are there and read, a rig becomes a
// hierarchy of voxel objects whose meshes stand where the figure's joints say, upright and facing
// forward, and broken input gives an empty figure and a line saying why.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "content/anim/FigureAnimation.h"
#include "content/models/ModelFiles.h"
#include "content/models/Models.h"
#include "content/models/rig/RigLoader.h"
#include "content/templates/voxel/VoxelTemplates.h"
#include "engine/core/Log.h"
#include "engine/jobs/JobSystem.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/vox/VoxReader.h"
#include "game/voxel/manager/VoxelManager.h"
#include "game/voxel/objects/DynamicVoxelObj.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::GameObject;
using engine::Vector3;

// GoogleTest builds a new fixture for each test, so each one starts with its own runtime and its
// own voxel manager.
struct RigLoaderTest : ::testing::Test {
    void SetUp() override {
        // Rig files are looked up below this root, so it has to be set before a test calls LoadRig
        // or BuildRig. The last test points it at a temporary directory instead.
        engine::Resources::SetRoot(testing_support::AssetsDir());
        manager = GameObject::Create("VoxelManager")->AddComponent<game::VoxelManager>();
        content::RegisterVoxelTemplates();
        content::ConfigureVoxelManager(*manager);
    }
    // The root is global and outlives the fixture. Clearing it keeps one test's directory, above
    // all the temporary one, from reaching the next test.
    void TearDown() override { engine::Resources::SetRoot(std::filesystem::path()); }

    // Members are destroyed in reverse order, so the runtime goes first, while the inline job
    // scope is still in force.
    engine::InlineJobsScope jobs;
    engine::Runtime runtime;
    // Not owned here: the component belongs to the game object created in SetUp.
    game::VoxelManager* manager = nullptr;
};

/// World-space box of a part's shown mesh (its "Model" holder's mesh), or nothing.
std::optional<std::pair<Vector3, Vector3>> WorldBox(engine::Transform* part) {
    // The part's own transform is the joint; the mesh hangs on a child object beneath it. A path
    // such as Torso/Head therefore names the joint, and this step goes from there to what is
    // drawn.
    engine::Transform* holder = part->Find(content::kRigModelObject);
    if (!holder) return std::nullopt;
    auto* obj = holder->gameObject()->GetComponent<game::VoxelObjBase>();
    // A missing link anywhere on the way to the mesh gives an empty result, so a caller can report
    // that no mesh is shown instead of reading through a null pointer.
    if (!obj || !obj->targetFilter.Get() || !obj->targetFilter->sharedMesh()) return std::nullopt;
    const engine::Transform* meshT = obj->targetFilter->transform();
    const auto b = obj->targetFilter->sharedMesh()->bounds();
    // The box starts inside out, low above high, so the first corner replaces both ends.
    Vector3 lo{1e9f}, hi{-1e9f};
    // The three bits of i choose low or high for x, y and z: i = 5 is binary 101 and takes high x,
    // low y, high z. All eight corners are needed, because under a rotation any of them may become
    // the outermost one.
    for (int i = 0; i < 8; ++i) {
        const Vector3 corner{(i & 1) ? b.Max().x : b.Min().x, (i & 2) ? b.Max().y : b.Min().y,
                             (i & 4) ? b.Max().z : b.Min().z};
        // Uses the mesh filter's own transform, so whatever offset or turn lies between the joint
        // and the mesh is part of the result.
        const Vector3 w = meshT->TransformPoint(corner);
        lo = glm::min(lo, w);
        hi = glm::max(hi, w);
    }
    return std::make_pair(lo, hi);
}

// The tolerance bounds the distance between the two points, not each axis by itself.
void ExpectNear(Vector3 a, Vector3 b, float tolerance, const std::string& what) {
    EXPECT_LT(glm::length(a - b), tolerance)
        << what << ": " << a.x << "," << a.y << "," << a.z << " against " << b.x << "," << b.y << "," << b.z;
}

// Generates the figures again from the shipped seed and holds the files against them, so a change
// to the generator without rewritten assets fails here.
TEST_F(RigLoaderTest, EveryShippedModelAndRigIsInTheAssets) {
    const std::filesystem::path assets = testing_support::AssetsDir();
    ASSERT_FALSE(assets.empty());
    for (const content::ModelSet& set : content::GenerateModelSets(content::kShippedModelSeed)) {
        SCOPED_TRACE(set.rig.name);
        const std::optional<content::Rig> rig = content::LoadRig(set.rig.name);
        ASSERT_TRUE(rig);
        // Comparing the JSON text covers each field that RigToJson writes, with no list of fields
        // to keep up to date here.
        EXPECT_EQ(content::RigToJson(*rig), content::RigToJson(set.rig)) << "the build wrote this seed's rig";
        for (size_t i = 0; i < rig->parts.size(); ++i) {
            const engine::VoxReadResult r =
                engine::ReadVoxFile(assets / "raw" / (rig->parts[i].model + ".vox"));
            ASSERT_TRUE(r.file) << r.error;
            ASSERT_EQ(r.file->models.size(), 1u);
            EXPECT_EQ(r.file->models[0].Size(), rig->parts[i].size) << rig->parts[i].name;
            // Cells are matched by index: models[i] of the generated set belongs to parts[i] of
            // the rig, so the two lists must keep the same order.
            EXPECT_EQ(r.file->models[0].CellCount(), set.models[i].cells.size()) << rig->parts[i].name;
        }
    }
}

// Local positions are compared, so each joint is measured from its parent and a shifted torso is
// not reported again for the head and arms.
TEST_F(RigLoaderTest, ThePlayersBodyHasTheFigureAnimationsJoints) {
    GameObject* body = content::BuildRig("PlayerBody", nullptr);
    GameObject* figure = content::BuildFigureParts("Figure");
    for (const char* path : {"Torso", "Torso/Head", "Torso/ArmL", "Torso/ArmR", "LegL", "LegR"}) {
        SCOPED_TRACE(path);
        engine::Transform* a = body->transform()->Find(path);
        engine::Transform* b = figure->transform()->Find(path);
        ASSERT_TRUE(a);
        ASSERT_TRUE(b);
        ExpectNear(a->localPosition(), b->localPosition(), 1e-4f, path);
    }
}

TEST_F(RigLoaderTest, MeshesStandUprightOnTheirJointsFacingForward) {
    GameObject* body = content::BuildRig("PlayerBody", nullptr);
    // Moving the body off the origin shows that the meshes follow the root. The head's box should
    // then run from (9.8, 1.45, -4.2) to (10.2, 1.85, -3.8).
    body->transform()->SetPosition({10, 0, -4});
    GameObject* tank = content::BuildRig("Tank", nullptr);
    runtime.StepFrames(3);

    // Fatal assertions need a function returning void, so this lambda uses EXPECT and falls back
    // to a zero box. After a missing part, the comparisons below may fail as well.
    auto box = [](GameObject* root, const char* path) {
        engine::Transform* t = root->transform()->Find(path);
        EXPECT_TRUE(t) << path;
        auto b = t ? WorldBox(t) : std::nullopt;
        EXPECT_TRUE(b) << path << " shows a mesh";
        return b.value_or(std::make_pair(Vector3{0}, Vector3{0}));
    };
    // The head: 8 cells of 5 cm from the neck (1.45 m) up, centred over the body's origin.
    const auto head = box(body, "Torso/Head");
    ExpectNear(head.first, {10 - 0.2f, 1.45f, -4 - 0.2f}, 1e-3f, "head, low corner");
    ExpectNear(head.second, {10 + 0.2f, 1.85f, -4 + 0.2f}, 1e-3f, "head, high corner");
    // Feet on the ground; the left leg on the left (-x).
    const auto legL = box(body, "LegL"), legR = box(body, "LegR");
    EXPECT_NEAR(legL.first.y, 0.0f, 1e-3f);
    EXPECT_LT(legL.second.x, legR.first.x);
    // The body stands at x = 10, so the whole left leg must lie on the low side of its middle.
    EXPECT_LT(legL.second.x, 10.0f);
    // The toes point forward (+z): the shoes reach further forward than the back of the leg.
    EXPECT_GT(legL.second.z - (-4), (-4) - legL.first.z);

    // The tank's barrel points forward, beyond the hull's nose, from the turret.
    const auto hull = box(tank, "Hull"), turret = box(tank, "Hull/Turret"),
               barrel = box(tank, "Hull/Turret/Barrel");
    EXPECT_GT(barrel.second.z, hull.second.z);
    EXPECT_GT(turret.first.y, hull.first.y);
    EXPECT_NEAR(hull.first.y, 0.0f, 0.6f) << "on the ground, wheels below";

    // Turning the turret's object swings the barrel about the turret's joint.
    engine::Transform* t = tank->transform()->Find("Hull/Turret");
    // A yaw of 90 degrees carries +z to +x. A tip at z = 3 on a joint at z = 0.3 would end near x
    // = 2.7, and the half unit of slack below leaves room for such a joint offset.
    t->SetLocalRotation(engine::Euler(0, 90, 0));
    const auto turned = box(tank, "Hull/Turret/Barrel");
    EXPECT_GT(turned.second.x, barrel.second.z - 0.5f) << "a right turn points it at +x";
}

TEST_F(RigLoaderTest, OptionsMakeCarvableBodiesWithColliders) {
    content::RigBuildOptions options;
    options.carvable = true;
    options.colliders = true;
    int configured = 0;
    // Called once per part. The count is checked before any frame is stepped, so the calls must
    // happen inside BuildRig itself.
    options.configure = [&](game::VoxelObjBase& obj, const content::RigPart& part) {
        ++configured;
        // The static_cast depends on carvable being set above; a plain figure's objects are not
        // DynamicVoxelObj, as the end of this test checks.
        if (part.role == content::kRoleCentre) static_cast<game::DynamicVoxelObj&>(obj).undestruction = true;
    };
    GameObject* boss = content::BuildRig("BossGolem", nullptr, options);
    const std::optional<content::Rig> rig = content::LoadRig("BossGolem");
    ASSERT_TRUE(rig);
    EXPECT_EQ(configured, int(rig->parts.size()));
    runtime.StepFrames(3);
    for (const content::RigPart& p : rig->parts) {
        SCOPED_TRACE(p.name);
        // PathOf gives the way down from the root through the parents, such as Hips/Torso for the
        // torso.
        engine::Transform* part = boss->transform()->Find(rig->PathOf(p.name));
        ASSERT_TRUE(part);
        auto* obj = part->Find(content::kRigModelObject)->gameObject()->GetComponent<game::DynamicVoxelObj>();
        ASSERT_TRUE(obj);
        EXPECT_TRUE(obj->isValidObject);
        EXPECT_TRUE(obj->targetCollider.Get()) << "a collider to hit";
        EXPECT_EQ(obj->undestruction, p.role == content::kRoleCentre);
        EXPECT_FLOAT_EQ(obj->objectScale, content::kBossCell);
    }
    // A carved body loses cells where the sphere hits it, as a building would.
    auto* torso =
        boss->transform()->Find("Hips/Torso/Model")->gameObject()->GetComponent<game::DynamicVoxelObj>();
    ASSERT_TRUE(torso);
    const int before = torso->ActiveVoxelCount();
    const auto box = WorldBox(boss->transform()->Find("Hips/Torso"));
    ASSERT_TRUE(box);
    // The middle of the low-x face, so the sphere is centred on the surface and bites into the
    // body from the side.
    const Vector3 side{box->first.x, (box->first.y + box->second.y) / 2, (box->first.z + box->second.z) / 2};
    ASSERT_TRUE(torso->AddDestruction_Sphere(side, 2.0f));
    runtime.StepFrames(5);
    EXPECT_LT(torso->ActiveVoxelCount(), before);
    // The hit must take a bite, not empty the part: of 1000 cells, between 501 and 999 have to
    // remain.
    EXPECT_GT(torso->ActiveVoxelCount(), before / 2);

    // Plain figures have no colliders to trip the player's mover.
    GameObject* body = content::BuildRig("PlayerBody", nullptr);
    auto* plain = body->transform()->Find("Torso/Model")->gameObject()->GetComponent<game::VoxelObjBase>();
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->targetCollider.Get());
    EXPECT_FALSE(dynamic_cast<game::DynamicVoxelObj*>(plain));
}

TEST_F(RigLoaderTest, BrokenInputGivesAnEmptyFigureAndSaysWhy) {
    testing_support::TempDir dir;
    engine::Resources::SetRoot(dir.Path());
    std::filesystem::create_directories(dir.Path() / "Rigs");
    auto write = [&](const char* name, const std::string& text) {
        std::ofstream(dir.Path() / "Rigs" / (std::string(name) + ".json")) << text;
    };
    write("Broken", "{ not json");
    // Valid JSON whose single part names a model that does not exist. The part's object is still
    // built, hence one child in the table below, and the error names the model file instead of the
    // rig.
    write(
        "NoModel",
        R"({"name":"NoModel","cellSize":0.1,"parts":[)"
        R"({"name":"A","parent":"","model":"Nowhere/A","joint":[0,0,10],"pivot":[0,0,0],"size":[1,1,1]}]})");
    const struct {
        const char* rig;
        const char* message;
        int children;
    } cases[] = {
        {"Missing", "Rig Rigs/Missing is missing", 0},
        {"Broken", "Rig Rigs/Broken: not a JSON object", 0},
        {"NoModel", "Nowhere/A.vox", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rig);
        // A new capture for each case, so a message logged for an earlier rig cannot satisfy a
        // later one.
        engine::LogCapture log;
        GameObject* root = content::BuildRig(c.rig, nullptr);
        // Stepping before the log is checked lets a message written while frames run count as well
        // as one written by BuildRig.
        runtime.StepFrames(2);
        ASSERT_TRUE(root);
        EXPECT_EQ(root->name(), c.rig);
        EXPECT_EQ(root->transform()->childCount(), c.children);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.message));
    }
}

}  // namespace
