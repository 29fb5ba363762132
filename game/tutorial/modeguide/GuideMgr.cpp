/*
 * Runs the step-by-step start guide of one game mode. LoadSteps turns the mode's part of a JSON
 * file into a step list and a list of controls that may be hidden, so type must be set before it
 * is called, while Start reads the mode's stored flag into the static Guided. GuideInit opens the
 * start panel, GuideStart shows step 0, and NextStep, while Guided holds, moves on through Show to
 * the mode's own function. That function lets ShowStep place mask, hand and tip, and once no step
 * is left it clears the stored flag and gives the controls back.
 */
#include "game/tutorial/modeguide/GuideMgr.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/core/data/DataMgr.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/partners/Partners.h"
#include "game/core/sound/SoundMgr.h"
#include "game/core/sound/Sounds.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"

namespace game {
namespace {

constexpr const char* kStepsPath = "Guide/ModeGuides";

engine::Ref<GuideMgr> gInstance;

const char* ModeKey(GuideType type) {
    switch (type) {
        case GuideType::CityMode:
            return "City";
        case GuideType::BurstMode:
            return "Burst";
        case GuideType::FlyCarMode:
            return "FlyCar";
    }
    // An enum class can hold a value outside its named ones, so a return is still needed after the
    // switch.
    return "";
}

/// The first object named `name` at or under `t`, hidden ones included (a guide may look for a
/// control that is not shown yet).
engine::Transform* FindByName(engine::Transform* t, std::string_view name) {
    if (t == nullptr) return nullptr;
    // The search goes depth first and tests an object before its children, so among objects
    // sharing a name the first in hierarchy order wins.
    if (t->gameObject()->name() == name) return t;
    for (int i = 0; i < t->childCount(); ++i)
        if (engine::Transform* hit = FindByName(t->GetChild(i), name)) return hit;
    return nullptr;
}

// Runs while the steps load, so a tip keeps the language of that moment until LoadSteps runs
// again.
std::string TipText(const std::string& key) {
    if (key.empty()) return key;
    // A key the table lacks shows as written, so a missing line is visible rather than blank.
    return LocalizationManager::GetInstance().GetValue(key).value_or(key);
}

}  // namespace

GuideMgr::GuideMgr() {
    // Set here as well as in Awake, so Instance() already answers between creation and Awake.
    gInstance = this;
}

GuideMgr* GuideMgr::Instance() {
    return gInstance.Get();
}

void GuideMgr::Awake() {
    gInstance = this;
    Partners::Register<IModeGuidePartner>(*this);
}

// Accepts null because the panels and the player's controls are optional references.
void GuideMgr::SetActive(engine::GameObject* go, bool on) {
    if (go != nullptr) go->SetActive(on);
}

// Closes every panel, so GuideInit has to come later or its start panel would be hidden again.
// Both static flags outlive a scene and are therefore set afresh here.
void GuideMgr::Start() {
    MoveDisabled = false;
    SetActive(guideStart.Get(), false);
    SetActive(guideEnd.Get(), false);
    SetActive(guideNext.Get(), false);
    if (GuideMask* m = mask.Get()) m->gameObject()->SetActive(false);
    if (skip) {
        // Only the running flag is dropped; the stored one stays as it was, so a later scene
        // without skip can still show the guide.
        Guided = false;
    } else {
        switch (type) {
            case GuideType::CityMode:
                Guided = DataMgr::CityGuided();
                break;
            case GuideType::BurstMode:
                Guided = DataMgr::BurstGuided();
                break;
            case GuideType::FlyCarMode:
                Guided = DataMgr::FlyCarGuided();
                break;
        }
    }
    engine::Debug::Log(std::string("引导状态：") + (Guided ? "True" : "False"));
}

bool GuideMgr::LoadSteps(engine::Transform* under) {
    const std::optional<std::string> text = engine::Resources::LoadText(kStepsPath);
    if (!text) {
        engine::Debug::LogError(std::string(kStepsPath) + ": missing; the guide has no steps");
        parmes.clear();
        return false;
    }
    return LoadSteps(*text, kStepsPath, under);
}

// Everything from an earlier load is dropped first. A false return therefore leaves no steps,
// though controls already found stay listed when only the "steps" list is absent.
bool GuideMgr::LoadSteps(std::string_view text, std::string_view source, engine::Transform* under) {
    using nlohmann::json;
    parmes.clear();
    controls.clear();
    missingLogged.clear();
    root = under;
    // With exceptions turned off, malformed text gives a discarded value, which is not an object
    // and so ends in the error branch below.
    const json doc = json::parse(text, nullptr, false);
    const std::string src(source);
    const char* mode = ModeKey(type);
    // The contains test must come before the lookup: operator[] on a const json object requires
    // the key to exist.
    if (!doc.is_object() || !doc.contains(mode) || !doc[mode].is_object()) {
        engine::Debug::LogError(src + ": no object \"" + mode + "\"; the guide has no steps");
        return false;
    }
    const json& m = doc[mode];
    const auto str = [](const json& e, const char* key) {
        return e.contains(key) && e[key].is_string() ? e[key].get<std::string>() : std::string();
    };
    const auto flag = [](const json& e, const char* key, bool fallback) {
        return e.contains(key) && e[key].is_boolean() ? e[key].get<bool>() : fallback;
    };
    const auto number = [](const json& v, float fallback) {
        return v.is_number() ? v.get<float>() : fallback;
    };
    if (m.contains("controls") && m["controls"].is_array())
        for (const json& c : m["controls"]) {
            if (!c.is_string()) continue;
            const std::string name = c.get<std::string>();
            if (engine::Transform* t = FindByName(under, name))
                controls.emplace_back(t->gameObject());
            else
                engine::Debug::LogWarning(src + ": " + mode + " control \"" + name + "\" not in the scene");
        }
    if (!m.contains("steps") || !m["steps"].is_array()) {
        engine::Debug::LogError(src + ": " + mode + " has no \"steps\" list; the guide has no steps");
        return false;
    }
    for (size_t i = 0; i < m["steps"].size(); ++i) {
        const json& e = m["steps"][i];
        if (!e.is_object()) {
            engine::Debug::LogWarning(src + ": " + mode + ".steps[" + std::to_string(i) +
                                      "] is not an object; left out");
            // A skipped entry closes the gap: if steps[1] of three is not an object, steps[2]
            // becomes index 1 in parmes.
            continue;
        }
        GuideParme p;
        p.name = str(e, "name");
        p.raycast = flag(e, "raycast", true);
        p.control = flag(e, "control", false);
        p.controlName = str(e, "controlName");
        p.target = str(e, "target");
        p.tips = TipText(str(e, "tips"));
        // Two or more numbers are accepted and the third defaults to 0, so [30, -20] becomes {30,
        // -20, 0}.
        if (e.contains("offset") && e["offset"].is_array() && e["offset"].size() >= 2) {
            const json& o = e["offset"];
            p.offset = {number(o[0], 0), number(o[1], 0), o.size() > 2 ? number(o[2], 0) : 0};
        }
        // Needs exactly two entries. A negative number is raised to 0 and a non-number keeps the
        // default, so [-5, "x"] gives {0, 120}.
        if (e.contains("size") && e["size"].is_array() && e["size"].size() == 2)
            p.size = {std::max(0.0f, number(e["size"][0], p.size.x)),
                      std::max(0.0f, number(e["size"][1], p.size.y))};
        parmes.push_back(std::move(p));
    }
    return true;
}

// City and Burst stop at the open start panel and wait for a GuideStart call; FlyCar makes that
// call itself, which closes the panel again at once.
void GuideMgr::GuideInit() {
    SetActive(guideStart.Get(), true);
    switch (type) {
        case GuideType::CityMode:
            // Shown again only when Show_CityMode runs past the last step.
            SetActive(playerControl.Get(), false);
            break;
        case GuideType::FlyCarMode:
            GuideStart();
            break;
        case GuideType::BurstMode:
            // Faces the arena's first boss while the guide talks.
            if (Player* player = Player::Instance())
                if (PlayerController* c = player->controller.Get()) c->SetViewAngle(-30, 7);
            break;
    }
}

void GuideMgr::GuideStart() {
    SoundMgr::Instance().PlayOneShot(Sounds::Click2);
    SetActive(guideStart.Get(), false);
    Show(0);
}

void GuideMgr::Show(int index) {
    // Stored before the dispatch, because passing over a step calls Show again from inside. If
    // step 1 has no target, the inner Show(2) sets the index last and NextStep continues with 3;
    // the log below then prints 2 before 1.
    guideIndex = index;
    switch (type) {
        case GuideType::FlyCarMode:
            Show_FlyCarMode(index);
            break;
        case GuideType::BurstMode:
            Show_BurstMode(index);
            break;
        case GuideType::CityMode:
            Show_CityMode(index);
            break;
    }
    engine::Debug::Log("引导：" + std::to_string(index));
}

void GuideMgr::NextStep() {
    // Once the guide has ended this does nothing, so a late call cannot start the ending again.
    if (Guided) Show(guideIndex + 1);
}

void GuideMgr::Hide() {
    // The endings call Hide before they clear Guided; in the other order this test would leave the
    // mask on screen.
    if (!Guided) return;
    if (GuideMask* m = mask.Get()) m->gameObject()->SetActive(false);
}

engine::ui::RectTransform* GuideMgr::StepRect(GuideParme& step) {
    if (engine::ui::RectTransform* r = step.rect.Get()) return r;
    if (!step.target.empty())
        if (engine::Transform* t = FindByName(root.Get(), step.target))
            if (auto* r = t->gameObject()->GetComponent<engine::ui::RectTransform>()) {
                // Kept in the step, so the second lookup from SetGuideTips returns at once without
                // searching the hierarchy.
                step.rect = r;
                return r;
            }
    const std::string what = step.target.empty() ? step.name : step.target;
    // A failed search is repeated on the next call, as the object may exist by then; only the
    // warning is limited to one per name and load.
    if (std::find(missingLogged.begin(), missingLogged.end(), what) == missingLogged.end()) {
        missingLogged.push_back(what);
        engine::Debug::LogWarning("引导：找不到目标 \"" + what + "\"，跳过这一步");
    }
    return nullptr;
}

// False means there is no such step and tells the mode's function to run its ending.
bool GuideMgr::ShowStep(int index) {
    if (index < 0 || index >= int(parmes.size())) return false;
    GuideParme& step = parmes[size_t(index)];
    engine::ui::RectTransform* rect = StepRect(step);
    if (rect == nullptr) {
        // Without its control the step cannot be done: go straight on to the next one.
        Show(index + 1);
        // True even if the nested Show reached the end, so that the calling mode function does not
        // run the ending a second time.
        return true;
    }
    if (GuideMask* m = mask.Get()) {
        m->gameObject()->SetActive(true);
        m->SetTarget(rect);
    }
    SetGuideTips(step);
    return true;
}

void GuideMgr::Show_CityMode(int index) {
    if (ShowStep(index)) return;
    Hide();
    Guided = false;
    MoveDisabled = false;
    DataMgr::SetCityGuided(false);
    RestoreControls();
    SetActive(playerControl.Get(), true);
}

void GuideMgr::Show_FlyCarMode(int index) {
    if (ShowStep(index)) return;
    Hide();
    Guided = false;
    MoveDisabled = false;
    DataMgr::SetFlyCarGuided(false);
    RestoreControls();
}

void GuideMgr::Show_BurstMode(int index) {
    if (ShowStep(index)) return;
    SetActive(guideNext.Get(), false);
    Hide();
    // With three steps, index 3 opens the end panel while Guided stays true. The next NextStep
    // passes 4, which falls through to the real ending below.
    if (index == int(parmes.size())) {
        // The end panel stays until its own button moves the guide on once more.
        SetActive(guideEnd.Get(), true);
        return;
    }
    Guided = false;
    MoveDisabled = false;
    SetActive(guideEnd.Get(), false);
    DataMgr::SetBurstGuided(false);
    RestoreControls();
}

void GuideMgr::RestoreControls() {
    // A step that kept one control alone must not leave the others hidden once the guide is over.
    for (const engine::Ref<engine::GameObject>& ref : controls)
        if (engine::GameObject* go = ref.Get()) go->SetActive(true);
}

void GuideMgr::SetGuideTips(GuideParme& param) {
    if (GuideMask* m = mask.Get()) m->raycastTarget = param.raycast;
    engine::Vector3 at{0, 0, 0};
    // ShowStep has already found the rectangle; a direct call with a step that has none puts the
    // hand at the origin.
    if (engine::ui::RectTransform* r = StepRect(param)) at = GetCornerScreenPos(*r);
    if (engine::Transform* h = hand.Get()) h->SetPosition(at);
    if (engine::ui::Text* t = tipsText.Get()) t->SetText(param.tips);
    if (engine::ui::RectTransform* box = tips.Get()) {
        box->SetSizeDelta(param.size);
        // The offset is in the tip's canvas units, so it keeps its look at every screen size.
        engine::Transform* parent = box->transform()->parent();
        box->transform()->SetPosition(at + (parent ? parent->TransformVector(param.offset) : param.offset));
    }
    // With raycast and control both set, every control comes back. Without raycast, a named
    // control decides: control true shows all, false keeps only the named one. In the remaining
    // combinations the controls stay as the previous step left them.
    if (param.raycast && param.control)
        SetControls(true, param.controlName);
    else if (!param.raycast && !param.controlName.empty())
        SetControls(param.control, param.controlName);
}

engine::Vector3 GuideMgr::GetCornerScreenPos(engine::ui::RectTransform& rect) {
    // Fills the member array, which is overwritten on each call; the result is returned by value
    // and stays valid.
    rect.GetWorldCorners(corners.data());
    // Interface world space is the canvas target's pixels for overlay and camera canvases alike, so
    // the bottom-right corner already is its screen point.
    return corners[3];
}

void GuideMgr::SetControls(bool state, const std::string& name) {
    for (const engine::Ref<engine::GameObject>& ref : controls) {
        engine::GameObject* go = ref.Get();
        if (go == nullptr) continue;
        // Set inside the loop, so MoveDisabled changes only if at least one listed control still
        // exists.
        MoveDisabled = !state;
        // With state true the name has no effect. With state false, every listed object bearing
        // the name stays visible and the others are hidden.
        go->SetActive(state || go->name() == name);
    }
}

}  // namespace game
