#pragma once
// The City tutorial in a City scene: its widgets over the game canvas (the mask, the copied
// control and its frame, the typed bubble, the objective banner, the unlock pop-up, the position
// arrow, the invasion and introduction panels), the guide points in the street, the sequencer with
// the steps of "Guide/CityGuide", and the world it spawns its enemies in.
//
//   CityGuidePlaces places = CityGuidePlacesNear(world.square, world.holderSpots);
//   BuildCityGuide(set, places);     // after the HUD and item box views, before set.Finish()

#include <vector>

#include "engine/core/Math.h"

namespace game {
class GuideManager;
}

namespace content {

struct GameScene;

/// Where the tutorial leads the player and where its enemies come from.
struct CityGuidePlaces {
    engine::Vector3 group2Target, group2Enemy;
    engine::Vector3 group3Target, group3Enemy1, group3Enemy2, group3Enemy3;
};

/// Places along the streets from `start`: the second group's point a short walk away, the third's
/// further on, each with its enemies a little beyond. `spots` are walkable street points.
CityGuidePlaces CityGuidePlacesNear(const engine::Vector3& start, const std::vector<engine::Vector3>& spots);

/// Builds the tutorial into `set` (its canvas must still be inactive). With every group stored as
/// done, the sequencer only logs that all is done when the scene starts.
game::GuideManager* BuildCityGuide(GameScene& set, const CityGuidePlaces& places);

/// True when every group of the tutorial is stored as done (the tutorial then only says so).
bool CityGuideDone();

}  // namespace content
