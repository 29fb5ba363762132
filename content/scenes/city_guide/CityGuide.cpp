/*
 * Chooses where the City tutorial takes place and assembles it. CityGuidePlacesNear turns a start
 * and a list of street spots into target and enemy points, and BuildCityGuide turns those into
 * scene objects. It then creates the widgets under one root, where the order of creation decides
 * what covers what, and hands them to the GuideManager together with the HUD parts it finds. Those
 * HUD views are looked up once, during the build, so they have to exist by then. CityGuideWorld
 * registers itself as the IGuideWorld through which enemies are spawned, frozen and animated.
 */
#include "content/scenes/city_guide/CityGuide.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "content/models/CityGenerator.h"
#include "content/scenes/common/GameScene.h"
#include "content/templates/sandbox/SandboxTemplates.h"
#include "content/templates/weapons/WeaponTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMesh.h"
#include "engine/physics/Collider.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/data/DataMgr.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/hud/HUDView.h"
#include "game/hud/PlayerView.h"
#include "game/player/health/HealthItem.h"
#include "game/player/projectiles/ExplosionItem.h"
#include "game/sandbox/boxes/BoxViews.h"
#include "game/sandbox/manager/SandboxMgr.h"
#include "game/sandbox/units/SandboxItem.h"
#include "game/tutorial/guide/GuideManager.h"
#include "game/ui/kit/UiKit.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using engine::ui::ImageType;
using engine::ui::TextAlign;
using game::UiKit;
namespace Colors = game::UiColors;

// The world the tutorial's camera scenes spawn in: the pool's explosion and sandbox enemies.
class CityGuideWorld final : public engine::Component, public game::IGuideWorld {
public:
    // Registered under the interface, so whoever asks for an IGuideWorld needs no knowledge of
    // this file-local class.
    void Awake() override { game::Partners::Register<game::IGuideWorld>(*this); }

    // The two float arguments are unnamed and change nothing: the blast is whatever the pooled
    // effect gives. If the pool returns nothing, or an object without an ExplosionItem, the call
    // quietly does nothing.
    void Explode(const Vector3& at, float, float) override {
        if (GameObject* go = game::PoolMgr::Instance().Get(kEffectExplosion, at))
            if (auto* e = go->GetComponent<game::ExplosionItem>()) e->Init(false);
    }
    // Takes a unit from the pool, enters it with the sandbox manager, initialises it and then
    // weakens or strengthens it. The factor multiplies the health the unit has after Init, so
    // moving the scaling before Init would apply it to whatever the object held earlier.
    GameObject* PlaceGuideEnemy(const std::string& kind, const Vector3& at,
                                const engine::Quaternion& rotation, float healthFactor) override {
        GameObject* go = game::PoolMgr::Instance().Get(SandboxTemplate(kind), at, rotation);
        game::SandboxItem* unit = go ? go->GetComponent<game::SandboxItem>() : nullptr;
        if (!unit) {
            engine::Debug::LogError("CityGuide: no sandbox unit \"" + kind + "\" for the tutorial's enemies");
            // Without a SandboxItem the caller still gets the pooled object, but it is neither
            // registered, initialised nor scaled. The result is null when the pool had nothing to
            // give.
            return go;
        }
        if (game::SandboxMgr* sandbox = game::SandboxMgr::Instance()) sandbox->AddItem(*unit);
        unit->Init(false);
        // The stored health is a whole number and the cast drops the fraction: 25 at a factor of
        // 0.5 gives 12.5 and is kept as 12.
        if (unit->sandboxItemData)
            unit->sandboxItemData->health = int(float(unit->sandboxItemData->health) * healthFactor);
        if (game::HealthItem* health = unit->healthItem.Get()) {
            // Maximum and current value take the same factor, so the filled share of the health
            // stays as it was: 100 of 100 at 0.5 becomes 50 of 50. These are floats, so nothing is
            // rounded to whole numbers here, unlike the stored health above.
            health->maxValue *= healthFactor;
            health->value *= healthFactor;
        }
        return go;
    }
    // Switches the unit's box colliders, its SandboxItem and its HealthItem together, and the same
    // call with false switches them back on. The colliders are handled first and do not depend on
    // the unit having a SandboxItem.
    void SetUnitFrozen(GameObject* unit, bool frozen) override {
        if (!unit) return;
        for (auto* c : unit->GetComponentsInChildren<engine::BoxCollider>())
            c->SetEnabled(!frozen);
        if (auto* u = unit->GetComponent<game::SandboxItem>()) {
            u->SetEnabled(!frozen);
            if (game::HealthItem* h = u->healthItem.Get()) h->SetEnabled(!frozen);
        }
    }
    void PlayAttack(GameObject* unit) override {
        if (!unit) return;
        if (auto* a = unit->GetComponentInChildren<engine::Animator>()) a->SetTrigger("Attack");
    }
};

