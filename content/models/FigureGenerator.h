#pragma once
// Voxel figures for the sandbox's units, built of rigid parts that the figure rig animates: a flat
// paper person, three monsters of different sizes and a soldier.
//
//   for (const std::string& name : FigureNames()) {
//       FigureModel f = GenerateFigure(name);
//       for (const FigurePart& p : f.parts) {   // "Torso", "Head", "ArmL", "ArmR", "LegL", "LegR"
//           engine::VoxWriter w; w.SetPalette(f.palette); w.AddModel(p.size, p.cells);
//           w.WriteFile(dir / name / (p.name + ".vox"));       // the model file "Figures/<name>/<part>.vox"
//       }
//   }
//
// Every figure has the same six parts as the shared figure rig (content/anim), with the rig's joint
// layout scaled by the figure's `scale`: a part's joint lies `joint` cells from its parent's joint
// (from the figure's origin on the ground for the torso and the legs), in the engine's axes (x
// right, y up). Cells are `cellSize` world units; the rig's layout at scale 1 is 20 cells per unit.
//
// Cells are in the file's axes, z up, the figure facing the front (y = 0). A part hangs from its
// joint: `pivot` is the joint's place in the part's own cells (the top centre of an arm or a leg,
// the bottom centre of the torso or the head), so a part object at its joint shows its model offset
// by -pivot x cellSize (file z becoming up). Deterministic: the same name gives the same cells.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/vox/VoxFile.h"

namespace content {

struct FigurePart {
    std::string name;                ///< "Torso", "Head", "ArmL", "ArmR", "LegL", "LegR"
    std::string parent;              ///< "Torso" for the head and the arms, empty for the torso and the legs
    engine::Vector3 joint{0, 0, 0};  ///< from the parent's joint, in cells, engine axes (y up)
    engine::Vector3 pivot{0, 0, 0};  ///< the joint in the part's cells, file axes (z up)
    engine::Vector3Int size{0, 0, 0};
    std::vector<engine::VoxCell> cells;
};

struct FigureModel {
    std::string name;
    float scale = 1;         ///< the figure's size against the rig's layout
    float cellSize = 0.05f;  ///< world units per cell: 0.05 x scale
    engine::VoxPalette palette{};
    std::vector<FigurePart> parts;  ///< in the order of the names above
};

/// Palette entries of the clothes every figure wears (FigureModel::palette[index - 1]), for pictures
/// that tell units of one figure apart by their clothes; a figure uses no entry above kFigureLastColour.
inline constexpr uint8_t kFigureShirt = 2, kFigureTrousers = 3, kFigureAccent = 6, kFigureLastColour = 9;

/// "Paper", "Soldier", "Imp", "Brute", "Golem".
std::vector<std::string> FigureNames();
/// The figure called `name`; an unknown name gives a figure with no parts.
FigureModel GenerateFigure(std::string_view name);

}  // namespace content
