// Pointer events driven into a widget tree headless: what each finger reaches and in what order.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Selectable.h"
#include "tests/engine/ui/UiFixture.h"

namespace uitest {
namespace {

// Writes every event it receives into a shared log as "<object>:<event>".
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler,
                 public IDropHandler,
                 public IPointerCancelHandler {
public:
    // Rec points this at the fixture's vector. Add dereferences it without a check, so a Recorder
    // attached any other way needs it set before its first event.
    std::vector<std::string>* log = nullptr;
    std::vector<int> fingers;                     // pointer ids seen on down
    std::function<void(std::string_view)> after;  // runs after each event is logged
    // The entry is pushed before the hook runs, so whatever the hook sets off is logged after the
    // event that caused it: stopping the event system on "down" gives "A:down" and then
    // "A:cancel".
    void Add(const char* what) {
        log->push_back(gameObject()->name() + ":" + what);
        if (after) after(what);
    }
    void OnPointerDown(PointerEventData& e) override {
        fingers.push_back(e.pointerId);
        Add("down");
    }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }
    void OnBeginDrag(PointerEventData&) override { Add("begindrag"); }
    void OnDrag(PointerEventData&) override { Add("drag"); }
    void OnEndDrag(PointerEventData&) override { Add("enddrag"); }
    void OnDrop(PointerEventData&) override { Add("drop"); }
    void OnPointerCancel(PointerEventData&) override { Add("cancel"); }
};

// Accepts taps only inside a rectangle of screen pixels.
class RectFilter : public Component, public IRaycastFilter {
public:
    Rect allowed;
    // Half-open on both axes: the left and bottom edges belong to the rectangle, the right and top
    // edges do not. With {500, 300, 100, 50}, the point (500, 300) passes, while x = 600 or y =
    // 350 is refused.
    bool IsRaycastLocationValid(Vector2 p) override {
        return p.x >= allowed.x && p.y >= allowed.y && p.x < allowed.x + allowed.width &&
               p.y < allowed.y + allowed.height;
    }
};

class Events : public UiFixture {
protected:
    // The recorders share one log, so a test can compare the order of events between widgets and
    // not just within one. The returned pointer is for tests that read the finger ids or set the
    // hook.
    Recorder* Rec(Graphic* g) {
        auto* r = g->gameObject()->AddComponent<Recorder>();
        r->log = &log;
        return r;
    }
    // There is no move between press and release, so a tap cannot start a drag. Finger 0 keeps
    // hovering after it lifts, which is why the tap logs end without an exit; fingers 3 and 4 in
    // the tests below do get one.
    void Tap(Vector2 at, int finger = 0) {
        events->PointerDown(finger, at);
        events->PointerUp(finger, at);
    }
    std::vector<std::string> log;
};

TEST_F(Events, AClickReachesTheTopMostRaycastTarget) {
    Image* back = Panel("Back", {100, 100}, {300, 300});
    Image* front = Panel("Front", {150, 150}, {100, 100});
    Image* decoration = Panel("Decoration", {150, 150}, {100, 100});
    decoration->raycastTarget = false;  // drawn on top but lets taps through
    Rec(back);
    Rec(front);
    // The point lies inside all three panels. Decoration is the last sibling but is no raycast
    // target, so Front is the next candidate down.
    Tap({200, 200});
    EXPECT_EQ(log, (std::vector<std::string>{"Front:enter", "Front:down", "Front:up", "Front:click"}));
    log.clear();
    Tap({350, 350});  // only the back panel is there
    // The mouse stays over what it clicked: moving to the other panel exits one and enters the other.
    EXPECT_EQ(log,
              (std::vector<std::string>{"Front:exit", "Back:enter", "Back:down", "Back:up", "Back:click"}));

    // Sibling order decides: bring the back panel to the front.
    back->transform()->SetAsLastSibling();
    log.clear();
    // Back is still hovered from the tap at (350, 350), so no enter is logged this time.
    Tap({200, 200});
    EXPECT_EQ(log, (std::vector<std::string>{"Back:down", "Back:up", "Back:click"}));

    // A higher sorting order wins over anything on a lower canvas.
    GameObject* top = GameObject::Create("TopCanvas");
    top->AddComponent<Canvas>()->sortingOrder = 5;
    Image* popup = Panel("Popup", {0, 0}, {1280, 720}, top);
    Rec(popup);
    log.clear();
    Tap({200, 200});
    EXPECT_EQ(
        log, (std::vector<std::string>{"Back:exit", "Popup:enter", "Popup:down", "Popup:up", "Popup:click"}));
}

TEST_F(Events, EventsBubbleToTheFirstParentThatHandlesThem) {
    Image* card = Panel("Card", {100, 100}, {300, 300});
    Image* icon = Panel("Icon", {150, 150}, {50, 50}, card->gameObject());
    Rec(card);
    // Icon spans 150 to 200 on both axes, so it is the graphic that gets hit; Card receives these
    // events only through the walk up from its child.
    Tap({160, 160});
    // The icon has no handler: the card takes the press and the click. Enter goes to both objects the
    // pointer is over, but only the card listens.
    EXPECT_EQ(log, (std::vector<std::string>{"Card:enter", "Card:down", "Card:up", "Card:click"}));
    (void)icon;
}

TEST_F(Events, AFilterPassesTapsOnlyInsideItsRect) {
    Image* under = Panel("Under", {0, 0}, {1280, 720});
    Image* guide = Panel("Guide", {0, 0}, {1280, 720});
    Rec(under);
    Rec(guide);
    // Guide covers the same screen as Under and lies above it. Without the filter it would take
    // each of these taps; where the filter refuses, the search goes on to Under.
    auto* filter = guide->gameObject()->AddComponent<RectFilter>();
    filter->allowed = {500, 300, 100, 50};
    struct Case {
        Vector2 at;
        const char* expected;
    } cases[] = {
        {{550, 320}, "Guide:click"}, {{499, 320}, "Under:click"}, {{550, 351}, "Under:click"},
        {{500, 300}, "Guide:click"}, {{10, 10}, "Under:click"},
    };
    for (const Case& c : cases) {
        log.clear();
        Tap(c.at);
        // Only the last entry is compared. When the target differs from the previous case, exit
        // and enter entries come first, but the click closes the tap either way.
        EXPECT_EQ(log.back(), c.expected) << c.at.x << "," << c.at.y;
    }
    // A filter on a parent refuses for its whole subtree.
    Image* child = Panel("Child", {0, 0}, {100, 100}, guide->gameObject());
    Rec(child);
    log.clear();
    // (50, 50) is inside Child but outside the allowed rectangle of Child's parent, so both Child
    // and Guide are passed over.
    Tap({50, 50});
    EXPECT_EQ(log.back(), "Under:click");
    // A disabled filter has no say any more, so the point refused a moment ago now reaches Child,
    // which lies above Guide.
    filter->SetEnabled(false);
    log.clear();
    Tap({50, 50});
    EXPECT_EQ(log.back(), "Child:click");
}

TEST_F(Events, AMaskHidesTheTapsOfWhatItClips) {
    Image* under = Panel("Under", {0, 0}, {1280, 720});
    Image* view = Panel("View", {100, 100}, {200, 200});
    view->gameObject()->AddComponent<RectMask>();
    // Clipping does not depend on the masked object taking hits itself: with this off, the mask
    // still cuts Row's taps.
    view->raycastTarget = false;
    Image* row = Panel("Row", {50, 150}, {400, 50}, view->gameObject());  // sticks out on both sides
    Rec(under);
    Rec(row);
    Tap({200, 170});
    EXPECT_EQ(log.back(), "Row:click");
    Tap({80, 170});  // on the row, but outside the mask
    EXPECT_EQ(log.back(), "Under:click");
    // Row spans x 50 to 450 and the mask 100 to 300. The tap at 80 tried the part cut off on the
    // left; this one tries the right.
    Tap({400, 170});
    EXPECT_EQ(log.back(), "Under:click");
}

TEST_F(Events, ADragAcrossTwoWidgets) {
    Image* a = Panel("A", {100, 100}, {100, 100});
    Image* b = Panel("B", {400, 100}, {100, 100});
    Rec(a);
    Rec(b);
    events->PointerDown(3, {150, 150});
    events->PointerMove(3, {155, 150});  // under the threshold: no drag yet
    // One move yields three entries: the hover is updated first (A:exit), then the drag begins and
    // gets its first drag event at once.
    events->PointerMove(3, {300, 150});  // between the two
    // B is entered, but the drag still goes to A, where it began.
    events->PointerMove(3, {450, 150});  // over B
    // On release A gets its up, B the drop, and A the enddrag. There is no click because the
    // finger is no longer over A. The exit from B comes last, since a lifted finger 3 hovers over
    // nothing.
    events->PointerUp(3, {450, 150});
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down", "A:exit", "A:begindrag", "A:drag",
                                             "B:enter", "A:drag", "A:up", "B:drop", "A:enddrag", "B:exit"}));
}

