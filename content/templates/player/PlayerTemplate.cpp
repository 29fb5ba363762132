/*
 * Builds the first-person player and the touch controls that drive him. SpawnPlayer is the main
 * path: it registers and instantiates the template, hangs the carried weapons under the view-model
 * camera, fills the player's weapon list, builds the controls, and only then runs the Init calls.
 * Three layers keep the pictures apart: the body and the carried weapons are hidden from the head
 * camera, and the model in hand is drawn by a second camera alone. The controls reach the game
 * through the controller's look and joy fields, the gamepad component and callbacks on the
 * buttons.
 */
#include "content/templates/player/PlayerTemplate.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "content/models/rig/RigLoader.h"
#include "content/templates/weapons/WeaponTemplates.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/components/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/atlas/SpriteAtlas.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/localization/LocalizationText.h"
#include "game/core/sound/Sounds.h"
#include "game/player/controls/OnFootControls.h"
#include "game/player/health/HealthItem.h"
#include "game/player/input/LookJoystick.h"
#include "game/player/player/EnergyItem.h"
#include "game/player/player/FollowTailItem.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"
#include "game/player/player/PlayerGamepad.h"
#include "game/player/weapons/Weapon.h"
#include "game/player/weapons/kinds/WeaponKeys.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
namespace ui = engine::ui;

// Shared by the head and the tail, so both sit at the same height above the feet; it is 0.2 below
// the top of the 1.8 capsule.
constexpr float kHeadHeight = 1.6f;

// The generated view model of each weapon kind the player can hold ("<name>View").
std::string ViewModelOf(game::Weapons id) {
    using game::Weapons;
    static const std::map<Weapons, std::string> names = {
        {Weapons::Ak, "Rifle"},
        {Weapons::Stinger, "RocketLauncher"},
        {Weapons::Hand, "HandCannon"},
        {Weapons::LaserGun, "LaserGun"},
        {Weapons::Syringer_Magnify, "SyringeGun"},
        {Weapons::Syringer_Reduce, "SyringeGun"},
        {Weapons::Hammer, "Hammer"},
        {Weapons::Drill, "Drill"},
        {Weapons::Sword_1, "Sword"},
        {Weapons::Sword_2, "Sword"},
        {Weapons::Sword_3, "Sword"},
        {Weapons::FiretipSpear, "FireSpear"},
        {Weapons::BoxingGloves, "BoxingGloves"},
        {Weapons::AirClaw, "AirClaw"},
        {Weapons::Bomb, "Bomb"},
        {Weapons::Explosive, "Explosive"},
        {Weapons::Mine, "Mine"},
        {Weapons::GravityGun, "GravityGun"},
        {Weapons::PortalGun, "PortalGun"},
        {Weapons::TNT, "TntDetonator"},
    };
    // An unlisted kind, such as None, gives an empty string, which ViewModel takes as "show
    // nothing". A listed one gets the suffix: Hammer becomes "HammerView".
    auto it = names.find(id);
    return it == names.end() ? std::string() : it->second + "View";
}

// Shows the generated view model of the weapon in hand under the view-model camera, rebuilt when
// the weapon in hand changes (the carried weapons themselves stay on a layer no camera draws).
class ViewModel final : public engine::Component {
public:
    // Polls the weapon in hand instead of being told of a change, so whatever code switches
    // weapons needs no call here. No player or no weapon counts as None, which removes the model.
    void LateUpdate() override {
        const game::Player* p = game::Player::Instance();
        const game::Weapon* w = p ? p->currWeapon.Get() : nullptr;
        const game::Weapons id = w ? w->id : game::Weapons::None;
        // Nothing to do while the id is unchanged and either its model still exists or the kind
        // has none. The second test matters with empty hands: without it, the rest would run again
        // on each call. If the model was destroyed elsewhere, the first test fails and it is
        // rebuilt.
        if (id == shown && (model || ViewModelOf(id).empty())) return;
        shown = id;
        if (GameObject* old = model.Get()) engine::Destroy(old);
        // Cleared before the early return below, so a kind without a view model does not leave the
        // field on the destroyed one.
        model = nullptr;
        const std::string name = ViewModelOf(id);
        if (name.empty()) return;
        GameObject* rig = BuildRig(name, transform());
        // The view-model camera draws this layer alone and the head camera leaves it out, so a
        // part left on another layer would vanish from the hand and could appear in the world's
        // picture.
        SetLayerRecursively(*rig, kViewModelLayer);
        model = rig;
    }

private:
    // The kind last handled, which is not proof that a model exists: kinds without a view model
    // are recorded here too.
    game::Weapons shown = game::Weapons::None;
    engine::Ref<GameObject> model;
};

