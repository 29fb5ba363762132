#pragma once
// Drawing kit of the model generators: one shared palette, a sparse set of cells drawn in a
// figure's own cell space, and a figure builder that cuts a figure into its named parts (one model
// each) and writes the rig that puts them back together.
//
//   FigureBuilder fig("Player", "Figures", 0.05f);
//   Shape torso;
//   torso.Box({-5, -2, 18}, {5, 2, 29}, kBlue);               // half-open boxes, figure cells
//   fig.AddPart("Torso", "", torso, {0, 0, 18});             // joint at the hips' height
//   ModelSet set = std::move(fig).Finish();
//
// Axes are the model files' own: x right, y from the front (low y) to the back, z up. A figure
// faces towards low y; the rig loader stands it up facing the scene's forward.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "content/models/Rig.h"
#include "engine/core/Math.h"
#include "engine/vox/VoxFile.h"

namespace content {

/// Colour indices of the palette every generated figure shares (ModelPalette()).
enum ModelColour : uint8_t {
    kInk = 1,  // near-black outlines, tyres, gun metal shadows
    kPaper,    // off-white
    kNight,    // dark blue-grey
    kGreen,
    kGreenDark,
    kBlue,
    kBlueDark,
    kOrange,
    kOrangeDark,
    kRed,
    kRedDark,
    kPurple,
    kPurpleDark,
    kGold,
    kGoldDark,
    kCyan,
    kCyanDark,
    kGrey,
    kGreyDark,
    kSkin,
    kSkinDark,
    kMetal,      // light steel
    kMetalDark,  // gun metal
    kWood,
    kWoodDark,
    kGlass,
    kStone,
    kStoneDark,
    kCoreGlow,  // the hot centre of a boss
    kCoreEdge,
    kOlive,
    kOliveDark,
    kWhite,
    kColourCount
};

/// The shared palette (file layout: entry i is colour index i + 1).
const engine::VoxPalette& ModelPalette();

/// A small deterministic generator, so that models depend on their seed alone.
struct ModelRng {
    uint64_t s;
    explicit ModelRng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull) {
        if (s == 0) s = 1;
    }
    uint32_t Next();
    int Range(int lo, int hiExclusive);
    float Unit();  ///< 0 .. 1
};

/// Cells of one part in figure space (any integer coordinates); colour 0 clears. Boxes are
/// half-open [min, max); round shapes take a cell when its centre lies inside.
class Shape {
public:
    void Set(int x, int y, int z, uint8_t colour);
    uint8_t At(int x, int y, int z) const;
    void Box(engine::Vector3Int min, engine::Vector3Int max, uint8_t colour);
    /// Recolours the cells that are already there inside the box.
    void Paint(engine::Vector3Int min, engine::Vector3Int max, uint8_t colour);
    /// An ellipsoid with its centre and radii in cells.
    void Ellipsoid(engine::Vector3 centre, engine::Vector3 radii, uint8_t colour);
    /// A round bar along `axis` (0 x, 1 y, 2 z) from `from` to `to` (half-open cell range);
    /// `centre` gives the bar's middle in the other two axes (the axis' own value is ignored).
    void Cylinder(int axis, engine::Vector3 centre, float radius, int from, int to, uint8_t colour);
    /// A tube: the cylinder minus an inner one.
    void Tube(int axis, engine::Vector3 centre, float outer, float inner, int from, int to, uint8_t colour);
    /// Every cell of `other`, moved by `offset`.
    void Add(const Shape& other, engine::Vector3Int offset = {0, 0, 0});
    /// The same cells mirrored across the plane x = `axisTwice` / 2.
    Shape MirroredX(int axisTwice) const;

    size_t CellCount() const { return cells.size(); }
    bool Empty() const { return cells.empty(); }
    /// Cells as (position, colour), sorted by z, then y, then x.
    std::vector<std::pair<engine::Vector3Int, uint8_t>> Sorted() const;

private:
    std::unordered_map<uint64_t, uint8_t> cells;
};

/// One part's model, cut to the tight box of its cells.
struct PartModel {
    engine::Vector3Int size{0, 0, 0};
    std::vector<engine::VoxCell> cells;  ///< positions inside the model
    engine::Vector3Int origin{0, 0, 0};  ///< figure-space position of the model's cell (0, 0, 0)
};

/// A figure: its rig and one model per part (models[i] belongs to rig.parts[i]).
struct ModelSet {
    Rig rig;
    std::vector<PartModel> models;
};

/// Cuts a figure into parts. Joints are figure-space points (in cells; fractions allowed); a
/// part's joint is where its parent holds it and where animation turns it.
class FigureBuilder {
public:
    /// `group` is the folder of the models below the raw-file folder ("Figures", "Weapons", ...).
    FigureBuilder(std::string name, std::string group, float cellSize);
    /// Adds a part; `parent` is an earlier part's name or empty for the figure's root. An empty
    /// shape or a side beyond the file format's 256 cells is a generator fault: logged, left out.
    void AddPart(const std::string& name, const std::string& parent, const Shape& shape,
                 engine::Vector3 joint, std::string role = {});
    /// Where the figure's own origin lies in figure space (default 0, 0, 0).
    void SetOrigin(engine::Vector3 origin) { this->origin = origin; }
    /// Marks two parts as meant to overlap (a hand around a grip).
    void AllowOverlap(const std::string& a, const std::string& b);
    ModelSet Finish() &&;

private:
    ModelSet set;
    std::string group;
    engine::Vector3 origin{0, 0, 0};
    std::vector<engine::Vector3> joints;  ///< figure-space joints, by part
};

}  // namespace content