// The invasion panel's animation: it drops in, holds, and tells its tool that it ended.
class InvasionAnimation final : public engine::Component {
public:
    // Tied to enabling, so showing the panel is all it takes to play the animation, and hiding and
    // showing it again plays it from the start.
    void OnEnable() override { StartRoutine(Play(), "Invasion"); }

private:
    engine::Routine Play() {
        // Begins at 1.4 times the size and shrinks to 1. OutBack overshoots, so the panel dips
        // slightly below its final size before it settles.
        transform()->SetLocalScale({1.4f, 1.4f, 1});
        engine::TransformTweens::ScaleTo(transform(), 1.0f, 0.35f)
            .SetEase(engine::Ease::OutBack)
            .SetUnscaledTime(true);
        // The wait starts together with the tween, not after it: of the 1.8 s, 0.35 go to the drop
        // and about 1.45 to the hold. Both run on real time, so the panel still finishes while the
        // game's time scale is zero.
        co_await engine::WaitForSecondsRealtime{1.8f};
        if (auto* tool = gameObject()->GetComponent<game::GuideAnimationTool>()) tool->InvokeAction();
    }
};

// Creates a named point at `at`. With `trigger` it becomes a visible goal with a trigger box and a
// GuidePoint, and starts inactive; without it, it is a bare active transform that marks a position
// and a facing.
engine::Transform* GuidePointAt(const std::string& name, const Vector3& at, bool trigger) {
    GameObject* point = GameObject::Create(name);
    point->transform()->SetPosition(at);
    if (trigger) {
        // A column of light the player walks into.
        GameObject* beam = engine::CreatePrimitive(engine::PrimitiveType::Cylinder);
        beam->SetName("Beam");
        beam->transform()->SetParent(point->transform(), false);
        beam->transform()->SetLocalPosition({0, 6, 0});
        beam->transform()->SetLocalScale({0.8f, 6, 0.8f});
        // A material of its own, so the colour set here touches no other cylinder. Being unlit,
        // the beam keeps its gold whatever the light around it.
        auto material = std::make_shared<engine::Material>();
        material->color = engine::Color{1.0f, 0.78f, 0.24f, 1};
        material->unlit = true;
        if (auto* r = beam->GetComponent<engine::MeshRenderer>()) {
            r->SetSharedMaterial(material);
            r->shadowCastingMode = engine::ShadowCastingMode::Off;
        }
        // The box goes on the point itself, beside the GuidePoint, not on the beam. It reaches 3 m
        // to each side of the middle and from the ground to 4 m up, and CityGuideBot's arrival
        // distance of 2.5 m relies on that width.
        auto* box = point->AddComponent<engine::BoxCollider>();
        box->SetIsTrigger(true);
        box->SetCenter({0, 2, 0});
        box->SetSize({6, 4, 6});
        point->AddComponent<game::GuidePoint>();
        point->SetActive(false);  // shown by the step that leads there
    }
    return point->transform();
}

}  // namespace

