/*
 * Sizes and places UI rectangles in rows, columns and grids, and fits a rectangle to its content.
 * Groups and fitters register in two static lists while enabled. RebuildDirtyUnder compares their
 * signatures, hashes of the sizes they depend on, with those stored after the last layout, and on
 * the first difference calls ForceRebuildLayoutImmediate. That finishes the horizontal axis before
 * the vertical, on each axis computing sizes from the leaves up and then placing from the root
 * down. Rows and columns place their children from the totals left in `computed`, so computing
 * must come first.
 */
#include "engine/ui/Layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/UiNode.h"

namespace engine::ui {
namespace {

// Enabled groups and fitters, so that the per-frame check visits them and nothing else.
std::vector<Ref<LayoutGroup>>& Controllers() {
    static std::vector<Ref<LayoutGroup>> all;
    return all;
}

void Hash(uint64_t& h, uint64_t v) {
    // The running value feeds back into each step, so order counts: swapping two children changes
    // the signature.
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}
void HashF(uint64_t& h, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    Hash(h, bits);
}

float Get(const LayoutSizes& s, int axis, int which) {
    if (axis == 0) return which == 0 ? s.minWidth : which == 1 ? s.preferredWidth : s.flexibleWidth;
    return which == 0 ? s.minHeight : which == 1 ? s.preferredHeight : s.flexibleHeight;
}

// min, preferred (never below min), flexible of one child along an axis.
struct AxisSizes {
    float min, preferred, flexible;
};
AxisSizes Along(RectTransform& child, int axis) {
    const LayoutSizes s = GetLayoutProperties(child);
    const float mn = std::max(0.0f, Get(s, axis, 0));
    // A preferred size below the minimum is raised to it: min 50 and preferred 30 give 50 and 50.
    const float pr = std::max(mn, Get(s, axis, 1));
    return {mn, pr, std::max(0.0f, Get(s, axis, 2))};
}

// Alignment as fractions: x 0 left .. 1 right, y 0 top .. 1 bottom (layouts place from the top).
float AlignFraction(Alignment a, int axis) {
    const int i = int(a);
    // Relies on Alignment listing rows of three from the top left: value 5 is column 2, row 1,
    // giving x = 1 and y = 0.5.
    return axis == 0 ? float(i % 3) * 0.5f : float(i / 3) * 0.5f;
}

// Places `child` along `axis` at `pos` from the parent's left (or top) edge with length `size`.
void Place(RectTransform& child, int axis, float pos, float size) {
    child.SetInsetAndSizeFromParentEdge(axis == 0 ? Edge::Left : Edge::Top, pos, size);
}

void CollectSubtree(Transform* t, std::vector<RectTransform*>& out) {
    // An inactive object drops its whole subtree. Parents are added before their children, the
    // order the rebuild's two passes rely on.
    if (!t->gameObject()->activeInHierarchy()) return;
    if (auto* r = t->gameObject()->GetComponent<RectTransform>()) out.push_back(r);
    for (int i = 0; i < t->childCount(); ++i)
        CollectSubtree(t->GetChild(i), out);
}

// Covers the values a fitter can apply, plus the rectangle's present size, so a resize from
// outside is noticed as well.
uint64_t FitterSignature(ContentSizeFitter& f) {
    uint64_t h = 1469598103934665603ull;
    auto* rt = f.gameObject()->GetComponent<RectTransform>();
    if (!rt) return h;
    const LayoutSizes s = GetLayoutProperties(*rt);
    HashF(h, s.minWidth);
    HashF(h, s.preferredWidth);
    HashF(h, s.minHeight);
    HashF(h, s.preferredHeight);
    const Rect r = rt->rect();
    HashF(h, r.width);
    HashF(h, r.height);
    return h;
}

struct FitterState {
    Ref<ContentSizeFitter> fitter;
    // Zero until the first rebuild, so a newly enabled fitter shows up as changed.
    uint64_t signature = 0;
};
std::vector<FitterState>& FitterStates() {
    static std::vector<FitterState> states;
    return states;
}

}  // namespace

// Merges the enabled layout elements of one object. Each of the six values is chosen on its own:
// if priority 1 gives just a minimum width of 40 and priority 0 a preferred width of 120, both are
// kept.
LayoutSizes GetLayoutProperties(RectTransform& rect) {
    LayoutSizes out;
    // -1000 marks a value no element has given; elements with a lower priority are never
    // considered.
    int prio[6] = {-1000, -1000, -1000, -1000, -1000, -1000};
    for (const auto& [ref, e] : UiNodeOf(rect.gameObject()).layoutElements) {
        Component* c = ref.Get();
        if (!c || !c->enabled()) continue;
        const LayoutSizes s = e->GetLayoutSizes();
        const float v[6] = {s.minWidth,  s.preferredWidth,  s.flexibleWidth,
                            s.minHeight, s.preferredHeight, s.flexibleHeight};
        float* o[6] = {&out.minWidth,  &out.preferredWidth,  &out.flexibleWidth,
                       &out.minHeight, &out.preferredHeight, &out.flexibleHeight};
        const int p = e->layoutPriority();
        for (int i = 0; i < 6; ++i)
            if (v[i] >= 0 && p >= prio[i]) {
                // Same priority: the larger value wins (two elements that both need room get it).
                if (p == prio[i] && v[i] <= *o[i]) continue;
                *o[i] = v[i];
                prio[i] = p;
            }
    }
    const Rect r = rect.rect();
    if (out.minWidth < 0) out.minWidth = 0;
    if (out.minHeight < 0) out.minHeight = 0;
    // Without a preferred width, a given minimum stands in (min 80 gives 80); if neither was
    // given, the rectangle's current width is used, so a plain rectangle keeps its size.
    if (out.preferredWidth < 0) out.preferredWidth = prio[0] > -1000 ? out.minWidth : r.width;
    if (out.preferredHeight < 0) out.preferredHeight = prio[3] > -1000 ? out.minHeight : r.height;
    if (out.flexibleWidth < 0) out.flexibleWidth = 0;
    if (out.flexibleHeight < 0) out.flexibleHeight = 0;
    return out;
}

// ---- LayoutGroup ----

RectTransform* LayoutGroup::rectTransform() {
    RectTransform* r = gameObject()->GetComponent<RectTransform>();
    return r ? r : gameObject()->AddComponent<RectTransform>();
}

// The children a layout works on, in sibling order. Computing and placing both start from this
// list, so a filter added here applies to both.
std::vector<RectTransform*> LayoutGroup::RectChildren() {
    std::vector<RectTransform*> out;
    Transform* t = transform();
    for (int i = 0; i < t->childCount(); ++i) {
        GameObject* go = t->GetChild(i)->gameObject();
        if (!go->activeInHierarchy()) continue;
        const UiNode& node = UiNodeOf(go);
        RectTransform* r = node.rect.Get();
        if (!r) continue;
        if (LayoutElement* le = node.layoutElement.Get(); le && le->enabled() && le->ignoreLayout) continue;
        out.push_back(r);
    }
    return out;
}

// Instance ids are included so that swapping a child for another of the same size is noticed.
// Padding, spacing and alignment are not, so changing those needs the dirty flag.
uint64_t LayoutGroup::Signature() {
    uint64_t h = 1469598103934665603ull;
    RectTransform* self = rectTransform();
    const Rect r = self->rect();
    HashF(h, r.width);
    HashF(h, r.height);
    for (RectTransform* c : RectChildren()) {
        Hash(h, c->GetInstanceID());
        const LayoutSizes s = GetLayoutProperties(*c);
        for (float v : {s.minWidth, s.preferredWidth, s.flexibleWidth, s.minHeight, s.preferredHeight,
                        s.flexibleHeight})
            HashF(h, v);
    }
    return h;
}

bool LayoutGroup::NeedsRebuild() {
    return dirty || Signature() != lastSignature;
}

void LayoutGroup::MarkRebuilt() {
    dirty = false;
    // Taken after the layout, because the layout itself may change the sizes hashed; an earlier
    // signature would differ at the next check and cause another rebuild.
    lastSignature = Signature();
}

void LayoutGroup::OnEnable() {
    Controllers().push_back(this);
    dirty = true;
}

void LayoutGroup::OnDisable() {
    std::erase_if(Controllers(), [this](const Ref<LayoutGroup>& g) { return g.Get() == this || !g.Get(); });
}

// ---- rows and columns ----

void HorizontalOrVerticalLayoutGroup::CalcAlong(int axis, bool isVertical) {
    const bool main = (axis == 1) == isVertical;  // the axis the children line up along
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    float mn = 0, pr = 0, fl = 0;
    const auto children = RectChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        AxisSizes s = Along(*children[i], axis);
        if (!control) {
            const Rect r = children[i]->rect();
            // A child the group does not size counts with its current size, as minimum and
            // preferred alike.
            s.min = s.preferred = axis == 0 ? r.width : r.height;
        }
        // SetMainAxis applies the same floor of 1 per child; the two must agree, or the shares
        // would not add up to the spare room.
        if (expand) s.flexible = std::max(s.flexible, 1.0f);
        if (main) {
            // Three children of 50 with spacing 10 and padding 20 need 50 + 60 + 60 + 20 = 190.
            // Across the line, the largest child decides.
            const float gap = i > 0 ? spacing : 0;
            mn += s.min + gap;
            pr += s.preferred + gap;
            fl += s.flexible;
        } else {
            mn = std::max(mn, s.min);
            pr = std::max(pr, s.preferred);
            fl = std::max(fl, s.flexible);
        }
    }
    if (axis == 0) {
        computed.minWidth = mn + pad;
        computed.preferredWidth = pr + pad;
        computed.flexibleWidth = fl;
    } else {
        computed.minHeight = mn + pad;
        computed.preferredHeight = pr + pad;
        computed.flexibleHeight = fl;
    }
}