// The names "Head" and "ViewModelCamera" given below are part of a contract: SpawnPlayer finds the
// weapon mount by that path.
void BuildPlayer(GameObject& root) {
    root.SetTag("Player");
    root.SetLayer(kPlayerBodyLayer);
    auto* mover = root.AddComponent<engine::CharacterController>();
    mover->SetRadius(0.4f);
    mover->SetHeight(1.8f);
    // Half of the 1.8 height, so the capsule spans 0 to 1.8 and the root's origin lies at the
    // feet.
    mover->SetCenter({0, 0.9f, 0});
    mover->SetStepOffset(0.4f);
    auto* health = root.AddComponent<game::HealthItem>();
    auto* controller = root.AddComponent<game::PlayerController>();
    auto* player = root.AddComponent<game::Player>();
    // The components hold links to each other that are filled in here; SpawnPlayer and
    // BuildOnFootControls later reach the controller through the player's field.
    player->healthItem = health;
    player->controller = controller;
    root.AddComponent<game::PlayerGamepad>();

    auto* steps = root.AddComponent<engine::AudioSource>();
    steps->clip = engine::AudioClip::Load("Sounds/3_角色脚步声");
    steps->loop = true;
    steps->SetEnabled(false);  // the controller switches it on while walking on the ground
    controller->stepSound = steps;

    GameObject* head = GameObject::Create("Head", root.transform());
    head->transform()->SetLocalPosition({0, kHeadHeight, 0});
    head->SetTag("MainCamera");
    auto* eye = head->AddComponent<engine::Camera>();
    eye->farClipPlane = 600;
    eye->nearClipPlane = 0.1f;
    // Starts from all layers and clears three bits: the body, which would otherwise surround the
    // eye, the model in hand, which the second camera draws, and the carried weapons' working
    // objects.
    eye->cullingMask = engine::LayerMask::kEverything &
                       ~((1u << kPlayerBodyLayer) | (1u << kViewModelLayer) | (1u << kCarriedLayer));
    head->AddComponent<engine::AudioListener>();
    controller->camera = head->transform();

    // The weapon in hand: its own camera, drawn last over a cleared depth, with a near plane close
    // enough for a model held a few centimetres in front of the eye.
    GameObject* hands = GameObject::Create("ViewModelCamera", head->transform());
    auto* handsCam = hands->AddComponent<engine::Camera>();
    handsCam->clearFlags = engine::CameraClear::DepthOnly;
    handsCam->cullingMask = 1u << kViewModelLayer;
    handsCam->depth = 1;
    handsCam->nearClipPlane = 0.01f;
    handsCam->farClipPlane = 10;
    // The component sits on the camera's own object, so the models it builds under its transform
    // follow the view without further code.
    hands->AddComponent<ViewModel>();

    // Starts 2 units ahead of the root at eye height and follows the head with no extra offset. It
    // is a child of the root, not of the head, so the head's turning reaches it through the follow
    // component alone.
    GameObject* tail = GameObject::Create("Tail", root.transform());
    tail->transform()->SetLocalPosition({0, kHeadHeight, 2});
    auto* follow = tail->AddComponent<game::FollowTailItem>();
    follow->target = head->transform();
    follow->offset = {0, 0, 0};
    player->tailItem = follow;

    GameObject* body = BuildRig("PlayerBody", root.transform());
    SetLayerRecursively(*body, kPlayerBodyLayer);
}

// ---- the on-foot controls ----

struct Atlas {
    std::shared_ptr<ui::SpriteAtlas> atlas;
    // The returned pointer shares ownership of the atlas while pointing at a sprite inside it. An
    // image that keeps its sprite therefore keeps the atlas alive after the local Atlas in
    // BuildOnFootControls is gone.
    std::shared_ptr<const ui::Sprite> Find(const char* name) const {
        return std::shared_ptr<const ui::Sprite>(atlas, atlas->Find(name));
    }
};

