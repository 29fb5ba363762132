#pragma once
// A streamed building's model source: the model file of one lot, read and decoded on a worker job
// while the buildings before it wake, and handed to the building's voxel object in the frame the
// streaming gives it, after the building has been switched on. The grid is the one the plain file
// source (VoxFileDataProvider) would build from the same file: the same cells, so the same mesh
// and collider.
//
//   auto* source = building->AddComponent<content::StreamedVoxFile>();
//   source->modelPath = lot.ModelPath();
//   source->paced = true;                    // a CityDynamicLoad area lists the building
//
// Without `paced` (or outside the streaming) it loads on its first frame like the plain source,
// reading the file there and then. A file that is missing or broken is logged; the building then
// has no grid and stays empty (its voxel object reports the missing grid), the game goes on.

#include <memory>
#include <optional>
#include <string>

#include "engine/jobs/JobHandle.h"
#include "game/modes/city/IStreamedBuilding.h"
#include "game/voxel/data/VoxelData.h"
#include "game/voxel/sources/VoxDataProvider.h"

namespace content {

class StreamedVoxFile final : public game::VoxDataProvider, public game::IStreamedBuilding {
public:
    std::string modelPath;  ///< path inside the raw-file folder, without ".vox"
    int modelIndex = 0;     ///< which model of the file
    /// The streaming hands the grid over (Wake); the first frame does not.
    bool paced = false;

    void Load(bool editorMode) override;
    void Prepare() override;
    void Wake() override;
    void OnDestroy() override;

    /// Whether a worker read has been started and not yet handed over.
    bool Prepared() const { return reading.IsValid(); }
    /// Whether the grid has been handed to the voxel object.
    bool HandedOver() const { return handedOver; }

private:
    /// The grid of the file: the worker's when one was started, else read here.
    std::optional<game::VoxelData> TakeGrid();
    void HandOver();

    engine::JobHandle reading;
    std::shared_ptr<std::optional<game::VoxelData>> read;  ///< written by the job, read after it
    bool started = false;     ///< Load has run (the object has had its first frame)
    bool woken = false;       ///< the streaming has given the building its frame
    bool handedOver = false;  ///< the grid of this load went to the voxel object
};

}  // namespace content