// Works as a chain: the first target is sought from `start`, the second from the first target, and
// the enemies stand beyond their target in the direction of the first leg. With `start` at (0, 0,
// 100) and no usable spots, the targets fall at z 130 and 170, the second group's enemy is aimed
// at z 144, and the third group's three at z 186 with x 0, 5 and -5.
CityGuidePlaces CityGuidePlacesNear(const Vector3& start, const std::vector<Vector3>& spots) {
    // The spot whose distance from `from` is nearest `metres`, on the same bank of the river and
    // reachable on foot (a straight offset without such a spot): the tutorial never sends a new
    // player across a bridge to find its first points.
    const float side = start.z < 0 ? -1.0f : 1.0f;
    auto near = [&spots, side](const Vector3& from, float metres, const Vector3& fallback) {
        Vector3 best = fallback;
        float bestError = 1e9f;
        for (const Vector3& s : spots) {
            // Multiplying by `side` makes the start's own bank positive. From a start at z -80, a
            // spot at z -50 counts as 50, while one at z 50 counts as -50 and drops out. Spots
            // within 6 m of the river's edge are dropped by the same test.
            if (s.z * side < CityPlan::kRiverHalfWidth + 6) continue;
            const float error = std::abs(glm::length(s - from) - metres);
            // Tested before the route, so a path is only planned for spots that would beat the
            // best so far. On a tie the earlier spot stays: for 30 m, spots at 25 and 35 m are
            // both off by 5.
            if (error >= bestError) continue;
            engine::NavMeshPath route;
            if (engine::NavMesh::CalculatePath(from, s, engine::NavMesh::AllAreas, route) &&
                route.status != engine::NavMeshPathStatus::PathComplete)
                continue;
            bestError = error, best = s;
        }
        return best;
    };
    CityGuidePlaces p;
    p.group2Target = near(start, 30, start + Vector3{0, 0, 30});
    // `away` is the walking direction of the first leg, flattened so that the enemies are set out
    // level with their target. If target and start coincide there is nothing to normalise, and +z
    // stands in.
    Vector3 away = p.group2Target - start;
    away.y = 0;
    away = glm::length(away) > 1e-3f ? glm::normalize(away) : Vector3{0, 0, 1};
    p.group2Enemy = p.group2Target + away * 14.0f;
    // Measured from the first target, not from `start`, so the second leg adds to the first. The
    // fallback carries straight on in the same direction.
    p.group3Target = near(p.group2Target, 40, p.group2Target + away * 40.0f);
    p.group3Enemy1 = p.group3Target + away * 16.0f;
    // `away` turned a quarter within the ground plane: (0, 0, 1) becomes (1, 0, 0). It keeps
    // length 1, so the two flank enemies stand exactly 5 m to either side before they are moved
    // onto walkable ground.
    const Vector3 across{away.z, 0, -away.x};
    p.group3Enemy2 = p.group3Enemy1 + across * 5.0f;
    p.group3Enemy3 = p.group3Enemy1 - across * 5.0f;
    // The enemies come down on walkable ground near where they were meant to.
    for (Vector3* e : {&p.group2Enemy, &p.group3Enemy1, &p.group3Enemy2, &p.group3Enemy3}) {
        engine::NavMeshHit hit;
        // Searches up to 12 m around the point; when nothing walkable is found there, the computed
        // position stays. Each enemy is moved on its own, so the line of three may lose its even
        // spacing.
        if (engine::NavMesh::SamplePosition(*e, hit, 12, engine::NavMesh::AllAreas)) *e = hit.position;
    }
    return p;
}

bool CityGuideDone() {
    return game::DataMgr::CityGuidedGroup1() && game::DataMgr::CityGuidedGroup2() &&
           game::DataMgr::CityGuidedGroup3();
}

