/*
 * Keeps one record per GameObject in a map, keyed by address. UiNodeOf refills a record in place
 * when the object's component list no longer matches the stored hash, and PruneUiNodes later
 * sweeps out records whose object is gone.
 */
#include "engine/ui/UiNode.h"

#include <unordered_map>

#include "engine/ui/Graphic.h"
#include "engine/ui/Layout.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

std::unordered_map<const GameObject*, UiNode>& Nodes() {
    static std::unordered_map<const GameObject*, UiNode> nodes;
    return nodes;
}

// Starts from the component count and multiplies after each id, so order counts as well as
// membership.
uint64_t Signature(const GameObject& go) {
    uint64_t h = go.AllComponents().size();
    for (const auto& c : go.AllComponents())
        h = (h ^ c->GetInstanceID()) * 0x100000001b3ull;
    return h;
}

}  // namespace

const UiNode& UiNodeOf(GameObject* go) {
    UiNode& n = Nodes()[go];
    const uint64_t sig = Signature(*go);
    // The owner handle catches a new object created at a destroyed one's address.
    if (n.owner.Get() == go && n.signature == sig) return n;
    n = UiNode{};
    n.owner = go;
    n.signature = sig;
    for (const auto& c : go->AllComponents()) {
        Component* comp = c.get();
        if (auto* r = dynamic_cast<RectTransform*>(comp)) n.rect = r;
        if (auto* g = dynamic_cast<Graphic*>(comp); g && !n.graphic.WasSet()) n.graphic = g;
        if (auto* m = dynamic_cast<RectMask*>(comp)) n.mask = m;
        if (auto* group = dynamic_cast<CanvasGroup*>(comp)) n.group = group;
        if (auto* le = dynamic_cast<LayoutElement*>(comp)) n.layoutElement = le;
        if (auto* e = dynamic_cast<ILayoutElement*>(comp)) n.layoutElements.push_back({comp, e});
    }
    return n;
}

void PruneUiNodes(size_t live) {
    auto& nodes = Nodes();
    // With 100 live objects, sweeping starts at 456 entries.
    if (nodes.size() < 2 * live + 256) return;
    std::erase_if(nodes, [](const auto& kv) { return kv.second.owner.Get() != kv.first; });
}

}  // namespace engine::ui
