#pragma once
// Controls the player presses: the shared base (interactable, colour states, focus), Button,
// Toggle with ToggleGroup, and Slider.
//
//   auto* play = go->AddComponent<Button>();           // tints the Graphic on its object
//   ListenerId id = play->onClick.AddListener([] { StartGame(); });
//   play->SetInteractable(false);                       // greyed out, ignores taps and Enter
//
//   toggle->SetIsOn(true);                              // from code too: onValueChanged runs
//   slider->minValue = 0;  slider->maxValue = 10;  slider->wholeNumbers = true;
//   slider->onValueChanged.AddListener([](float v) { SetVolume(v); });
//
// Colour states multiply the target graphic's colour: normal, highlighted (a hovering mouse or the
// focus), pressed (while a finger holds it), disabled. They switch at once.

#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1};
    Color selectedColor{0.8f, 0.88f, 1.0f, 1};  ///< the keyboard / controller focus: plainly visible
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
};

enum class SelectionState : uint8_t { Normal, Highlighted, Pressed, Selected, Disabled };

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    ColorBlock colors;
    /// The graphic that shows the state; the Graphic on this object when not set before Awake.
    Ref<Graphic> targetGraphic;

    bool interactable() const { return isInteractable; }
    void SetInteractable(bool on);
    /// Interactable, and no CanvasGroup above it says otherwise.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const;

    /// Enabled selectables on active objects, in the order they were enabled.
    static std::vector<Selectable*> AllSelectables();
    /// The nearest interactable selectable whose centre lies in `dir` from this one; null if none.
    Selectable* FindSelectable(MoveDirection dir);
    /// A focused control may use an arrow key itself (a slider moves); true when it did.
    virtual bool OnMove(MoveDirection) { return false; }
    /// Centre of its rectangle in screen pixels.
    Vector2 ScreenCentre();

    void OnPointerDown(PointerEventData& e) override;
    void OnPointerUp(PointerEventData& e) override;
    void OnPointerEnter(PointerEventData& e) override;
    void OnPointerExit(PointerEventData& e) override;
    void OnSelect() override;
    void OnDeselect() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    void Refresh();

private:
    bool isInteractable = true;
    int pressCount = 0;
    int insideCount = 0;
    bool hasFocus = false;
};

class Button : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    UiEvent<> onClick;
    /// Clicks as a tap would (nothing happens when not interactable or inactive).
    void Press();
    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override { Press(); }
};

class Toggle;

/// At most one toggle of the group is on; with allowSwitchOff false, exactly one once any is on.
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;
    /// The toggles that are on.
    std::vector<Toggle*> ActiveToggles() const;
    bool AnyTogglesOn() const { return !ActiveToggles().empty(); }
    void SetAllTogglesOff();

private:
    friend class Toggle;
    void Register(Toggle* t);
    void Unregister(Toggle* t);
    void NotifyOn(Toggle* t);
    std::vector<Ref<Toggle>> toggles;
};

class Toggle : public Selectable, public IPointerClickHandler, public ISubmitHandler {
public:
    UiEvent<bool> onValueChanged;
    /// The mark shown while on (its alpha goes to 0 when off).
    Ref<Graphic> graphic;

    bool isOn() const { return on; }
    /// Runs onValueChanged when the value changes (and the group's rules).
    void SetIsOn(bool value);
    void SetIsOnWithoutNotify(bool value);
    ToggleGroup* group() const { return grp.Get(); }
    void SetGroup(ToggleGroup* g);

    void OnPointerClick(PointerEventData& e) override;
    void OnSubmit() override;
    void Start() override { ShowMark(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void Set(bool value, bool notify);
    void ShowMark();
    bool on = false;
    Ref<ToggleGroup> grp;
};

enum class SliderDirection : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Selectable, public IDragHandler, public IBeginDragHandler {
public:
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    SliderDirection direction = SliderDirection::LeftToRight;
    /// Stretched from the start to the value (anchors), if set.
    Ref<RectTransform> fillRect;
    /// Moved to the value (anchors), if set; dragging it keeps the finger's offset.
    Ref<RectTransform> handleRect;
    UiEvent<float> onValueChanged;

    float value() const { return val; }
    /// Clamped to min..max (and rounded with wholeNumbers); onValueChanged runs when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);
    /// Re-applies min, max and whole numbers after changing them.
    void Revalidate() { SetValue(val); }

    void OnPointerDown(PointerEventData& e) override;
    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    bool OnMove(MoveDirection dir) override;
    void Start() override;

private:
    float Clamp(float v) const;
    void Set(float v, bool notify);
    void UpdateVisuals();
    void FollowPointer(Vector2 screen);
    float val = 0;
    Vector2 grabOffset{0, 0};
};

}  // namespace engine::ui