void HorizontalOrVerticalLayoutGroup::SetAlong(int axis, bool isVertical) {
    if ((axis == 1) == isVertical)
        SetMainAxis(axis);
    else
        SetCrossAxis(axis);
}

// Across the line: each child fills the room (or its preferred size), placed by the alignment.
void HorizontalOrVerticalLayoutGroup::SetCrossAxis(int axis) {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const Rect own = rectTransform()->rect();
    const float startPad = axis == 0 ? padding.left : padding.top;
    const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    const float avail = (axis == 0 ? own.width : own.height) - pad;
    const float align = AlignFraction(childAlignment, axis);
    for (RectTransform* c : RectChildren()) {
        const AxisSizes s = Along(*c, axis);
        float size;
        if (control) {
            // With 100 available, min 20 and preferred 60, the child gets 60, or 100 when it
            // expands. With 15 available it gets 20: the minimum wins and the child overflows.
            size = std::max(s.min, expand || s.flexible > 0 ? avail : std::min(avail, s.preferred));
        } else {
            const Rect r = c->rect();
            size = axis == 0 ? r.width : r.height;
        }
        Place(*c, axis, startPad + (avail - size) * align, size);
    }
}

// Along the line: shrink from preferred towards min when short of room, share spare room by
// flexibility when there is more.
void HorizontalOrVerticalLayoutGroup::SetMainAxis(int axis) {
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const Rect own = rectTransform()->rect();
    const float pad = axis == 0 ? padding.left + padding.right : padding.top + padding.bottom;
    const float avail = (axis == 0 ? own.width : own.height) - pad;
    // Read from the last CalcAlong on this axis, which therefore has to run first. Padding is
    // taken off because `avail` excludes it; the totals still contain the spacing.
    const float mnTotal = axis == 0 ? computed.minWidth - pad : computed.minHeight - pad;
    const float prTotal = axis == 0 ? computed.preferredWidth - pad : computed.preferredHeight - pad;
    const float flTotal = axis == 0 ? computed.flexibleWidth : computed.flexibleHeight;
    float minToPref = 0, extraPerFlex = 0;
    if (control) {
        // 0 means minimum size, 1 preferred. With minimum 100, preferred 200 and 150 available it
        // is 0.5, so each child gets half its own range.
        if (avail < prTotal && prTotal > mnTotal)
            minToPref = std::clamp((avail - mnTotal) / (prTotal - mnTotal), 0.0f, 1.0f);
        else if (avail >= prTotal)
            minToPref = 1;
        // 300 available against 200 preferred with a total flexibility of 4 gives 25 per unit.
        if (avail > prTotal && flTotal > 0) extraPerFlex = (avail - prTotal) / flTotal;
    }
    const auto children = RectChildren();
    float used = 0;
    std::vector<float> sizes;
    for (RectTransform* c : children) {
        float size;
        if (control) {
            AxisSizes s = Along(*c, axis);
            if (expand) s.flexible = std::max(s.flexible, 1.0f);
            size = s.min + (s.preferred - s.min) * minToPref + s.flexible * extraPerFlex;
        } else {
            const Rect r = c->rect();
            size = axis == 0 ? r.width : r.height;
        }
        sizes.push_back(size);
        used += size;
    }
    // The empty case is separate because size() - 1 would wrap round on an unsigned zero.
    used += children.empty() ? 0 : spacing * float(children.size() - 1);
    float pos = axis == 0 ? padding.left : padding.top;
    // Children that do not fill the line sit where the alignment says (and spread out when they are
    // not controlled but asked to expand).
    float gap = spacing;
    // Three children of 60 with spacing 10 use 200; in 300 the gap grows by 100 / 2 to 60. When
    // nothing is left over, the line starts at the padding and may run past the end.
    if (!control && expand && children.size() > 1 && used < avail)
        gap += (avail - used) / float(children.size() - 1);
    else if (used < avail)
        pos += (avail - used) * AlignFraction(childAlignment, axis);
    for (size_t i = 0; i < children.size(); ++i) {
        Place(*children[i], axis, pos, sizes[i]);
        pos += sizes[i] + gap;
    }
}