game::GuideManager* BuildCityGuide(GameScene& set, const CityGuidePlaces& places) {
    // Checked before anything is created, so a null result leaves no half-built tutorial in the
    // scene.
    if (!set.canvas || !set.kit) return nullptr;
    UiKit& kit = *set.kit;
    GameObject* root = UiKit::Ui("CityGuide", set.canvas);
    UiKit::Rt(root)->StretchToParent();
    // Over the HUD, under the notice bar and the settings: the settings (and their way home) stay
    // reachable while a step darkens the screen.
    if (engine::Transform* message = set.canvas->transform()->Find("MessageView"))
        root->transform()->SetSiblingIndex(message->GetSiblingIndex());

    // The world's points: where the player goes and where the enemies come from, each enemy
    // point facing the way the player arrives (the camera scenes look at it from its front).
    auto facing = [](engine::Transform* t, const Vector3& towards) {
        // Turns about the vertical axis only, so a difference in height never tilts the point. The
        // angle is measured from +z: a target along +x gives 90 degrees, one along +z gives 0.
        // Points that coincide on the ground keep their rotation.
        Vector3 d = towards - t->position();
        d.y = 0;
        if (glm::length(d) > 1e-3f) t->SetRotation(engine::Euler(0, glm::degrees(std::atan2(d.x, d.z)), 0));
    };
    auto* guidance = GameObject::Create("PositionGuidance")->AddComponent<game::PositionGuidance>();
    // The two target points are built as triggers the player walks into, the four enemy points as
    // bare markers.
    guidance->guideGroup2TargetPoint = GuidePointAt("GuidePoint2", places.group2Target, true);
    guidance->guideGroup2EnemyPoint = GuidePointAt("EnemyPoint2", places.group2Enemy, false);
    guidance->guideGroup3TargetPoint = GuidePointAt("GuidePoint3", places.group3Target, true);
    guidance->guideGroup3EnemyPoint1 = GuidePointAt("EnemyPoint3a", places.group3Enemy1, false);
    guidance->guideGroup3EnemyPoint2 = GuidePointAt("EnemyPoint3b", places.group3Enemy2, false);
    guidance->guideGroup3EnemyPoint3 = GuidePointAt("EnemyPoint3c", places.group3Enemy3, false);
    facing(guidance->guideGroup2EnemyPoint.Get(), places.group2Target);
    for (auto* e : {guidance->guideGroup3EnemyPoint1.Get(), guidance->guideGroup3EnemyPoint2.Get(),
                    guidance->guideGroup3EnemyPoint3.Get()})
        facing(e, places.group3Target);
    GameObject::Create("CityGuideWorld")->AddComponent<CityGuideWorld>();

    // The arrow and distance under the top of the screen.
    GameObject* arrowRoot = UiKit::Ui("PositionArrow", root);
    // Anchored to the top centre, so the offset of -250 counts down from the upper edge whatever
    // the height of the screen. The distance text hangs from the same anchor 90 units lower.
    UiKit::Place(arrowRoot, {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -250}, {120, 120});
    engine::ui::Image* arrow = kit.Picture(arrowRoot, "Arrow", "icon_back", ImageType::Simple, Colors::kGold);
    UiKit::Rt(arrow->gameObject())->StretchToParent();
    // The back chevron points left; turned a quarter it points ahead (up the screen).
    arrow->transform()->SetLocalRotation(engine::Euler(0, 0, -90));
    arrow->raycastTarget = false;
    engine::ui::Text* distance =
        UiKit::Label(root, "TargetDistance", {}, 40, Colors::kWhite, TextAlign::MiddleCenter);
    UiKit::Place(distance->gameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 0.5f}, {0, -340}, {300, 60});
    // The guidance gets the parent and not the picture. The quarter turn that makes the chevron
    // point upwards sits on the child, so the parent's rotation is free for showing a direction.
    guidance->positionGuidanceImage = UiKit::Rt(arrowRoot);
    guidance->targetDistanceText = distance;
    // Comes after the arrow and the text are assigned, so the call already finds both.
    guidance->SetGuidanceing(false);

    // The objective banner at the top left, under the score.
    engine::ui::Image* bannerBack = kit.Picture(root, "TaskTargetBtn", "panel_dark");
    UiKit::Place(bannerBack->gameObject(), {0, 1}, {0, 1}, {0, 1}, {40, -200}, {620, 90});
    // A button and not just a picture, because the banner is also pressed: CityGuideBot does so in
    // the third step of the first group.
    auto* banner = bannerBack->gameObject()->AddComponent<engine::ui::Button>();
    engine::ui::Text* bannerText =
        UiKit::Label(bannerBack->gameObject(), "Text", {}, 34, Colors::kGold, TextAlign::MiddleLeft);
    UiKit::Rt(bannerText->gameObject())->StretchToParent({28, 8}, {20, 8});
    banner->gameObject()->SetActive(false);

    // The invasion warning and the introduction of allies.
    engine::ui::Image* invasion = kit.Picture(root, "MonsterInvasionPanel", "button_red");
    UiKit::Place(invasion->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 220}, {900, 150});
    // The panel is only there to be read, so it takes no part in hit tests and taps reach what
    // lies beneath. The introduction panel below does the same.
    invasion->raycastTarget = false;
    UiKit::Rt(
        UiKit::Label(invasion->gameObject(), "Text", "怪物入侵!", 64, Colors::kWhite, TextAlign::MiddleCenter)
            ->gameObject())
        ->StretchToParent();
    // Both components belong on this object: InvasionAnimation looks for the GuideAnimationTool
    // beside itself when it ends, and without one the end of the animation would go unreported.
    invasion->gameObject()->AddComponent<game::GuideAnimationTool>();
    invasion->gameObject()->AddComponent<InvasionAnimation>();
    // Has to start inactive, since activating the panel is what starts its animation.
    invasion->gameObject()->SetActive(false);
    engine::ui::Image* intro = kit.Picture(root, "IntroducePanel", "panel");
    UiKit::Place(intro->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 80}, {1000, 360});
    intro->raycastTarget = false;
    UiKit::Rt(UiKit::Label(intro->gameObject(), "Text",
                           "盟友会和你并肩作战：打开道具箱选一个盟友，再用放置枪把他放到地上！", 40,
                           Colors::kInk, TextAlign::MiddleCenter)
                  ->gameObject())
        ->StretchToParent({40, 30}, {40, 30});
    intro->gameObject()->SetActive(false);

    // The mask over everything so far, then what stands above it.
    engine::ui::Image* mask = kit.Picture(root, "GuideMask", "white", ImageType::Simple, {0, 0, 0, 0});
    // Fills the whole root and starts with alpha zero, so the screen looks unchanged until the
    // mask is given a colour.
    UiKit::Rt(mask->gameObject())->StretchToParent();
    // Makes the whole screen one button, for steps that are answered by a tap anywhere.
    auto* maskBtn = mask->gameObject()->AddComponent<engine::ui::Button>();
    mask->gameObject()->AddComponent<game::ClickThroughMask>();
    // The copied control, its frame and the bubble all switch hit tests off. They are drawn above
    // the mask, and would otherwise catch taps meant for it.
    engine::ui::Image* fake = kit.Picture(root, "FakeImage", "white", ImageType::Sliced);
    fake->raycastTarget = false;
    engine::ui::Image* lockBox =
        kit.Picture(root, "LockBox", "frame_select", ImageType::Sliced, Colors::kGold);
    lockBox->raycastTarget = false;
    engine::ui::Image* bubble = kit.Picture(root, "TextBubble", "panel", ImageType::Sliced);
    UiKit::Place(bubble->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {640, 120});
    bubble->raycastTarget = false;
    engine::ui::Text* tip =
        UiKit::Label(bubble->gameObject(), "Tip", {}, 34, Colors::kInk, TextAlign::UpperLeft);
    UiKit::Rt(tip->gameObject())->StretchToParent({24, 16}, {24, 16});

    // The unlock pop-up: a title over seven icon slots.
    engine::ui::Image* unlock = kit.Picture(root, "GuideUnlockPanel", "panel");
    UiKit::Place(unlock->gameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 60}, {1100, 340});
    UiKit::Rt(
        UiKit::Label(unlock->gameObject(), "Title", "新功能解锁", 48, Colors::kInk, TextAlign::UpperCenter)
            ->gameObject())
        ->StretchToParent({20, 24}, {20, 24});
    auto* unlockPanel = unlock->gameObject()->AddComponent<game::GuideUnlockPanel>();
    unlockPanel->panel = UiKit::Rt(unlock->gameObject());
    // The slots are centred on the fourth: index 0 sits at -450, 3 at 0 and 6 at 450. At 130 wide
    // they leave gaps of 20, and the outer edges at 515 stay inside the panel's half width of 550.
    // The loop count, the 3 and the size of `icons` belong together.
    for (int i = 0; i < 7; ++i) {
        engine::ui::Image* icon =
            kit.Picture(unlock->gameObject(), "Icon" + std::to_string(i), "slot", ImageType::Simple);
        UiKit::Place(icon->gameObject(), {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {float(i - 3) * 150.0f, 40},
                     {130, 130});
        icon->preserveAspect = true;
        unlockPanel->icons[size_t(i)] = icon;
    }
    unlock->gameObject()->SetActive(false);

    // Added last, when the widgets it refers to exist. The canvas is still inactive, which leaves
    // time to fill in the fields below before the guide starts.
    auto* guide = root->AddComponent<game::GuideManager>();
    guide->maskImage = mask;
    guide->maskBtn = maskBtn;
    guide->currentFakeImage = fake;
    guide->currentTextTip = tip;
    guide->textBackgroundRect = UiKit::Rt(bubble->gameObject());
    // Must match the insets given to the tip's StretchToParent above; change the two together.
    guide->textPadding = {24, 16};  // the tip's inset in the bubble
    guide->taskTargetBtn = banner;
    guide->taskTargetText = bannerText;
    guide->monsterInvasionPanel = invasion->gameObject();
    guide->introducePanel = intro->gameObject();
    guide->lockBoxTrans = UiKit::Rt(lockBox->gameObject());
    guide->lockBoxImage = lockBox;
    guide->guideUnlockPanel = unlockPanel;
    // Found by name, so these two objects have to be in the scene already, under exactly these
    // names.
    guide->gameHolderMgr = GameObject::Find("GameHolderMgr");
    guide->diamondSpawner = GameObject::Find("DiamondSpawner");

    // The parts of the HUD the steps switch, from the views themselves.
    game::GuideHud& hud = guide->hud;
    // The `true` includes inactive objects. It is needed because the canvas, and with it the
    // views, is still inactive at this point. A view that isn't there leaves its HUD entries as
    // they were.
    if (auto* pv = GameObject::FindObjectOfType<game::PlayerView>(true)) {
        hud.healthDisplay = pv->healthObj;
        hud.itemBoxBtn = pv->boxBtnObj;
        hud.eraseBtn = pv->eraseBtnObj;
        hud.gravityItem = pv->gravityItemObj;
        hud.weaponItem = pv->weaponItemObj;
        hud.meleeWeaponItem = pv->meleeWeaponItemObj;
        hud.secondWeaponItem = pv->weaponItem2Obj;
        hud.moveBtn = pv->itemMoveBtnObj;
        hud.explosionBtn = pv->explosionBtnObj;
        hud.enterCarBtn = pv->enterCarBtnObj;
        hud.bottomBar = pv->bottomBar;
        // The ammo text is reached through the weapon slot, and either link may be empty; the
        // entry is then simply not set.
        if (game::BottomBarItem* w = pv->gravityUI.weaponItem.Get())
            if (engine::ui::Text* t = w->itemBulletNumText.Get()) hud.weaponAmmoText = t->gameObject();
    }
    if (auto* hv = GameObject::FindObjectOfType<game::HUDView>(true)) {
        hud.settingBtn = hv->settingBtnObj;
        hud.taskBar = hv->taskBarObj;
        hud.onlineSlider = hv->onlineSilderObj;
    }
    if (auto* box = GameObject::FindObjectOfType<game::BoxView>(true)) {
        hud.boxItemList = box->viewScrollRect;
        hud.boxCategoryMenu = box->menuScrollRect;
        if (engine::ui::Button* close = box->closeBtn.Get()) hud.boxCloseBtn = close;
        // Emptied first, so the lists hold this box's entries alone. Toggles and panels are added
        // in the same order of categories, from papers to ammo, so that an index means the same
        // tab in both; keep the two loops in step when adding a category.
        hud.boxToggles.clear();
        hud.boxPanels.clear();
        for (auto* t : {&box->togglePapers, &box->toggleEnemys, &box->toggleAllies, &box->toggleVehicles,
                        &box->toggleBuildings, &box->toggleWeapons, &box->toggleAmmos})
            if (engine::ui::Toggle* toggle = t->Get()) hud.boxToggles.emplace_back(toggle->gameObject());
        for (auto* p : {&box->papersPanel, &box->enemysPanel, &box->alliesPanel, &box->vehiclesPanel,
                        &box->buildingsPanel, &box->weaponsPanel, &box->ammosPanel})
            hud.boxPanels.push_back(*p);
    }

    // Loaded whether or not the groups are already done; CityGuideDone isn't consulted here.
    guide->guideGroups = game::LoadCityGuideGroups();
    guide->uiRoot = set.canvas->transform();  // targets and the late HUD parts are found at the start
    return guide;
}

}  // namespace content
