#pragma once
// Item pictures rendered from voxel models offscreen: a three-quarter view from above and in front,
// lit by the sun, with the style's ink outline around the silhouette, so catalogue cells show the
// thing itself. Needs a GL device; the generator leaves these pictures out (with a warning) where
// no offscreen GL context can be made, and the atlas then draws their stand-in.
//
//   auto device = engine::CreateOffscreenRenderDevice({256, 256});
//   if (device) for (SpriteImage& s : spritegen::BuildingIcons(*device)) pictures.push_back(std::move(s));
//   CatalogueIcons(*device, catalogueJsonText, &warnings);   // every weapon and vehicle cell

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

/// "item_Building1" ... : the generated buildings, as the game's model files name them.
std::vector<SpriteImage> BuildingIcons(engine::RenderDevice& device);

/// A whole figure's parts put back together as one model (each part at its figure-space origin),
/// cut to the box of its cells; empty when the figure is larger than a model file can hold.
content::PartModel MergedFigure(const content::ModelSet& set);

/// The generated figure that pictures the catalogue's weapon or vehicle `key` ("Ak", "Jeep"), at
/// the shipped seed; an empty set (no parts) for a key without one.
content::ModelSet CatalogueFigure(std::string_view key);

/// The colour index that repaints the figure's most common colour in `key`'s picture, or 0.
uint8_t CataloguePaint(std::string_view key);

/// The item pictures of every weapon and vehicle the catalogue (the text of
/// SandboxItemDataContainer.json) lists, under the sprite names its cells show. A key without a
/// figure, or a catalogue that cannot be read, adds a line to `warnings` and no picture.
std::vector<SpriteImage> CatalogueIcons(engine::RenderDevice& device, std::string_view catalogueJson,
                                        std::vector<std::string>* warnings);

}  // namespace spritegen
