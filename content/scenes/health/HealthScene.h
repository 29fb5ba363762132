#pragma once
// The start-up splash "health": the run's persistent services, the health notice, then the main menu.

namespace content {
void RegisterHealthScene();
}