// ---- grid ----

int GridLayoutGroup::Columns(float width, int count) const {
    if (constraint == Constraint::FixedColumnCount) return std::max(1, constraintCount);
    if (constraint == Constraint::FixedRowCount) {
        const int rows = std::max(1, constraintCount);
        // Rounds up: 7 children in 3 rows need (7 + 2) / 3 = 3 columns.
        return std::max(1, (count + rows - 1) / rows);
    }
    const float inner = width - padding.left - padding.right;
    // n columns have n - 1 gaps, so one spacing is added before dividing: (320 + 10) / (100 + 10)
    // = 3. The 0.001 keeps an exact fit from rounding down to 2.
    return std::max(1, int(std::floor((inner + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
}

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    const int n = int(RectChildren().size());
    int cols = 1;
    // The width is not settled yet, so a flexible grid prefers a near square shape: 7 children
    // give ceil(2.65) = 3 columns. Its minimum is a single column. The 0 passed as the width is
    // not read with a fixed row count.
    if (constraint == Constraint::FixedColumnCount)
        cols = std::max(1, constraintCount);
    else if (constraint == Constraint::FixedRowCount)
        cols = Columns(0, n);
    else
        cols = std::max(1, int(std::ceil(std::sqrt(float(std::max(n, 1))))));
    const float pad = padding.left + padding.right;
    computed.minWidth = pad + cellSize.x * float(constraint == Constraint::Flexible ? 1 : cols) +
                        spacing.x * float(constraint == Constraint::Flexible ? 0 : cols - 1);
    computed.preferredWidth = pad + cellSize.x * float(cols) + spacing.x * float(cols - 1);
    computed.flexibleWidth = 0;
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int n = int(RectChildren().size());
    // Needs the final width, which the horizontal pass has set by now; a flexible grid's column
    // count, and so its height, depends on it. An empty grid still counts one row.
    const int cols = Columns(rectTransform()->rect().width, n);
    const int rows = std::max(1, (n + cols - 1) / cols);
    const float h = padding.top + padding.bottom + cellSize.y * float(rows) + spacing.y * float(rows - 1);
    computed.minHeight = h;
    computed.preferredHeight = h;
    computed.flexibleHeight = 0;
}

void GridLayoutGroup::SetLayoutHorizontal() {
    const auto children = RectChildren();
    const Rect own = rectTransform()->rect();
    // Capped at the number of children so that a short row is aligned by the width it fills: with
    // room for 5 columns and 2 children, the block is 2 cells wide.
    const int cols = std::min(Columns(own.width, int(children.size())), std::max(1, int(children.size())));
    const float used = cellSize.x * float(cols) + spacing.x * float(cols - 1);
    const float start =
        padding.left + (own.width - padding.left - padding.right - used) * AlignFraction(childAlignment, 0);
    for (size_t i = 0; i < children.size(); ++i)
        Place(*children[i], 0, start + float(int(i) % cols) * (cellSize.x + spacing.x), cellSize.x);
}

void GridLayoutGroup::SetLayoutVertical() {
    const auto children = RectChildren();
    const Rect own = rectTransform()->rect();
    const int cols = Columns(own.width, int(children.size()));
    const int rows = std::max(1, (int(children.size()) + cols - 1) / cols);
    const float used = cellSize.y * float(rows) + spacing.y * float(rows - 1);
    const float start =
        padding.top + (own.height - padding.top - padding.bottom - used) * AlignFraction(childAlignment, 1);
    for (size_t i = 0; i < children.size(); ++i)
        Place(*children[i], 1, start + float(int(i) / cols) * (cellSize.y + spacing.y), cellSize.y);
}

// ---- fitter ----

void ContentSizeFitter::SetLayoutHorizontal() {
    if (horizontalFit == FitMode::Unconstrained) return;
    auto* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    const LayoutSizes s = GetLayoutProperties(*rt);
    rt->SetSizeWithCurrentAnchors(Axis::Horizontal,
                                  horizontalFit == FitMode::MinSize ? s.minWidth : s.preferredWidth);
}

void ContentSizeFitter::SetLayoutVertical() {
    if (verticalFit == FitMode::Unconstrained) return;
    auto* rt = gameObject()->GetComponent<RectTransform>();
    if (!rt) return;
    const LayoutSizes s = GetLayoutProperties(*rt);
    rt->SetSizeWithCurrentAnchors(Axis::Vertical,
                                  verticalFit == FitMode::MinSize ? s.minHeight : s.preferredHeight);
}

void ContentSizeFitter::OnEnable() {
    FitterStates().push_back({this, 0});
}

void ContentSizeFitter::OnDisable() {
    std::erase_if(FitterStates(),
                  [this](const FitterState& s) { return s.fitter.Get() == this || !s.fitter; });
}

// ---- rebuilder ----

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& root) {
    std::vector<RectTransform*> nodes;
    CollectSubtree(root.transform(), nodes);
    // The horizontal axis is finished first because heights may depend on final widths, as in
    // GridLayoutGroup.
    for (int axis = 0; axis < 2; ++axis) {
        // Sizes bottom-up: children come after their parents in `nodes`.
        for (size_t i = nodes.size(); i-- > 0;)
            for (const auto& c : nodes[i]->gameObject()->AllComponents()) {
                auto* e = dynamic_cast<ILayoutElement*>(c.get());
                if (!e || !c->enabled()) continue;
                if (axis == 0)
                    e->CalculateLayoutInputHorizontal();
                else
                    e->CalculateLayoutInputVertical();
            }
        // Places top-down: an element sizes itself before it places its children.
        for (RectTransform* n : nodes) {
            // Fitters have a loop of their own ahead of the groups, so the order of the components
            // on an object does not matter: a group places its children in the fitted size.
            for (const auto& c : n->gameObject()->AllComponents())
                if (auto* f = dynamic_cast<ContentSizeFitter*>(c.get()); f && f->enabled())
                    axis == 0 ? f->SetLayoutHorizontal() : f->SetLayoutVertical();
            for (const auto& c : n->gameObject()->AllComponents())
                if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && g->enabled())
                    axis == 0 ? g->SetLayoutHorizontal() : g->SetLayoutVertical();
        }
    }
    // Signatures are taken once both axes are placed, since a child's final size can enter its
    // parent's signature.
    for (RectTransform* n : nodes)
        for (const auto& c : n->gameObject()->AllComponents())
            if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && g->enabled()) g->MarkRebuilt();
    for (FitterState& s : FitterStates())
        if (ContentSizeFitter* f = s.fitter.Get(); f && f->transform()->IsChildOf(root.transform()))
            s.signature = FitterSignature(*f);
}

