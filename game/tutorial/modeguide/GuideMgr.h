#pragma once
// The start guide of a mode: steps that darken the screen with a GuideMask, cut a hole over one
// control, point the hand at it and show a tip. The player moves on by using that control; the code
// that owns the control calls NextStep (only while Guided).
//
//   auto* guide = go->AddComponent<GuideMgr>();
//   guide->type = GuideType::BurstMode;
//   guide->mask = mask;  guide->hand = hand;  guide->tips = tipBox;  guide->tipsText = tipText;
//   guide->LoadSteps(hudRoot);            // the mode's steps from "Guide/ModeGuides", targets by name
//   ...                                   // Start: Guided from the stored flag (or false with skip)
//   if (GuideMgr::Guided) GuideMgr::Instance()->NextStep();
//
// The game-mode manager starts it through IModeGuidePartner once the scene has loaded. Past the last
// step the mode's stored flag ("BurstGuided", "FlyCarGuided", "CityGuided") is cleared, so the
// guide shows once, and every control a step hid is shown again. Burst ends on its end panel, which needs one
// more NextStep before the flag goes.
//
// Step data ("Guide/ModeGuides", content/data/Guide/ModeGuides.json): per mode, the names of the
// controls the guide may hide ("controls") and the steps ("steps"), each naming its highlighted
// control ("target"), a tip key of the text table ("tips"), the tip box's "size" and "offset" from
// the hand, and the "raycast", "control" and "controlName" switches. A target the scene lacks is
// logged once and its step is passed over.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/partners/CorePartners.h"
#include "game/tutorial/modeguide/GuideMask.h"

namespace game {

enum class GuideType : int { CityMode = 0, BurstMode = 1, FlyCarMode = 2 };

/// One guide step.
struct GuideParme {
    /// A label (logs).
    std::string name;
    /// The mask takes taps outside the hole.
    bool raycast = true;
    bool control = false;
    /// The one control object to keep.
    std::string controlName;
    /// The highlighted rectangle; when null, the object named `target` is looked up when shown.
    engine::Ref<engine::ui::RectTransform> rect;
    std::string target;
    /// The tip box's place relative to the hand and its size, in the canvas's units.
    engine::Vector3 offset{0, 0, 0};
    engine::Vector2 size{400, 120};
    /// The tip text.
    std::string tips;
};

class GuideMgr final : public engine::Component, public IModeGuidePartner {
public:
    /// The manager of the open scene, or null.
    static GuideMgr* Instance();

    /// A guide is pending or running. Reset at every scene start.
    static inline bool Guided = false;
    /// The guide keeps the player from moving.
    static inline bool MoveDisabled = false;

    bool skip = false;
    GuideType type = GuideType::BurstMode;
    engine::Ref<GuideMask> mask;
    /// The pointing hand and the tip box with its text (children of the mask's object, so that
    /// they go with it).
    engine::Ref<engine::Transform> hand;
    engine::Ref<engine::ui::RectTransform> tips;
    engine::Ref<engine::ui::Text> tipsText;
    /// Optional panels: before the first step, after Burst's last, and between steps.
    engine::Ref<engine::GameObject> guideStart, guideEnd, guideNext;
    std::vector<GuideParme> parmes;
    /// The controls a step may hide.
    std::vector<engine::Ref<engine::GameObject>> controls;
    /// The player's controls (City hides them while its guide runs).
    engine::Ref<engine::GameObject> playerControl;
    int guideIndex = 0;
    std::array<engine::Vector3, 4> corners{};

    GuideMgr();

    /// Reads the steps and control names of this guide's mode from "Guide/ModeGuides" and finds the
    /// controls under `root` by name (missing controls are logged). False, with a log line and no
    /// steps, when the file is missing or unreadable.
    bool LoadSteps(engine::Transform* root);
    /// The same from the text of a step file (`source` names it in logs).
    bool LoadSteps(std::string_view text, std::string_view source, engine::Transform* root);

    // ---- IModeGuidePartner ----
    bool IsGuided() const override { return Guided; }
    void GuideInit() override;
    bool IsMoveDisabled() const override { return MoveDisabled; }
    void AdvanceGuide() override { NextStep(); }

    void GuideStart();
    void Show(int index);
    void NextStep();
    void Hide();
    void Show_CityMode(int index);
    void Show_BurstMode(int index);
    void Show_FlyCarMode(int index);
    void SetGuideTips(GuideParme& param);
    /// The bottom-right world corner of `rect` as a screen point.
    engine::Vector3 GetCornerScreenPos(engine::ui::RectTransform& rect);
    void SetControls(bool state, const std::string& name);

    void Awake() override;
    void Start() override;

private:
    /// Shows step `index` (true), or false when it is past the last.
    bool ShowStep(int index);
    /// The step's rectangle, found by name under `root` on first need; null once it was not found.
    engine::ui::RectTransform* StepRect(GuideParme& step);
    void SetActive(engine::GameObject* go, bool on);
    /// Shows every control again (the guide is over).
    void RestoreControls();

    engine::Ref<engine::Transform> root;
    std::vector<std::string> missingLogged;
};

}  // namespace game
