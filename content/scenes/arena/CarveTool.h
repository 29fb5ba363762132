#pragma once
// The arena's carving tool: a click or a tap carves a sphere out of the voxel object under the
// pointer. The bot and tests call Carve* directly.

#include "engine/core/Math.h"
#include "engine/scene/Component.h"

namespace content {

class CarveTool : public engine::Component {
public:
    float radius = 4.0f;  ///< in cells

    void Update() override;
    /// Carves where the ray from the main camera through `screen` (pixels) hits; true when a voxel
    /// object accepted the request.
    bool CarveAtScreenPoint(const engine::Vector2& screen);
    /// Carves where the ray hits; true when a voxel object accepted the request.
    bool CarveAlongRay(const engine::Vector3& origin, const engine::Vector3& direction);
    int Accepted() const { return accepted; }

private:
    int accepted = 0;
};

}  // namespace content
