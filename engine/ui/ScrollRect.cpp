/*
 * Scrolls a content element inside a view by changing its anchoredPosition, driven by a drag, by
 * leftover velocity or by a normalized position. Measuring happens in the view's own space:
 * ContentInView maps the content there, and Overshoot and normalizedPosition compare the two
 * boxes. OnBeginDrag records the start, OnDrag places the content relative to it and estimates
 * vel, and once OnEndDrag has released the pointer LateUpdate glides or springs back with that
 * same vel. MoveContentTo holds locked axes, clamps and raises onValueChanged; OnDrag applies the
 * elastic lag after it.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"

namespace engine::ui {
namespace {

// A critically damped spring towards 0 that settles in about `time` seconds (the standard smooth
// damp), advancing `value` and `speed` by dt.
float SmoothDamp(float value, float& speed, float time, float dt) {
    // Keeps omega finite when the time is 0.
    time = std::max(0.0001f, time);
    const float omega = 2.0f / time;
    const float x = omega * dt;
    // Approximates exp(-x) and stays between 0 and 1 for long frames, so a large dt does not make
    // the spring blow up. Example: value 100 at rest, time 0.1 and dt 0.02 give x = 0.4, e of
    // about 0.67, a new value of about 93.8 and a speed of about -536.
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const float temp = (speed + omega * value) * dt;
    speed = (speed - omega * temp) * e;
    return (value + temp) * e;
}

}  // namespace

RectTransform* ScrollRect::View() {
    if (RectTransform* v = viewport.Get()) return v;
    return gameObject()->GetComponent<RectTransform>();
}

// Two opposite corners are enough while the content is not turned relative to the view; the min
// and fabs keep the size positive if an axis is mirrored.
Rect ScrollRect::ContentInView() {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return {};
    Vector3 corners[4];
    c->GetWorldCorners(corners);
    Vector2 a, b;
    v->ScreenToLocal({corners[0].x, corners[0].y}, a);
    v->ScreenToLocal({corners[2].x, corners[2].y}, b);
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

// Returns the signed distance by which the content has left its resting range, so subtracting it
// from the position puts the content back on the edge. For a view from -100 to 100 and content 500
// wide, a left edge at -80 gives 20 and one at -420 gives -20.
Vector2 ScrollRect::Overshoot() {
    RectTransform* v = View();
    if (!v || !content.Get()) return {0, 0};
    const Rect view = v->rect();
    const Rect c = ContentInView();
    Vector2 out{0, 0};
    for (int a = 0; a < 2; ++a) {
        const float vMin = a == 0 ? view.x : view.y, vSize = a == 0 ? view.width : view.height;
        const float cMin = a == 0 ? c.x : c.y, cSize = a == 0 ? c.width : c.height;
        // Content smaller than the view rests against the view's top (or left) edge.
        if (cSize <= vSize) {
            const float rest = a == 0 ? vMin : vMin + vSize - cSize;
            out[a] = cMin - rest;
            continue;
        }
        if (cMin > vMin)
            out[a] = cMin - vMin;  // pulled past the start
        else if (cMin + cSize < vMin + vSize)
            out[a] = cMin + cSize - vMin - vSize;  // past the end
    }
    return out;
}

// 0 means the left or bottom edges meet, 1 the right or top edges. Content 500 high in a view of
// 200 has a range of 300, so a bottom edge 75 below the view's gives 0.25. Without room to scroll
// the result is 0.
Vector2 ScrollRect::normalizedPosition() {
    RectTransform* v = View();
    if (!v || !content.Get()) return {0, 0};
    const Rect view = v->rect();
    const Rect c = ContentInView();
    Vector2 n{0, 0};
    for (int a = 0; a < 2; ++a) {
        const float range = (a == 0 ? c.width - view.width : c.height - view.height);
        const float offset = a == 0 ? view.x - c.x : view.y - c.y;
        n[a] = range > 0 ? offset / range : 0;
    }
    return n;
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    if (!v || !c) return;
    const Rect view = v->rect();
    const Rect box = ContentInView();
    Vector2 ap = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
        const float range = (a == 0 ? box.width - view.width : box.height - view.height);
        if (range <= 0) continue;
        const float want = (a == 0 ? view.x : view.y) - p[a] * range;  // content min edge
        // Shifts by the difference between the wanted and the current edge, which works for
        // whatever anchors and pivot the content has.
        ap[a] += want - (a == 0 ? box.x : box.y);
    }
    MoveContentTo(ap);
    // Stops a glide that would otherwise carry the content away from the position just set.
    vel = {0, 0};
}

void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, normalizedPosition().y});
}

void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({normalizedPosition().x, y});
}

// An unchanged position returns without raising the event. Clamping moves the content first,
// because Overshoot measures it where it stands, and then takes the excess back, so listeners get
// the clamped position.
void ScrollRect::MoveContentTo(Vector2 ap) {
    RectTransform* c = content.Get();
    if (!c) return;
    const Vector2 old = c->anchoredPosition();
    if (!horizontal) ap.x = old.x;
    if (!vertical) ap.y = old.y;
    if (ap == old) return;
    c->SetAnchoredPosition(ap);
    if (movementType == MovementType::Clamped) {
        const Vector2 over = Overshoot();
        if (over != Vector2{0, 0}) c->SetAnchoredPosition(c->anchoredPosition() - over);
    }
    onValueChanged.Invoke(normalizedPosition());
}

// Shrinks an overshoot so that it approaches the view's size without reaching it, keeping its
// sign: 100 past the edge of a 200 view becomes about 43.
float ScrollRect::RubberBand(float over, float viewSize) const {
    if (viewSize <= 0) return 0;
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    vel = {0, 0};  // a finger on a gliding list stops it, on a row or between rows
}

void ScrollRect::OnBeginDrag(PointerEventData& e) {
    RectTransform* v = View();
    // A second pointer cannot take over a drag that is under way.
    if (!v || !content.Get() || isDragging) return;
    isDragging = true;
    dragPointer = e.pointerId;
    vel = {0, 0};
    // Measures from the press, so the distance covered before the drag was recognized is included.
    v->ScreenToLocal(e.pressPosition, pointerStartLocal);
    contentStart = content.Get()->anchoredPosition();
}

void ScrollRect::OnDrag(PointerEventData& e) {
    RectTransform* v = View();
    RectTransform* c = content.Get();
    if (!isDragging || e.pointerId != dragPointer || !v || !c) return;
    Vector2 local;
    if (!v->ScreenToLocal(e.position, local)) return;
    // The content follows the finger (in the content's parent units, which the view shares when
    // the content sits in it).
    const Vector2 target = contentStart + (local - pointerStartLocal);
    // Read before the move so that the velocity covers the whole step, lag included.
    const Vector2 before = c->anchoredPosition();
    MoveContentTo(target);
    if (movementType == MovementType::Elastic) {
        // Past an edge the content lags behind the finger more the further it goes.
        const Vector2 over = Overshoot();
        const Rect view = v->rect();
        Vector2 ap = c->anchoredPosition();
        for (int a = 0; a < 2; ++a)
            if (over[a] != 0)
                ap[a] = ap[a] - over[a] + RubberBand(over[a], a == 0 ? view.width : view.height);
        if (ap != c->anchoredPosition()) c->SetAnchoredPosition(ap);
    }
    const float dt = Time::unscaledDeltaTime();
    if (dt > 0) {
        // Half of the old estimate remains: a steady 400 units per second reads 200 after the
        // first move and 300 after the second.
        const Vector2 now = (c->anchoredPosition() - before) / dt;
        vel = vel * 0.5f + now * 0.5f;  // smoothed over the last few moves, as a finger jitters
    }
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
    if (e.pointerId != dragPointer) return;
    isDragging = false;
    dragPointer = -1;
    // With inertia the velocity is left for LateUpdate to use.
    if (!inertia) vel = {0, 0};
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c || isDragging) return;
    const float dt = Time::unscaledDeltaTime();
    if (dt <= 0) return;
    const Vector2 over = Overshoot();
    Vector2 ap = c->anchoredPosition();
    bool moved = false;
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) {
            // Dropped so that a locked axis has no stored speed to release if it is unlocked
            // later.
            vel[a] = 0;
            continue;
        }
        if (movementType == MovementType::Elastic && over[a] != 0) {
            // Spring back to the edge.
            float speed = vel[a];
            // Starts from the current velocity, so a fling can carry further past the edge before
            // it turns back.
            const float left = SmoothDamp(over[a], speed, elasticity, dt);
            vel[a] = speed;
            ap[a] += left - over[a];
            if (std::fabs(left) < 0.5f) {
                // Within half a unit the rest is removed at once: an overshoot of 20 with 0.4 left
                // moves by -19.6 and then -0.4, exactly onto the edge.
                ap[a] -= left;
                vel[a] = 0;
            }
            moved = true;
        } else if (inertia && vel[a] != 0) {
            // The power makes the slowdown independent of the frame rate: at a rate of 0.25, half
            // a second halves the speed, in one step or in many. Below 1 unit per second the glide
            // ends.
            vel[a] *= std::pow(decelerationRate, dt);
            if (std::fabs(vel[a]) < 1) vel[a] = 0;
            ap[a] += vel[a] * dt;
            moved = true;
        } else {
            vel[a] = 0;
        }
    }
    // Both axes move in one call, so a frame raises onValueChanged at most once from here.
    if (moved) MoveContentTo(ap);
}

}  // namespace engine::ui