// Both anchors are the same point, so the size is absolute and does not stretch with the parent,
// and the centred pivot makes pos the centre. For Fire, anchor {1, 0}, position {-250, 260} and
// size 210 put its edges 145 and 355 units left of the screen's right side.
ui::RectTransform* Place(GameObject* go, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* rt = go->GetComponent<ui::RectTransform>();
    rt->SetAnchors(anchor, anchor);
    rt->SetPivot({0.5f, 0.5f});
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

// Leaves the rectangle alone: the caller has to follow with Place or a stretch to size the
// picture.
ui::Image* Picture(const Atlas& a, GameObject* parent, const char* name, const char* sprite,
                   engine::Color color) {
    GameObject* go = ui::CreateUiObject(name, parent->transform());
    auto* img = go->AddComponent<ui::Image>();
    img->SetSprite(a.Find(sprite));
    img->SetColor(color);
    return img;
}

void Label(GameObject* button, const char* key) {
    GameObject* go = ui::CreateUiObject("Label", button->transform());
    go->GetComponent<ui::RectTransform>()->StretchToParent();
    auto* text = go->AddComponent<ui::Text>();
    text->SetFontSize(30);
    text->SetColor({1, 1, 1, 1});
    text->SetAlignment(ui::TextAlign::MiddleCenter);
    // The label covers the whole button, so it must not take touches meant for the face
    // underneath.
    text->raycastTarget = false;
    go->AddComponent<game::LocalizationText>()->key = key;
    // Writes the current translation at once; the LocalizationText added above carries the key. If
    // the key has no value, no text is set here.
    if (auto v = game::LocalizationManager::GetInstance().GetValue(key)) text->SetText(*v);
}

// A round button of the given colour with its label, anchored to the bottom-right corner.
GameObject* RoundButton(const Atlas& a, GameObject* canvas, const char* name, const char* key, Vector2 pos,
                        float size, engine::Color color) {
    ui::Image* face = Picture(a, canvas, name, "circle", color);
    Place(face->gameObject(), {1, 0}, pos, {size, size});
    Label(face->gameObject(), key);
    return face->gameObject();
}

// Channels are fractions of 255: 0.898, 0.282 and 0.302 stand for 229, 72 and 77. The button faces
// are partly transparent so the world shows through; the ring's cyan is opaque.
constexpr engine::Color kRed{0.898f, 0.282f, 0.302f, 0.85f};
constexpr engine::Color kBlue{0.243f, 0.588f, 0.902f, 0.85f};
constexpr engine::Color kOrange{0.961f, 0.588f, 0.165f, 0.85f};
constexpr engine::Color kGreen{0.36f, 0.78f, 0.38f, 0.85f};
constexpr engine::Color kNight{0.11f, 0.133f, 0.188f, 0.62f};
constexpr engine::Color kCyan{0.271f, 0.831f, 0.941f, 1};

}  // namespace

// Reaches the children present at the time of the call. Anything attached later keeps its own
// layer, so call this after the subtree is complete.
void SetLayerRecursively(GameObject& root, int layer) {
    root.SetLayer(layer);
    for (int i = 0; i < root.transform()->childCount(); ++i)
        SetLayerRecursively(*root.transform()->GetChild(i)->gameObject(), layer);
}

void RegisterPlayerTemplate() {
    // Keeps the first registration, so SpawnPlayer can call this each time.
    if (engine::Prefabs::Exists(kPlayerTemplate)) return;
    engine::Prefabs::Register(kPlayerTemplate, BuildPlayer);
}