TEST_F(Events, TheFirstDragEventCarriesTheWholeMoveSinceThePress) {
    Image* a = Panel("A", {100, 100}, {400, 100});
    Rec(a);
    // It shares its object with a Recorder, which is also a drag handler and was added first. The
    // list fills only if drag events go past the first handler on the object.
    struct DeltaLog : Component, IDragHandler {
        std::vector<Vector2> deltas;
        void OnDrag(PointerEventData& e) override { deltas.push_back(e.delta); }
    };
    auto* d = a->gameObject()->AddComponent<DeltaLog>();
    events->PointerDown(0, {150, 150});
    events->PointerMove(0, {156, 150});
    // The press was at x = 150. The step to 156 stayed under the threshold and sent nothing, so
    // its 6 pixels are included here: 165 - 150 = 15, not 165 - 156 = 9.
    events->PointerMove(0, {165, 150});
    events->PointerMove(0, {170, 150});
    // ASSERT stops the test here on a wrong count, because the lines below index the vector.
    ASSERT_EQ(d->deltas.size(), 2u);
    EXPECT_EQ(d->deltas[0], Vector2(15, 0));
    EXPECT_EQ(d->deltas[1], Vector2(5, 0));
}

TEST_F(Events, TwoFingersHoldTwoControlsAtOnce) {
    Image* left = Panel("Left", {0, 0}, {640, 720});
    Image* right = Panel("Right", {640, 0}, {640, 720});
    Recorder* l = Rec(left);
    Recorder* r = Rec(right);
    events->PointerDown(1, {100, 100});
    events->PointerDown(2, {1000, 100});
    EXPECT_TRUE(events->IsPointerDown(1));
    EXPECT_TRUE(events->IsPointerDown(2));
    events->PointerMove(1, {200, 100});
    events->PointerMove(2, {900, 120});
    events->PointerUp(2, {900, 120});
    EXPECT_TRUE(events->IsPointerDown(1));  // lifting one finger leaves the other holding its control
    // This is Left's second drag event, sent after finger 2 has lifted; the first came with the
    // move to x = 200, which also began the drag.
    events->PointerMove(1, {220, 100});
    events->PointerUp(1, {220, 100});
    // Each control saw just the finger that pressed it, so the two presses did not mix.
    EXPECT_EQ(l->fingers, std::vector<int>{1});
    EXPECT_EQ(r->fingers, std::vector<int>{2});
    auto count = [&](const std::string& what) { return std::count(log.begin(), log.end(), what); };
    EXPECT_EQ(count("Left:drag"), 2);
    EXPECT_EQ(count("Right:drag"), 1);
    EXPECT_EQ(count("Left:enddrag"), 1);
    EXPECT_EQ(count("Right:enddrag"), 1);
}

