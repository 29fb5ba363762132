#pragma once
// "Monkey": the money cage stands on a stone platform at the far end of a yard, behind a ring of
// carvable voxel walls and guarded by monsters; a rocket launcher and a laser gun wait on holders
// by the start. Breaking the cage frees the monkey, pays 50 diamonds and opens the end panel. With
// the launch's bot option a MonkeyBot fights its way to the cage and breaks it.

namespace content {

/// Registers the scene under the name "Monkey".
void RegisterMonkeyScene();

}  // namespace content
