#pragma once
// "GuideTest": the Burst start guide over a stand-in of the on-foot HUD's buttons (the weapon
// slots, the item box, the erase button), so that anyone can look at the mask, its hole, the hand
// and the tips. The buttons move the guide on as the HUD's do; the end panel's button finishes it.
// The stored Burst flag is set again when the scene opens, so the guide always shows here. With
// --bot the guide moves on by itself every three seconds (real time).

namespace content {

/// Registers the scene under the name "GuideTest".
void RegisterGuideTestScene();

}  // namespace content
