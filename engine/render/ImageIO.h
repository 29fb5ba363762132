#pragma once
// PNG files of RGBA8 images (screenshots, render-texture dumps).
//
//   if (!WritePng("shot.png", device->ReadScreen())) { ... }   // logged

#include <filesystem>

#include "engine/render/RenderTypes.h"

namespace engine {

/// Writes `image` as an RGBA PNG; false (and an error line) when the image is empty or the file cannot
/// be written.
bool WritePng(const std::filesystem::path& path, const Image& image);
/// Reads a PNG as RGBA8; an empty image (and a warning) when the file is missing or broken.
Image ReadPng(const std::filesystem::path& path);

}  // namespace engine
