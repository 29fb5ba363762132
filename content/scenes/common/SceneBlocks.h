#pragma once
// The plain pieces the small mode scenes are laid out of: a flat-coloured material, a scaled block
// (solid or only drawn) and the sun with the scenes' distance fog.
//
//   auto hedge = Flat({0.2f, 0.4f, 0.2f});
//   Block("Hedge", engine::PrimitiveType::Cube, {0, 1, 30}, {60, 2, 1}, hedge, /*solid=*/true);
//   BuildSun({55, -35, 0});

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/components/MeshRenderer.h"

namespace engine {
class GameObject;
}

namespace content {

std::shared_ptr<engine::Material> Flat(engine::Color c);

/// A primitive of `size` at `at` in `material`; a solid block collides as a box, a drawn one does not.
engine::GameObject* Block(const std::string& name, engine::PrimitiveType type, const engine::Vector3& at,
                          const engine::Vector3& size, const std::shared_ptr<engine::Material>& material,
                          bool solid);

/// The sun at `euler` degrees, with fog from 120 m to 380 m.
void BuildSun(const engine::Vector3& euler);

}  // namespace content
