#include "content/scenes/arena/ArenaBot.h"

#include <cmath>

#include "content/scenes/arena/CarveTool.h"
#include "engine/core/Random.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace content {

void ArenaBot::Update() {
    const float dt = engine::Time::deltaTime();
    angle += orbitSpeed * dt;
    const float rad = glm::radians(angle);
    const engine::Vector3 eye{std::sin(rad) * orbitRadius, orbitHeight, std::cos(rad) * orbitRadius};
    transform()->SetPosition(eye);
    transform()->LookAt(engine::Vector3{0, orbitHeight * 0.45f, 0});

    CarveTool* carve = tool.Get();
    if (!carve || targets.empty()) return;
    sinceCarve += dt;
    if (sinceCarve < carveInterval) return;
    sinceCarve = 0;
    // Aim at a random point of the next building, mostly its upper half, where holes undercut floors.
    const Target& t = targets[next++ % targets.size()];
    const engine::Vector3 aim = t.base + engine::Vector3{engine::Random::Range(-0.45f, 0.45f) * t.size.x,
                                                         engine::Random::Range(0.15f, 0.9f) * t.size.y,
                                                         engine::Random::Range(-0.45f, 0.45f) * t.size.z};
    ++attempts;
    carve->radius = engine::Random::Range(3.0f, 6.0f);
    carve->CarveAlongRay(eye, engine::Normalized(aim - eye));
}

}  // namespace content
