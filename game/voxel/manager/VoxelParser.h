#pragma once
// One throw-away parse of a `.vox` model: finds the file (raw-file archive, raw-file folder or an
// application resource below "Voxels/"), decodes it and builds a grid from one of its models.
//
//   game::VoxelParser parser("Buildings/house1", 0, false);   // "Buildings/house1.vox", model 0
//   std::optional<game::VoxelData> grid = parser.ParseToVoxelData();
//   auto res = game::VoxelParser::ForResource(false, "Tank", 1);  // resource "Voxels/Tank", model 1
//   grid = res.ResourceToVoxelData();
//
// Every failure is logged and gives nothing; the file's bytes are read once and not kept.

#include "engine/vox/VoxFile.h"
#include "game/voxel/data/VoxelData.h"

#include <optional>
#include <string>

namespace game {

class VoxelParser {
public:
    std::string name;         ///< resource name (resource loads)
    std::string path;         ///< file path inside the raw-file folder, ".vox" included (file loads)
    int index = 0;            ///< model index
    bool editorMode = false;  ///< design-time: read the raw-file folder directly, not through the archive

    /// A file load: stores `modelPath` + ".vox".
    VoxelParser(const std::string& modelPath, int modelIndex, bool editorMode);
    /// A resource load of "Voxels/" + `resourceName`. (A named function rather than a second
    /// constructor: with a literal 0 as index the two constructors could not be told apart.)
    static VoxelParser ForResource(bool editorMode, const std::string& resourceName, int modelIndex);

    /// The file (through the archive, or the folder in editor mode), its model at `index`, a grid.
    std::optional<VoxelData> ParseToVoxelData() const;
    /// The resource "Voxels/" + `name`, its model at `index`, a grid.
    std::optional<VoxelData> ResourceToVoxelData() const;

    /// Decodes the bytes of the resource "Voxels/" + `name` (a warning when it is missing).
    std::optional<engine::VoxFile> ReadVoxUsingResources() const;
    /// Makes the archive reader ready through the voxel manager (nothing without one), then decodes
    /// `path` from it; "The file <path> does not exist!" when the archive does not hold it.
    std::optional<engine::VoxFile> ReadVoxUsingArchive() const;
    /// Decodes `path` from the plain raw-file folder; "Invalid Path, file does not exist" when it is
    /// not there (or would lie outside the folder).
    std::optional<engine::VoxFile> ReadVoxUsingIO() const;
    /// The model at `index`; nothing without a file, or with an error when `index` is out of range.
    std::optional<engine::VoxModel> GetModelFromVoxFile(const std::optional<engine::VoxFile>& file) const;

private:
    VoxelParser() = default;
    std::optional<VoxelData> ToGrid(const std::optional<engine::VoxFile>& file) const;
};

}  // namespace game