TEST_F(Events, ACancelledTouchCancelsWithoutAClick) {
    Image* a = Panel("A", {100, 100}, {100, 100});
    Rec(a);
    events->PointerDown(4, {150, 150});
    events->PointerMove(4, {170, 150});
    // The finger is still over A, yet neither click nor drop follows. The cancel comes first, then
    // up and enddrag close the press and the drag, so a handler that pairs begin with end still
    // gets its end.
    events->PointerCancel(4);
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down", "A:begindrag", "A:drag", "A:cancel", "A:up",
                                             "A:enddrag", "A:exit"}));
    EXPECT_FALSE(events->IsPointerDown(4));
}

TEST_F(Events, ADragTakenByAParentEndsTheButtonsClick) {
    Image* list = Panel("List", {100, 100}, {300, 300});
    Image* row = Panel("Row", {100, 100}, {300, 50}, list->gameObject());
    // Implementing the drag interface is enough to make List the drag target for presses on its
    // children; the body has nothing to do.
    struct DragOnly : Component, IDragHandler {
        void OnDrag(PointerEventData&) override {}
    };
    list->gameObject()->AddComponent<DragOnly>();
    auto* button = row->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->onClick.AddListener([&] { ++clicks; });
    // A plain tap still clicks: a parent that handles drags does not take the press away from the
    // button.
    Tap({150, 120});
    EXPECT_EQ(clicks, 1);
    events->PointerDown(0, {150, 120});
    // 60 pixels up is past the threshold. Row has no drag handler, so the drag goes to List.
    events->PointerMove(0, {150, 180});
    events->PointerUp(0, {150, 120});  // back on the row, but the list scrolled
    // The release is over the pressed button, but the click is lost because another object took
    // the drag. An object that handles its own drag keeps its click, as the sequence named whole
    // further down shows.
    EXPECT_EQ(clicks, 1);
}

