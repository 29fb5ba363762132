#pragma once
// "WheelTest": a plain car on the wheel model driving circles on the arena's ground, sliding into a
// handbrake drift every few seconds and gripping again, followed by the free-look camera rig, so that
// anyone can look at how the wheels and the rig behave (and take a headless screenshot of it).

namespace content {

/// Registers the scene under the name "WheelTest".
void RegisterWheelTestScene();

}  // namespace content
