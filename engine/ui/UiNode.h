#pragma once
// Inside the interface module: what the interface needs of each object (its rect transform, graphic,
// mask, canvas group and layout elements), found once per object instead of with casts over its
// components every frame - casts across the program's libraries compare type names, which made an
// unchanged frame cost as much as a changed one. An entry is checked against a hash of the object's
// component ids, so an added or a removed component makes it look again.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"

namespace engine::ui {

class RectTransform;
class Graphic;
class RectMask;
class CanvasGroup;
class ILayoutElement;
class LayoutElement;

struct UiNode {
    Ref<GameObject> owner;
    uint64_t signature = 0;
    Ref<RectTransform> rect;
    Ref<Graphic> graphic;
    Ref<RectMask> mask;
    Ref<CanvasGroup> group;
    Ref<LayoutElement> layoutElement;
    std::vector<std::pair<Ref<Component>, ILayoutElement*>> layoutElements;
};

/// The entry of `go`, brought up to date. Entries never move: a reference stays valid until
/// PruneUiNodes, and an entry changes only when its own object is looked up after its components
/// changed.
const UiNode& UiNodeOf(GameObject* go);
/// Drops entries of destroyed objects once they outnumber `live` (called once per frame).
void PruneUiNodes(size_t live);

}  // namespace engine::ui