TEST_F(Events, ButtonListenersCanBeRemovedAndAddedAndInteractableGatesThem) {
    Image* img = Panel("Play", {100, 100}, {100, 50});
    auto* button = img->gameObject()->AddComponent<Button>();
    std::vector<int> calls;
    const ListenerId first = button->onClick.AddListener([&] { calls.push_back(1); });
    button->onClick.AddListener([&] { calls.push_back(2); });
    Tap({120, 120});
    EXPECT_TRUE(button->onClick.RemoveListener(first));
    // An id works once: removing it again changes nothing and reports false.
    EXPECT_FALSE(button->onClick.RemoveListener(first));
    Tap({120, 120});
    button->SetInteractable(false);
    Tap({120, 120});
    // The first tap calls 1 and 2, the second only 2, and the third nothing, because the button is
    // not interactable.
    EXPECT_EQ(calls, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Disabled);

    // A listener that removes itself while the click runs is called once, and the rest still run.
    button->SetInteractable(true);
    button->onClick.RemoveAllListeners();
    calls.clear();
    // Declared before the listener because the lambda captures it by reference: the id is known
    // only once AddListener returns, and the lambda reads it later, when the click runs.
    ListenerId self = 0;
    self = button->onClick.AddListener([&] {
        calls.push_back(3);
        button->onClick.RemoveListener(self);
    });
    button->onClick.AddListener([&] { calls.push_back(4); });
    Tap({120, 120});
    Tap({120, 120});
    // The first tap calls 3, which removes itself, and then 4; the second tap calls only 4.
    EXPECT_EQ(calls, (std::vector<int>{3, 4, 4}));
}

TEST_F(Events, PressedAndHoverTintsFollowTheFinger) {
    Image* img = Panel("Play", {100, 100}, {100, 50});
    img->SetColor({1, 0.5f, 0.5f, 1});
    auto* button = img->gameObject()->AddComponent<Button>();
    button->colors.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    button->colors.highlightedColor = {0.9f, 0.9f, 0.9f, 1};
    events->MouseHover({120, 120});
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Highlighted);
    EXPECT_EQ(img->tint(), button->colors.highlightedColor);
    events->PointerDown(0, {120, 120});
    // The pointer still hovers over the button, so pressed takes precedence over highlighted.
    EXPECT_EQ(img->tint(), button->colors.pressedColor);
    EXPECT_EQ(img->color(), Color(1, 0.5f, 0.5f, 1));  // the tint multiplies, the colour stays
    events->PointerUp(0, {120, 120});
    events->MouseHover({600, 600});
    // The click leaves no selected look behind: once the pointer moves off, the state is Normal
    // again.
    EXPECT_EQ(button->currentSelectionState(), SelectionState::Normal);
    // The keyboard's focus shows in its own colour, and a press elsewhere clears it.
    events->SetSelectedGameObject(img->gameObject());
    EXPECT_EQ(img->tint(), button->colors.selectedColor);
    events->PointerDown(0, {600, 600});
    events->PointerUp(0, {600, 600});
    EXPECT_EQ(events->currentSelectedGameObject(), nullptr);
    EXPECT_EQ(img->tint(), button->colors.normalColor);
}