engine::GameObject* BuildOnFootControls(game::Player& player) {
    // One event system serves all canvases, so a new one is made only if the scene has none yet.
    if (!ui::EventSystem::current()) GameObject::Create("EventSystem")->AddComponent<ui::EventSystem>();
    Atlas a{ui::SpriteAtlas::Load("UI/ui", engine::GetRenderDevice())};
    GameObject* canvas = GameObject::Create("OnFootControls");
    canvas->AddComponent<ui::Canvas>();
    auto* scaler = canvas->AddComponent<ui::CanvasScaler>();
    scaler->uiScaleMode = ui::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1920, 1080};
    // Weighs width and height equally when the screen's shape differs from the 1920x1080
    // reference.
    scaler->matchWidthOrHeight = 0.5f;
    // May be null; the look pad and the stick are then still built but not handed to a controller.
    game::PlayerController* controller = player.controller.Get();

    // The look pad: the right half, under the buttons (an invisible area takes the touches).
    GameObject* lookArea = ui::CreateUiObject("LookPad", canvas->transform());
    auto* lookRt = lookArea->GetComponent<ui::RectTransform>();
    // Anchors from the middle to the right edge over the full height, with no extra size, give
    // exactly the right half at any resolution. The pad is created before the buttons, so they lie
    // over it and get the touch first.
    lookRt->SetAnchors({0.5f, 0}, {1, 1});
    lookRt->SetSizeDelta({0, 0});
    lookRt->SetAnchoredPosition({0, 0});
    lookArea->AddComponent<ui::Image>()->SetColor({1, 1, 1, 0});
    auto* look = lookArea->AddComponent<game::LookJoystick>();
    lookArea->AddComponent<game::LookPad>()->pad = look;
    if (controller) controller->look = look;

    // The movement stick, bottom left.
    GameObject* stickArea = ui::CreateUiObject("MoveStick", canvas->transform());
    // The touch area is larger than the visible stick: it spans 40 to 560 across and 40 to 520 up,
    // around a base of 250, so a thumb may land beside the picture.
    Place(stickArea, {0, 0}, {300, 280}, {520, 480});
    stickArea->AddComponent<ui::Image>()->SetColor({1, 1, 1, 0});
    ui::Image* base = Picture(a, stickArea, "Base", "joystick_base", {1, 1, 1, 1});
    Place(base->gameObject(), {0.5f, 0.5f}, {0, 0}, {250, 250});
    // Base and knob are pictures only. The transparent area behind them takes the touch, since the
    // Joystick sits on that object.
    base->raycastTarget = false;
    ui::Image* knob = Picture(a, base->gameObject(), "Knob", "joystick_knob", {1, 1, 1, 1});
    Place(knob->gameObject(), {0.5f, 0.5f}, {0, 0}, {110, 110});
    knob->raycastTarget = false;
    auto* joy = stickArea->AddComponent<ui::Joystick>();
    joy->type = ui::JoystickType::Fixed;
    joy->deadZone = 0.1f;
    joy->background = base->gameObject()->GetComponent<ui::RectTransform>();
    joy->handle = knob->gameObject()->GetComponent<ui::RectTransform>();
    stickArea->AddComponent<game::StickAxes>()->stick = joy;
    // The controller is given the area object, which carries both the Joystick and its StickAxes.
    if (controller) controller->joy = stickArea;

    // Fire: the big button under the right thumb; it can be dragged to aim.
    GameObject* fire = RoundButton(a, canvas, "Fire", "开火", {-250, 260}, 210, kRed);
    auto* drag = fire->AddComponent<game::ButtonDragging>();
    // Shares the look pad's joystick, so a drag that begins on the fire button turns the view
    // while the attack goes on.
    drag->lookJoy = look;
    // Press and release work as a pair: attacking stays switched on from one callback to the
    // other.
    drag->pointDownEvent.push_back([] { game::Player::SetAttacking(true); });
    drag->pointUpEvent.push_back([] { game::Player::SetAttacking(false); });

    GameObject* jump = RoundButton(a, canvas, "Jump", "跳跃", {-150, 520}, 150, kBlue);
    // The player is looked up at the moment of the press, so the callback holds no pointer that
    // could outlive him, and a press without a player does nothing. Throw and Grab work the same
    // way.
    jump->AddComponent<game::HoldButton>()->onDown = [] {
        if (game::Player* p = game::Player::Instance()) p->Jump();
    };

    // Jet: a night disc inside the cyan ring that empties with the energy.
    GameObject* jet = RoundButton(a, canvas, "Jet", "喷射", {-520, 170}, 150, kNight);
    ui::Image* ring = Picture(a, jet, "Ring", "jet_ring", kCyan);
    ring->gameObject()->GetComponent<ui::RectTransform>()->StretchToParent({-14, -14}, {-14, -14});
    ring->SetType(ui::ImageType::Filled);
    ring->fillMethod = ui::FillMethod::Radial360;
    ring->fillOrigin = 2;  // from the top
    // The ring lies over the button's face, so it must let touches through to the button.
    ring->raycastTarget = false;
    jet->AddComponent<game::EnergyItem>();
    auto* jetButton = jet->AddComponent<game::JetButton>();
    jetButton->ring = ring;
    if (auto* pad = player.gameObject()->GetComponent<game::PlayerGamepad>()) {
        // Reads the EnergyItem added to the button above, so this block has to come after that;
        // the gamepad and the jet button then use the same item.
        pad->jet = jet->GetComponent<game::EnergyItem>();
        // A click on a button presses it; one on the look pad (or the bare screen) takes the pointer.
        pad->overControls = [lookPad = engine::Ref<GameObject>(lookArea)](Vector2 at) {
            std::vector<ui::RaycastResult> hits;
            ui::EventSystem::RaycastAll(at, hits);
            // All hits are examined, not just the topmost: a point on Fire also lies over the look
            // pad and must still count as a control. No hits, or the pad alone, gives false.
            for (const ui::RaycastResult& h : hits)
                if (h.gameObject != lookPad.Get()) return true;
            return false;
        };
    }

    GameObject* toss = RoundButton(a, canvas, "Throw", "投掷", {-420, 440}, 120, kOrange);
    toss->AddComponent<game::HoldButton>()->onDown = [] {
        if (game::Player* p = game::Player::Instance()) p->Throw();
    };
    GameObject* grab = RoundButton(a, canvas, "Grab", "抓取", {-600, 360}, 120, kGreen);
    auto* hold = grab->AddComponent<game::HoldButton>();
    // Grab works while held: pressing takes an object and releasing puts it down.
    hold->onDown = [] {
        if (game::Player* p = game::Player::Instance()) p->TakeObj();
    };
    hold->onUp = [] {
        if (game::Player* p = game::Player::Instance()) p->PutObj();
    };
    return canvas;
}

