#pragma once
// An automatic player for the arena: it circles the buildings with the camera and carves into them
// at a steady pace, so that a headless run shows destruction. Its choices come from the engine's
// random source, so a run with the same seed carves the same holes.

#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace content {

class CarveTool;

class ArenaBot : public engine::Component {
public:
    float orbitRadius = 75.0f;  ///< metres from the arena's centre
    float orbitHeight = 28.0f;
    float orbitSpeed = 6.0f;      ///< degrees per second
    float carveInterval = 0.12f;  ///< seconds of game time between attempts
    engine::Ref<CarveTool> tool;
    /// Points the bot aims at: the buildings' centres and sizes (world space).
    struct Target {
        engine::Vector3 base;
        engine::Vector3 size;
    };
    std::vector<Target> targets;

    void Update() override;
    int Attempts() const { return attempts; }

private:
    float angle = 200.0f;
    float sinceCarve = 0;
    int attempts = 0;
    size_t next = 0;
};

}  // namespace content
