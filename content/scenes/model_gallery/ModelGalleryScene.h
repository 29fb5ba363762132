#pragma once
// "ModelGallery": every generated figure on the Arena's ground under the sun, for looking at them.
// The player's body and every weapon stand on a table, the vehicles in a row behind, the four
// bosses at the back; some first-person view models are set up before cameras of their own.
//
// The camera visits one station after another, kGalleryStationFrames frames each, so a headless
// run picks what its screenshot shows by its frame count:
//   rubble --headless --scene ModelGallery --frames 25 --screenshot all.png   (the meshes are built
//   over the first frames: take a station near its end)
//   station 0 overview, 1 the player and the weapons, 2 the cars, 3 the tanks and the jet, 4 the
//   helicopter, 5 the bosses, then the view models of GalleryViewModels() in order.

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace content {

inline constexpr int kGalleryStationFrames = 30;

/// The weapons whose view models the gallery shows, in station order (from station 6): all of them.
const std::vector<std::string>& GalleryViewModels();

/// Moves the main camera from station to station by frame count.
class GalleryTour : public engine::Component {
public:
    struct Station {
        engine::Vector3 position;
        engine::Vector3 target;
        float fieldOfView = 60.0f;
        float nearClip = 0.3f;  ///< close for the view models, which sit a hand's length away
    };
    std::vector<Station> stations;

    void Update() override;
    /// The station shown at frame `frame` (the last one stays).
    size_t StationAt(uint64_t frame) const;
};

/// Registers the scene under the name "ModelGallery".
void RegisterModelGalleryScene();

}  // namespace content