TEST_F(Events, DestroyingTheHeldControlMidPressSendsNothingToIt) {
    Image* a = Panel("A", {100, 100}, {100, 100});
    Rec(a);
    events->PointerDown(0, {150, 150});
    // The event system still has finger 0 down on this object. The move of 30 pixels and the
    // release that follow would otherwise log a drag, an up and an exit. Nothing may use a from
    // here on.
    DestroyImmediate(a->gameObject());
    events->PointerMove(0, {180, 150});
    events->PointerUp(0, {180, 150});
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:down"}));
}

// A handler may end the event system under its own feet (a button that opens a loading screen) or
// add components to the object being told: the pointer then ends where it stands, with a cancel to
// what it pressed, and nothing more is sent.
TEST_F(Events, HandlersThatStopTheEventSystemOrAddComponentsMidEvent) {
    enum class Act { StopEvents, AddComponents };
    struct Case {
        const char* at;
        Act act;
        std::vector<std::string> want;
    };
    // The undisturbed sequence. A is both dragged and released upon, so it receives its own drop,
    // and finger 0 keeps hovering, so no exit ends it.
    const std::vector<std::string> whole = {"A:enter", "A:down",  "A:begindrag", "A:drag",
                                            "A:up",    "A:click", "A:drop",      "A:enddrag"};
    // What follows a stop depends on how far the press had come. In enter nothing is pressed yet,
    // so only the exit follows. In down there is a cancel but no up. Once the drag has begun, up
    // and enddrag are sent as well, but an up already delivered is not repeated: stopping in up
    // gives cancel, enddrag, exit, with no click or drop.
    const Case cases[] = {
        {"enter", Act::StopEvents, {"A:enter", "A:exit"}},
        {"down", Act::StopEvents, {"A:enter", "A:down", "A:cancel", "A:exit"}},
        {"begindrag",
         Act::StopEvents,
         {"A:enter", "A:down", "A:begindrag", "A:cancel", "A:up", "A:enddrag", "A:exit"}},
        {"up",
         Act::StopEvents,
         {"A:enter", "A:down", "A:begindrag", "A:drag", "A:up", "A:cancel", "A:enddrag", "A:exit"}},
        {"click",
         Act::StopEvents,
         {"A:enter", "A:down", "A:begindrag", "A:drag", "A:up", "A:click", "A:cancel", "A:enddrag",
          "A:exit"}},
        {"enter", Act::AddComponents, whole},
        {"down", Act::AddComponents, whole},
    };
    struct Inert : Component {};
    for (const Case& c : cases) {
        log.clear();
        events->gameObject()->SetActive(true);
        Image* a = Panel("A", {100, 100}, {100, 100});
        Recorder* rec = Rec(a);
        rec->after = [&](std::string_view what) {
            // The hook also runs for the events that the stop itself causes. They have other names
            // and return here, so the action happens once per case.
            if (what != c.at) return;
            if (c.act == Act::StopEvents) events->gameObject()->SetActive(false);
            // Sixteen additions give the object's component list a chance to grow while one of its
            // components is handling the event.
            for (int i = 0; c.act == Act::AddComponents && i < 16; ++i)
                a->gameObject()->AddComponent<Inert>();
        };
        events->PointerDown(0, {150, 150});
        // In the stop cases that ended earlier, this call and the release still reach the inactive
        // event system and must add nothing to the log.
        events->PointerMove(0, {180, 150});
        events->PointerUp(0, {180, 150});
        EXPECT_FALSE(events->IsPointerDown(0)) << c.at;
        EXPECT_EQ(log, c.want) << c.at;
        // The lambda refers to a and c, which end with this pass of the loop, so it is dropped
        // before the object is destroyed.
        rec->after = nullptr;
        DestroyImmediate(a->gameObject());
        events->gameObject()->SetActive(true);
        // Moves the hover of finger 0 away from where A stood, so the next case's panel starts
        // with an enter of its own.
        events->MouseHover({0, 0});
    }
}

