// The units' voxel figures: each has the figure rig's six parts at the rig's joints, paper people are
// flat, the monsters come in three sizes, and the files the build writes read back and pass voxtool.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <tuple>

#include "content/anim/FigureAnimation.h"
#include "content/models/FigureGenerator.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/vox/VoxReader.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TestSupport.h"

namespace {

using content::FigureModel;
using content::FigurePart;
using content::GenerateFigure;

// The pointer refers into `f.parts`, so the figure must outlive it. Null means no part has that
// name, which callers that dereference the result at once rule out by asking for parts every
// figure must have.
const FigurePart* PartOf(const FigureModel& f, const std::string& name) {
    for (const FigurePart& p : f.parts)
        if (p.name == name) return &p;
    return nullptr;
}

// Joints are in cells and the head's is measured from the torso's, so the two joint heights add up
// to the foot of the head. The head stands on its joint, so its own height completes the sum: 36
// cells of 0.05 m make 1.8 m.
float WorldHeight(const FigureModel& f) {
    const FigurePart* torso = PartOf(f, "Torso");
    const FigurePart* head = PartOf(f, "Head");
    return (torso->joint.y + head->joint.y + float(head->size.z)) * f.cellSize;
}

TEST(Figures, EveryFigureHasTheRigsPartsAtTheRigsJoints) {
    engine::Runtime runtime;
    ASSERT_EQ(content::FigureNames().size(), 5u);
    for (const std::string& name : content::FigureNames()) {
        SCOPED_TRACE(name);
        const FigureModel f = GenerateFigure(name);
        // A figure grows by larger cells, not by more of them: at scale 2 a cell is 0.1 m wide.
        EXPECT_FLOAT_EQ(f.cellSize, 0.05f * f.scale);
        engine::GameObject* rig = content::BuildFigureParts(name);
        std::set<std::string> names;
        for (const FigurePart& p : f.parts) {
            names.insert(p.name);
            // Only the direct parent goes into the path, so a lookup reaches one level deep, as in
            // "Torso/Head".
            const std::string path = p.parent.empty() ? p.name : p.parent + "/" + p.name;
            const engine::Transform* joint = rig->transform()->Find(path);
            ASSERT_NE(joint, nullptr) << path << " is not a part of the rig";
            // The rig's joint at the figure's scale is where the part hangs.
            const engine::Vector3 want = joint->localPosition() * f.scale;
            // The scale is in both sides, so it cancels out: a rig joint at 0.6 m must be at 12
            // cells whatever the figure's scale.
            const engine::Vector3 got = p.joint * f.cellSize;
            for (int axis = 0; axis < 3; ++axis)
                EXPECT_NEAR(got[axis], want[axis], 1e-4f) << path << " axis " << axis;
        }
        EXPECT_EQ(names, (std::set<std::string>{"Torso", "Head", "ArmL", "ArmR", "LegL", "LegR"}));
    }
}

TEST(Figures, PartsAreWellFormedAndHangFromTheirJoints) {
    for (const std::string& name : content::FigureNames()) {
        const FigureModel f = GenerateFigure(name);
        for (const FigurePart& p : f.parts) {
            SCOPED_TRACE(name + " " + p.name);
            ASSERT_FALSE(p.cells.empty());
            // A .vox file stores each cell coordinate in one byte, which leaves 256 cells along an
            // axis.
            EXPECT_LE(std::max({p.size.x, p.size.y, p.size.z}), 256);
            std::set<std::tuple<int, int, int>> seen;
            for (const engine::VoxCell& c : p.cells) {
                EXPECT_TRUE(c.x < p.size.x && c.y < p.size.y && c.z < p.size.z);
                // Index 0 means an empty cell in the format, and palette lookups subtract one from
                // the index.
                EXPECT_NE(c.colorIndex, 0);
                EXPECT_TRUE(seen.emplace(c.x, c.y, c.z).second) << "a cell twice";
            }
            // Arms and legs hang from the top centre of their cells, the torso and the head stand on
            // the bottom centre.
            const bool hangs = p.name.starts_with("Arm") || p.name.starts_with("Leg");
            // The centre is a point between cell faces, not a cell: 4 cells give 2.0, and 5 give
            // 2.5, the middle of the third cell.
            EXPECT_FLOAT_EQ(p.pivot.x, float(p.size.x) / 2);
            EXPECT_FLOAT_EQ(p.pivot.y, float(p.size.y) / 2);
            EXPECT_FLOAT_EQ(p.pivot.z, hangs ? float(p.size.z) : 0.0f);
            // Some cell touches the joint's face, so the part is attached there and not floating.
            const int face = hangs ? p.size.z - 1 : 0;
            // For a limb 12 cells high the pivot is at z = 12, the upper face of layer 11, so
            // layer 11 must hold a cell.
            EXPECT_TRUE(
                std::any_of(p.cells.begin(), p.cells.end(), [&](const auto& c) { return c.z == face; }));
        }
        // The legs reach from the hips to the ground.
        EXPECT_FLOAT_EQ(float(PartOf(f, "LegL")->size.z), PartOf(f, "LegL")->joint.y) << name;
        // The arms are a mirrored pair, and so are the legs.
        EXPECT_EQ(PartOf(f, "ArmL")->cells, PartOf(f, "ArmR")->cells) << name;
        EXPECT_EQ(PartOf(f, "LegL")->cells, PartOf(f, "LegR")->cells) << name;
        // The figure is generated a second time, so a generator that kept state between calls
        // would fail here.
        EXPECT_EQ(GenerateFigure(name).parts[0].cells, f.parts[0].cells) << "the same name, the same cells";
    }
    // An unknown name is answered with a figure without parts, not with an error.
    EXPECT_TRUE(GenerateFigure("Nobody").parts.empty());
}

TEST(Figures, PaperPeopleAreFlatAndMonstersComeInThreeSizes) {
    for (const FigurePart& p : GenerateFigure("Paper").parts)
        EXPECT_EQ(p.size.y, 1) << p.name;
    // y is the depth from front to back, so one cell of it is a sheet of paper and more is a solid
    // body.
    for (const char* name : {"Soldier", "Imp", "Brute", "Golem"})
        EXPECT_GT(PartOf(GenerateFigure(name), "Torso")->size.y, 1) << name;
    const float imp = WorldHeight(GenerateFigure("Imp"));
    const float soldier = WorldHeight(GenerateFigure("Soldier"));
    const float brute = WorldHeight(GenerateFigure("Brute"));
    const float golem = WorldHeight(GenerateFigure("Golem"));
    EXPECT_LT(imp, soldier);
    EXPECT_LT(soldier, brute);
    // The golem must stand out clearly, not by a cell or two: beside a brute of 2.5 m it has to be
    // taller than 3.5 m.
    EXPECT_LT(brute * 1.4f, golem);
    EXPECT_NEAR(soldier, 1.8f, 0.2f) << "a soldier stands as tall as a person";
}

TEST(Figures, TheBuildWritesEveryPartAndVoxtoolReadsIt) {
    const std::filesystem::path raw = testing_support::AssetsDir() / "raw";
    // With no assets folder the path above would be just "raw", relative to wherever the test
    // runs, so the test stops before looking for files.
    ASSERT_FALSE(testing_support::AssetsDir().empty()) << "RUBBLE_ASSETS must name the generated assets";
    for (const std::string& name : content::FigureNames()) {
        const FigureModel f = GenerateFigure(name);
        for (const FigurePart& p : f.parts) {
            const std::filesystem::path file = raw / "Figures" / name / (p.name + ".vox");
            SCOPED_TRACE(file.string());
            ASSERT_TRUE(std::filesystem::exists(file));
            const engine::VoxReadResult r = engine::ReadVoxFile(file);
            ASSERT_TRUE(r.file) << r.error;
            ASSERT_EQ(r.file->models.size(), 1u);
            EXPECT_EQ(r.file->models[0].Size(), p.size);
            EXPECT_EQ(r.file->models[0].CellCount(), p.cells.size());
            // Colour indices start at 1 and the palette array at 0, so a cell of colour 1 is
            // compared with `palette[0]`.
            EXPECT_EQ(r.file->models[0].ColorOf(p.cells[0]), f.palette[p.cells[0].colorIndex - 1]);
        }
        // The tool runs as a process of its own, so this also covers its command line. Its error
        // output is shown if it exits with anything but 0.
        const testing_support::ChildResult info = testing_support::RunChild(
            {VOXTOOL_PATH, "info", (raw / "Figures" / name / "Torso.vox").string()});
        EXPECT_EQ(info.exitCode, 0) << info.err;
    }
}

}  // namespace
