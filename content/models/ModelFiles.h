#pragma once
// Writes a generated figure into the assets folder: each part's model as
// `raw/<model>.vox` (the shared palette, one model per file) and the rig as `Rigs/<name>.json`.
//
//   if (!WriteModelSet(GeneratePlayerBody(1), assetsDir)) return 1;   // the reason is logged

#include <cstdint>
#include <filesystem>
#include <vector>

#include "content/models/ModelKit.h"

namespace content {

/// The bytes of one part's model file.
std::vector<uint8_t> PartModelFile(const PartModel& model);
/// Writes every model and the rig; false (logged) when any file cannot be written.
bool WriteModelSet(const ModelSet& set, const std::filesystem::path& assetsDir);

}  // namespace content
