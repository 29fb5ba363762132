#pragma once
// The guide's darkening: a graphic that covers its rectangle except for a rectangular hole over one
// control. Taps on the dark frame stop here; taps inside the hole reach the control beneath.
//
//   auto* mask = maskObject->AddComponent<GuideMask>();   // stretched over the whole canvas
//   mask->SetColor({0, 0, 0, 0.6f});
//   mask->SetTarget(weaponButtonRect);                    // the hole follows that rectangle
//
// The hole is looked at every frame, but the mesh is rebuilt only when it moved. Without a target
// the mask draws (and blocks) its whole rectangle.

#include "engine/core/Math.h"
#include "engine/scene/Object.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace game {

class GuideMask final : public engine::ui::Graphic, public engine::ui::IRaycastFilter {
public:
    /// Highlights `rect` (null: no hole) and refreshes at once.
    void SetTarget(engine::ui::RectTransform* rect);
    /// Stores the hole's bounds (the mask's own space) and marks the mesh dirty, unless both points
    /// are where they were.
    void _SetTarget(engine::Vector3 min, engine::Vector3 max);
    /// When a refresh is due: the hole from the target's bounds in the mask's rectangle.
    void _RefreshView();

    /// Accepts a tap (the mask takes it) outside the target; with no target, everywhere.
    bool IsRaycastLocationValid(engine::Vector2 screen) override;

    /// The mesh exactly as the canvas gets it (tests and tools).
    void FillMesh(engine::ui::VertexHelper& vh) { OnPopulateMesh(vh); }

    engine::ui::RectTransform* target() const { return _target.Get(); }
    engine::Vector3 targetMin() const { return _targetMin; }
    engine::Vector3 targetMax() const { return _targetMax; }

    void Awake() override;
    /// The target may move (a layout, a tween): the hole is checked every frame.
    void Update() override;

protected:
    void OnPopulateMesh(engine::ui::VertexHelper& vh) override;

private:
    engine::Ref<engine::ui::RectTransform> _target;
    engine::Vector3 _targetMin{0, 0, 0}, _targetMax{0, 0, 0};
    bool _canRefresh = false;
    engine::Ref<engine::ui::RectTransform> _cacheTrans;
};

}  // namespace game
