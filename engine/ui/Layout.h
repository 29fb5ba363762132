#pragma once
// Automatic layout: groups that place their children in a row, a column or a grid, fitters that
// size an element to its content, and the rebuild that runs them.
//
//   auto* list = content->AddComponent<VerticalLayoutGroup>();
//   list->spacing = 8;  list->padding = {10, 10, 10, 10};
//   list->childControlHeight = false;                 // children keep their own heights
//   auto* fit = content->AddComponent<ContentSizeFitter>();
//   fit->verticalFit = FitMode::PreferredSize;        // content grows with its rows
//   ...add rows...
//   LayoutRebuilder::ForceRebuildLayoutImmediate(*content->GetComponent<RectTransform>());
//
// Every frame each canvas rebuilds the layouts under it whose inputs changed (children added,
// removed, shown or hidden, their preferred sizes or the group's own size); ForceRebuildLayoutImmediate
// does it at once for code that measures the result in the same frame. A rebuild computes sizes
// bottom-up and places top-down, widths before heights (a text's height depends on its width).

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

/// The sizes an element asks of a layout. Values below zero mean "no opinion".
struct LayoutSizes {
    float minWidth = -1, preferredWidth = -1, flexibleWidth = -1;
    float minHeight = -1, preferredHeight = -1, flexibleHeight = -1;
};

/// Implemented by components that know how big they want to be (texts, images, groups, overrides).
class ILayoutElement {
public:
    /// Called bottom-up before widths are read, then again before heights are read.
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual LayoutSizes GetLayoutSizes() = 0;
    /// Higher wins where several elements on one object have an opinion.
    virtual int layoutPriority() const { return 0; }

protected:
    ~ILayoutElement() = default;
};

/// Overrides the sizes of the element on its object (priority 1).
class LayoutElement : public Component, public ILayoutElement {
public:
    LayoutSizes sizes;
    /// True: layout groups leave this element alone.
    bool ignoreLayout = false;
    LayoutSizes GetLayoutSizes() override { return sizes; }
    int layoutPriority() const override { return 1; }
};

/// The combined sizes of an object: each value from the highest-priority element with an opinion;
/// an object without opinion reports its current size as preferred, 0 as minimum, 0 as flexible.
LayoutSizes GetLayoutProperties(RectTransform& rect);

struct Padding {
    float left = 0, right = 0, top = 0, bottom = 0;
};

/// The base of the groups: a component that places its active children (those without an
/// ignoreLayout LayoutElement) and reports the size they need.
class LayoutGroup : public Component, public ILayoutElement {
public:
    Padding padding;
    Alignment childAlignment = Alignment::UpperLeft;

    LayoutSizes GetLayoutSizes() override { return computed; }
    /// Places the children along x, then along y.
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
    /// The next frame rebuilds this group even if nothing it watches changed.
    void SetDirty() { dirty = true; }

    RectTransform* rectTransform();
    /// The children this group places, in sibling order.
    std::vector<RectTransform*> RectChildren();
    /// True when the children, their sizes or this group's size changed since the last rebuild.
    bool NeedsRebuild();
    void MarkRebuilt();

    void OnEnable() override;
    void OnDisable() override;

protected:
    LayoutSizes computed;

private:
    uint64_t Signature();
    uint64_t lastSignature = 0;
    bool dirty = true;
};

/// A row (horizontal) or a column (vertical) of children.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    /// True: the group sets its children's sizes from their layout sizes on that axis.
    bool childControlWidth = true;
    bool childControlHeight = true;
    /// True: children share out the spare room (as if each were flexible).
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;

    void CalculateLayoutInputHorizontal() override { CalcAlong(0, vertical); }
    void CalculateLayoutInputVertical() override { CalcAlong(1, vertical); }
    void SetLayoutHorizontal() override { SetAlong(0, vertical); }
    void SetLayoutVertical() override { SetAlong(1, vertical); }

protected:
    explicit HorizontalOrVerticalLayoutGroup(bool isVertical) : vertical(isVertical) {}

private:
    void CalcAlong(int axis, bool isVertical);
    void SetAlong(int axis, bool isVertical);
    void SetMainAxis(int axis);
    void SetCrossAxis(int axis);
    bool vertical;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
};

/// Children in equal cells, filled row by row from the top-left.
class GridLayoutGroup : public LayoutGroup {
public:
    enum class Constraint : uint8_t { Flexible, FixedColumnCount, FixedRowCount };
    Vector2 cellSize{100, 100};
    Vector2 spacing{0, 0};
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;

private:
    int Columns(float width, int count) const;
};

enum class FitMode : uint8_t { Unconstrained, MinSize, PreferredSize };

/// Sizes its own element to what the element's content asks for (a group's or a text's sizes).
class ContentSizeFitter : public Component {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;
    void SetLayoutHorizontal();
    void SetLayoutVertical();
    void OnEnable() override;
    void OnDisable() override;
};

class LayoutRebuilder {
public:
    /// Recomputes and places every layout in `root`'s subtree now.
    static void ForceRebuildLayoutImmediate(RectTransform& root);
    /// Rebuilds the layouts under `root` whose inputs changed (canvases call this each frame).
    static void RebuildDirtyUnder(RectTransform& root);
    /// The next rebuild under `root`'s canvas also covers `rect` (texts call this when their
    /// content changes).
    static void MarkLayoutForRebuild(RectTransform& rect);
};

}  // namespace engine::ui
