#pragma once
// Item pictures rendered from voxel models: a three-quarter view from above and in front, lit by
// the sun, with the style's ink outline around the silhouette, so catalogue cells show the thing
// itself. Two renderers draw the same picture: the GL device offscreen, and a small software
// rasteriser of the same orthographic view and light for machines without offscreen GL, so no
// item picture is ever left to the atlas's stand-in.
//
//   auto device = engine::CreateOffscreenRenderDevice({512, 512});
//   const IconRenderer draw = device ? GlIconRenderer(*device) : SoftwareIconRenderer();
//   for (SpriteImage& s : spritegen::BuildingIcons(draw)) pictures.push_back(std::move(s));
//   CatalogueIcons(draw, catalogueJsonText, &warnings);   // every unit, weapon and vehicle cell

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/models/ModelKit.h"
#include "content/sprites/Packer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderDevice.h"
#include "engine/vox/VoxFile.h"

namespace spritegen {

/// The visible faces of a model's cells (a face between two cells is left out), in the model's own
/// axes (z up), centred on the origin, one cell per unit, coloured from the palette.
engine::MeshData VoxelFaces(engine::Vector3Int size, std::span<const engine::VoxCell> cells,
                            const engine::VoxPalette& palette);

/// A `pixels`-square picture of the model named `name`, rendered on `device` (whose frame must be
/// square and at least twice `pixels`: the picture is rendered large and filtered down).
SpriteImage RenderVoxelIcon(engine::RenderDevice& device, std::string name, engine::Vector3Int size,
                            std::span<const engine::VoxCell> cells, const engine::VoxPalette& palette,
                            int pixels);

/// The same picture as RenderVoxelIcon drawn without GL: the faces rasterised in the same
/// orthographic view under the same sun and ambient light, at four times `pixels` and filtered down.
SpriteImage DrawVoxelIcon(std::string name, engine::Vector3Int size, std::span<const engine::VoxCell> cells,
                          const engine::VoxPalette& palette, int pixels);

/// Draws one item picture: the arguments of RenderVoxelIcon after the device.
using IconRenderer = std::function<SpriteImage(std::string name, engine::Vector3Int size,
                                               std::span<const engine::VoxCell> cells,
                                               const engine::VoxPalette& palette, int pixels)>;
/// RenderVoxelIcon on `device` (which must outlive the renderer).
IconRenderer GlIconRenderer(engine::RenderDevice& device);
/// DrawVoxelIcon.
IconRenderer SoftwareIconRenderer();

/// "item_Building1" ... : the generated buildings, as the game's model files name them.
std::vector<SpriteImage> BuildingIcons(const IconRenderer& draw);

/// A whole figure's parts put back together as one model (each part at its figure-space origin),
/// cut to the box of its cells; empty when the figure is larger than a model file can hold.
content::PartModel MergedFigure(const content::ModelSet& set);

/// The generated figure that pictures the catalogue's weapon or vehicle `key` ("Ak", "Jeep"), at
/// the shipped seed; an empty set (no parts) for a key without one.
content::ModelSet CatalogueFigure(std::string_view key);

/// The colour index that repaints the figure's most common colour in `key`'s picture, or 0.
uint8_t CataloguePaint(std::string_view key);

/// A unit's picture model: the generated figure the catalogue's paper person, monster or soldier
/// `key` ("PaperGirl", "EnemyImp", "AlliesSniper") stands on, its parts put together as they stand
/// in the rig with what the unit holds in its right hand, in that key's colours (units that share
/// a figure differ in their clothes), and the palette of those colours. No cells for an unknown key.
struct UnitPicture {
    content::PartModel model;
    engine::VoxPalette palette{};
};
UnitPicture UnitFigure(std::string_view key);

/// The item pictures of every paper person, monster, soldier, weapon and vehicle the catalogue (the
/// text of SandboxItemDataContainer.json) lists, under the sprite names its cells show. A key
/// without a figure, or a catalogue that cannot be read, adds a line to `warnings` and no picture.
std::vector<SpriteImage> CatalogueIcons(const IconRenderer& draw, std::string_view catalogueJson,
                                        std::vector<std::string>* warnings);

}  // namespace spritegen
