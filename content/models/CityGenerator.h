#pragma once
// The City: its plan (blocks, streets, the river and its bridges, the park) and its buildings, one
// generated voxel model per lot in styles of their own: glass towers, blocks of flats with
// balconies, shops with awnings, a factory with a chimney, a stadium and a stepped landmark tower.
//
//   const CityPlan& city = ShippedCityPlan();
//   for (const CityLot& lot : city.lots)
//       BuildingModel m = GenerateCityBuilding(lot.plan);     // modelgen writes lot.ModelPath()
//
// Plans are in metres on the ground (x east, z north; the scene's axes), buildings in cells of
// kCityCell metres, in the model files' axes (z up, the front at y = 0). A building's front faces
// the scene's +z when it stands unturned, -z when turned by yaw 180.

#include <cstdint>
#include <string>
#include <vector>

#include "content/models/BuildingGenerator.h"

namespace content {

inline constexpr float kCityCell = 0.5f;  ///< metres per cell, as the Arena's buildings

enum class CityStyle : uint8_t { Tower, Flats, Shop, Factory, Stadium, Landmark };
const char* CityStyleName(CityStyle style);

struct CityBuildingPlan {
    CityStyle style = CityStyle::Shop;
    uint64_t seed = 1;
    int width = 24;   ///< cells along x
    int depth = 20;   ///< cells along y (front to back)
    int height = 24;  ///< cells, 20..150
};

/// The size of a building of `style` for `seed` (the generator makes exactly this size).
CityBuildingPlan MakeCityBuildingPlan(CityStyle style, uint64_t seed);
/// The cells of one building. Deterministic for a plan.
BuildingModel GenerateCityBuilding(const CityBuildingPlan& plan);

enum class CityBlockKind : uint8_t { Four, Pair, Park, Landmark, Stadium, Factory };

struct CityBlock {
    CityBlockKind kind = CityBlockKind::Four;
    int column = 0, row = 0;
    float x = 0, z = 0;  ///< centre
    int district = 0;    ///< index into CityPlan::districts
};

struct CityLot {
    CityBuildingPlan plan;
    float x = 0, z = 0;  ///< base centre on the ground
    float yaw = 0;       ///< degrees about +y: 0 faces +z, 180 faces -z
    int district = 0;
    int block = 0;  ///< index into CityPlan::blocks
    int index = 0;  ///< position in CityPlan::lots
    /// "City/Building<index + 1>": the model's resource path.
    std::string ModelPath() const;
};

struct CityPlan {
    static constexpr float kBlockSize = 40;  ///< metres, square
    static constexpr float kStreetWidth = 12;
    static constexpr float kPitch = kBlockSize + kStreetWidth;
    static constexpr int kColumns = 6, kRows = 6;
    /// The river runs east-west between rows 2 and 3; the embankment streets line it.
    static constexpr float kRiverHalfWidth = 8;
    static constexpr float kRiverShift = 8;  ///< rows north of the river move north by this, south ones south
    static constexpr float kBridgeHalfWidth = 6;

    std::vector<std::string> districts;  ///< names, in streaming order
    std::vector<CityBlock> blocks;
    std::vector<CityLot> lots;
    std::vector<float> bridgeX;  ///< centre lines of the bridges across the river
    float halfExtent = 0;        ///< the built city lies within |x|, |z| <= this
};

CityPlan MakeCityPlan(uint64_t seed);
/// The plan the game ships (seed kShippedModelSeed), made once.
const CityPlan& ShippedCityPlan();

/// A footprint's half size on the ground, in metres, for a lot turned by 0 or 180 degrees.
inline float LotHalfWidth(const CityLot& lot) {
    return lot.plan.width * kCityCell * 0.5f;
}
inline float LotHalfDepth(const CityLot& lot) {
    return lot.plan.depth * kCityCell * 0.5f;
}

}  // namespace content
