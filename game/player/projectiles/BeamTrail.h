#pragma once
// The beam of a laser shot: a line from where the bullet started (at most `length` m behind it) to
// where it is, drawn while it flies.

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace engine {
class LineRenderer;
}

namespace game {

class BulletBase;

class BeamTrail final : public engine::Component {
public:
    float length = 12;
    engine::Ref<engine::LineRenderer> line;
    engine::Ref<BulletBase> bullet;

    void Awake() override;
    void LateUpdate() override;
};

}  // namespace game
