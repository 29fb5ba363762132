#pragma once
// "GardenWar": a walled garden for the ten-against-ten faction battle. Two join pads by the gate
// (blue for the allies, red for the enemies) light the HUD's join buttons; joining opens the
// battle's selection panel (four slots filled from the item box); the sides line up at their ten
// faction points across the lawn and fight to 50 points. With the launch's bot option a GardenBot
// joins the allies and fights until the battle ends.

namespace content {

/// Registers the scene under the name "GardenWar" (and the unit templates it spawns).
void RegisterGardenScene();

}  // namespace content