TEST_F(Events, TheFrameReadsTouchesAndTheMouseFromTheInputState) {
    InputState input;
    // The state is passed by address and fed after this call, so input has to stay alive for as
    // long as frames are run.
    Input::SetState(&input);
    events->readInput = true;
    Image* left = Panel("Left", {0, 0}, {640, 720});
    Image* right = Panel("Right", {640, 0}, {640, 720});
    Rec(left);
    Rec(right);
    // Events are fed first, then NewFrame advances the input, then Frame lets the UI read it; the
    // order matters for a press to be seen in its frame.
    auto step = [&] {
        input.NewFrame(1.0f / 60);
        Frame();
    };
    input.MouseButtonEvent(0, true, {100, 100});  // the mouse is finger 0
    input.TouchEvent(7, TouchPhase::Began, {900, 100});
    step();
    input.TouchEvent(7, TouchPhase::Ended, {900, 100});
    input.MouseButtonEvent(0, false, {100, 100});
    step();
    step();
    auto has = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) != log.end(); };
    EXPECT_TRUE(has("Left:click"));
    EXPECT_TRUE(has("Right:click"));
    // Three frames ran, the last without new input, and the touch still counts as a single press.
    EXPECT_EQ(std::count(log.begin(), log.end(), "Right:down"), 1);
}

TEST_F(Events, ArrowsMoveTheFocusEnterPressesItEscIsBack) {
    InputState input;
    Input::SetState(&input);
    events->readInput = true;
    // A 2x2 grid of buttons.
    std::vector<std::string> pressed;
    Button* b[4];
    // Screen y grows upwards, so B0 and B1 form the top row and B2 and B3 the bottom one.
    const Vector2 at[4] = {{100, 500}, {400, 500}, {100, 200}, {400, 200}};
    for (int i = 0; i < 4; ++i) {
        Image* img = Panel("B" + std::to_string(i), at[i], {200, 100});
        b[i] = img->gameObject()->AddComponent<Button>();
        // i is captured by value because the loop changes it; each button keeps its own number.
        b[i]->onClick.AddListener([&pressed, i] { pressed.push_back("B" + std::to_string(i)); });
    }
    int backs = 0;
    events->onBack.AddListener([&] { ++backs; });
    // Press and release get a frame each, so the same key can be pressed again later and count as
    // a new press.
    auto key = [&](KeyCode k) {
        input.KeyEvent(k, true);
        input.NewFrame(1.0f / 60);
        Frame();
        input.KeyEvent(k, false);
        input.NewFrame(1.0f / 60);
        Frame();
    };
    key(KeyCode::RightArrow);  // nothing focused: the top-left one takes the focus
    EXPECT_EQ(events->currentSelectedGameObject(), b[0]->gameObject());
    key(KeyCode::RightArrow);
    key(KeyCode::Return);
    key(KeyCode::DownArrow);
    key(KeyCode::Space);
    key(KeyCode::DownArrow);  // nothing further down: the focus stays
    key(KeyCode::LeftArrow);
    key(KeyCode::Return);
    // Right moves from B0 to B1, Return presses it, Down goes to B3, Space presses that, the
    // second Down has no effect, Left goes to B2, and Return presses it.
    EXPECT_EQ(pressed, (std::vector<std::string>{"B1", "B3", "B2"}));
    key(KeyCode::Escape);
    EXPECT_EQ(backs, 1);

    // The controller: d-pad moves, A presses, B is back.
    input.GamepadConnected(true);
    auto pad = [&](GamepadButton button) {
        input.GamepadButtonEvent(button, true);
        input.NewFrame(1.0f / 60);
        Frame();
        input.GamepadButtonEvent(button, false);
        input.NewFrame(1.0f / 60);
        Frame();
    };
    // The controller continues from the keyboard's focus: it is on B2, so up leads to B0.
    pad(GamepadButton::DpadUp);
    pad(GamepadButton::South);
    pad(GamepadButton::East);
    EXPECT_EQ(pressed.back(), "B0");
    EXPECT_EQ(backs, 2);
}

}  // namespace
}  // namespace uitest