game::Player* SpawnPlayer(const Vector3& position, float yawDegrees, bool equip) {
    RegisterPlayerTemplate();
    GameObject* go = engine::Prefabs::Instantiate(kPlayerTemplate, position, engine::Euler(0, yawDegrees, 0));
    game::Player* player = go ? go->GetComponent<game::Player>() : nullptr;
    // Covers both failures, an instantiation that returned nothing and an object without a Player
    // component, so callers have one null to check.
    if (!player) {
        engine::Debug::LogError("Player: the player template could not be built");
        return nullptr;
    }
    // The weapons the arena carries, held at the view-model camera (their muzzles in front of the
    // eye) on a layer no camera draws: the generated view model shows the one in hand.
    GameObject* hands = go->transform()->Find("Head/ViewModelCamera")->gameObject();
    game::WeaponKeys* keys = ArmCamera(*hands);
    // Runs after ArmCamera because the layer reaches only objects that already exist. Just the
    // "Arsenal" subtree is changed; the camera's other children, such as the model in hand, keep
    // their layers.
    if (engine::Transform* arsenal = hands->transform()->Find("Arsenal"))
        SetLayerRecursively(*arsenal->gameObject(), kCarriedLayer);
    for (const engine::Ref<game::Weapon>& w : keys->arsenal) {
        // Empty entries are added too, so the list keeps the arsenal's order and positions; the id
        // test below therefore checks the reference first.
        player->weapons.push_back(w);
        if (w && w->id == game::Weapons::GravityGun) player->gravityItem = w;  // always carried
    }
    player->defaultWeapon = game::Weapons::Ak;
    player->throws = {{game::Throws::Hammer, kThrowHammer}};
    // The controls come before the Init calls, so the controller already has its look pad and
    // stick when its own Init runs.
    BuildOnFootControls(*player);
    if (equip) player->Init();
    // Runs even when equip is false: that flag holds back only the player's Init, which the caller
    // must then make itself.
    if (game::PlayerController* c = player->controller.Get()) c->Init();
    return player;
}

}  // namespace content