void LayoutRebuilder::RebuildDirtyUnder(RectTransform& root) {
    bool any = false;
    for (const Ref<LayoutGroup>& r : Controllers()) {
        LayoutGroup* g = r.Get();
        if (!g || !g->isActiveAndEnabled() || !g->transform()->IsChildOf(root.transform())) continue;
        if (g->NeedsRebuild()) {
            any = true;
            break;
        }
    }
    // One difference is enough for a full rebuild, so fitters are hashed just when no group asked
    // for one.
    if (!any)
        for (FitterState& s : FitterStates()) {
            ContentSizeFitter* f = s.fitter.Get();
            if (!f || !f->isActiveAndEnabled() || !f->transform()->IsChildOf(root.transform())) continue;
            if (FitterSignature(*f) != s.signature) {
                any = true;
                break;
            }
        }
    // One changed layout rebuilds the canvas's layouts: a child's new size may move its parents.
    if (any) ForceRebuildLayoutImmediate(root);
}

// Marks groups on the object itself and up through its ancestors. Nothing moves here; the flag is
// picked up by the next RebuildDirtyUnder that covers an active group.
void LayoutRebuilder::MarkLayoutForRebuild(RectTransform& rect) {
    for (Transform* t = rect.transform(); t; t = t->parent())
        for (const auto& c : t->gameObject()->AllComponents())
            if (auto* g = dynamic_cast<LayoutGroup*>(c.get())) g->SetDirty();
}

}  // namespace engine::ui
