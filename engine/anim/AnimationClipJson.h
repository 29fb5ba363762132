#pragma once
// Clips from a JSON data file. The format (times in seconds, rotations as Euler angles in degrees
// applied as engine::Euler does):
//
//   { "clips": [
//       { "name": "Walk", "length": 0.8, "loop": true,
//         "tracks": [ { "path": "Torso/ArmL",
//                       "position": [[0, 0, 1, 0], [0.4, 0, 1.1, 0]],     // [time, x, y, z]
//                       "rotation": [[0, 30, 0, 0], [0.4, -30, 0, 0]],    // [time, x°, y°, z°]
//                       "scale":    [[0, 1, 1, 1]] } ],
//         "events": [ { "time": 0.4, "name": "Footstep", "int": 0, "float": 0, "string": "" } ] } ] }
//
// "length", "loop", "tracks", "events" and each channel are optional; an event needs "time" and
// "name". A text that is not such a clip set gives no clips and one error line naming the file; a
// clip with a bad entry is left out with an error line naming the clip and what is wrong, and the
// other clips load.
//
//   auto clips = engine::LoadAnimationClips("Anim/Figure");
//   std::shared_ptr<const engine::AnimationClip> walk = engine::FindClip(clips, "Walk");

#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationClip.h"

namespace engine {

using AnimationClipSet = std::vector<std::shared_ptr<const AnimationClip>>;

/// Clips from JSON `text`; `source` names it in log lines.
AnimationClipSet ParseAnimationClips(std::string_view text, std::string_view source);
/// Clips from the resource `path` (a missing file logs a warning and gives none).
AnimationClipSet LoadAnimationClips(std::string_view path);
/// The clip named `name`, or null.
std::shared_ptr<const AnimationClip> FindClip(const AnimationClipSet& clips, std::string_view name);

}  // namespace engine
