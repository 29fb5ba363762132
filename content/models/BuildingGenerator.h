#pragma once
// Voxel buildings for the game's scenes, made from a seed: storeys of walls with window holes,
// floor slabs, a door, a roof with a parapet, and a few colours per building.
//
//   BuildingPlan plan = RandomBuildingPlan(7);
//   BuildingModel b = GenerateBuilding(plan);
//   engine::VoxWriter w; w.SetPalette(b.palette); w.AddModel(b.size, b.cells); w.WriteFile(path);
//
// Axes are the file format's: z is up, y runs from the front (y = 0) to the back. Scenes stand a
// building upright by rotating its object (-90 degrees about x), never by swapping the grid's axes.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/vox/VoxFile.h"

namespace content {

struct BuildingPlan {
    int width = 24;        ///< cells along x
    int depth = 20;        ///< cells along y (front to back)
    int storeys = 8;       ///< number of floors
    int storeyHeight = 6;  ///< cells per floor, slab included
    int windowWidth = 2;
    int windowHeight = 3;
    int windowSpacing = 4;  ///< distance between window starts along a wall
    bool parapet = true;
    uint64_t seed = 1;
};

struct BuildingModel {
    engine::Vector3Int size{0, 0, 0};
    std::vector<engine::VoxCell> cells;
    engine::VoxPalette palette{};
};

/// A plan whose size stays inside the file format's 256 cells per side and 40..120 cells of height.
BuildingPlan RandomBuildingPlan(uint64_t seed);
/// The cells of one building. Deterministic for a plan.
BuildingModel GenerateBuilding(const BuildingPlan& plan);

}  // namespace content
