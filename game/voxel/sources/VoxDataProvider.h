#pragma once
// Model sources: components that hand a voxel object on the same scene object its grid. Each loads
// on its object's first frame; Load or ResetVoxelObject load again (every load hands over a fresh
// grid, and the object releases the one it held).
//
//   go->AddComponent<game::VoxelObjBase>()->QuickSetup(game::VoxelManager::Instance());
//   auto* source = go->AddComponent<game::VoxFileDataProvider>();
//   source->modelPath = "Buildings/house1";      // raw-file folder, no ".vox"
//   // first frame: the model is parsed (once per run, through the manager's cache) and assigned
//
//   go->AddComponent<game::VoxCubeDataProvider>()->cubeSize = 8;   // a solid grey 8^3 cube

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/scene/Routine.h"
#include "game/voxel/objects/VoxelObjBase.h"

#include <string>

namespace game {

/// Base of every model source.
class VoxDataProvider : public engine::Component {
public:
    /// The voxel object on the same scene object; looked up again at every Load and Clear.
    engine::Ref<VoxelObjBase> targetObj;

    /// First frame: look up the voxel object, then Load(false).
    void Start() override;

    /// Base part, called first by every override: looks up `targetObj` (a warning when there is
    /// none) and, in editor mode, clears it.
    virtual void Load(bool editorMode);
    /// Clears the voxel object (mesh, collider, grid).
    virtual void Clear();
    /// Clear, then Load(false).
    virtual void ResetVoxelObject();

protected:
    /// The voxel object looked up by the last Load or Clear, or null.
    VoxelObjBase* Target() const { return targetObj.Get(); }
    void FindTarget();
};

/// A model of a `.vox` file in the raw-file folder.
class VoxFileDataProvider : public VoxDataProvider {
public:
    std::string modelPath;        ///< path inside the raw-file folder, without ".vox"
    int modelIndex = 0;           ///< which model of the file
    bool useModelCaching = true;  ///< load through the voxel manager's model cache

    void Load(bool editorMode) override;
    /// Alternative loader (nothing in the game starts it): fetches the file's bytes from the raw-file
    /// location, answering on a later frame as a download would, and assigns the model. Logs
    /// "Error reading vox file" when there are no usable bytes.
    engine::Routine LoadFileUsingWebRequest();
};

/// A model of a `.vox` file stored as an application resource below "Voxels/".
class VoxelObject : public VoxDataProvider {
public:
    std::string modelName;  ///< resource name below "Voxels/"
    int modelIndex = 0;

    void Load(bool editorMode) override;
};

/// A solid cube of one colour.
class VoxCubeDataProvider : public VoxDataProvider {
public:
    int cubeSize = 30;  ///< cells along each side, 1 .. 256
    engine::Color cubeColor{0.5f, 0.5f, 0.5f, 1.0f};

    void Load(bool editorMode) override;
};

}  // namespace game
