/*
 * Builds weapons, bullets, charges, effects, blocks and portals in code and registers each builder
 * under a template path. A builder fills an empty root object with components, plain coloured
 * shapes and, where a rig resource exists, a generated model that replaces those shapes. Templates
 * refer to one another by path: a gun names its bullet, and a bullet names the effect taken at its
 * impact, so a path has to be registered before it is instantiated. Weapons() is the ordered table
 * behind the public key list, the weapon templates and the arsenal. ArmCamera ties it together: it
 * registers the templates, sets up the projectile layer, then builds, dresses and hides one weapon
 * per key under the camera.
 */
#include "content/templates/weapons/WeaponTemplates.h"

#include <optional>

#include <functional>
#include <map>
#include <memory>

#include "content/models/rig/RigLoader.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Effects.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/LayerMask.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Transform.h"
#include "game/core/sound/Sounds.h"
#include "game/player/player/Player.h"
#include "game/player/projectiles/BeamTrail.h"
#include "game/player/projectiles/Block.h"
#include "game/player/projectiles/BodyDestroy.h"
#include "game/player/projectiles/BulletItem.h"
#include "game/player/projectiles/Charges.h"
#include "game/player/projectiles/ExplosionItem.h"
#include "game/player/projectiles/Throw.h"
#include "game/player/weapons/WeaponNames.h"
#include "game/player/weapons/kinds/HitMarker.h"
#include "game/player/weapons/kinds/WeaponGuns.h"
#include "game/player/weapons/kinds/WeaponKeys.h"
#include "game/player/weapons/kinds/WeaponLaseEye.h"
#include "game/player/weapons/kinds/WeaponMelee.h"
#include "game/player/weapons/kinds/WeaponNPC.h"
#include "game/player/weapons/kinds/WeaponThrown.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"
#include "game/sandbox/weapons/PortalItem.h"
#include "game/sandbox/weapons/WeaponGravity.h"
#include "game/sandbox/weapons/WeaponPortal.h"
#include "game/sandbox/weapons/WeaponTNT.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;

// Explosions look for voxel objects and health on the game's layers (the player, units, buildings,
// vehicles); voxel objects a scene leaves on the Default layer are looked for there too.
constexpr uint32_t kChargeLayers = game::kExplosionDamageLayers | engine::LayerMask::kDefault;

// Makes a new material on each call, so recolouring one shape later does not tint another.
std::shared_ptr<engine::Material> Paint(const Color& c, bool unlit = false) {
    auto m = std::make_shared<engine::Material>();
    m->color = c;
    m->unlit = unlit;
    return m;
}

/// A coloured shape under `parent` (no collider).
GameObject* Shape(engine::PrimitiveType type, GameObject& parent, const char* name, const Vector3& at,
                  const Vector3& size, const Color& c, bool unlit = false) {
    GameObject* go = engine::CreatePrimitive(type);
    go->SetName(name);
    go->transform()->SetParent(parent.transform(), false);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalScale(size);
    go->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint(c, unlit));
    return go;
}
GameObject* Box(GameObject& parent, const char* name, const Vector3& at, const Vector3& size,
                const Color& c) {
    return Shape(engine::PrimitiveType::Cube, parent, name, at, size, c);
}

/// A child with a particle emitter that waits to be played.
engine::ParticleSystem* Emitter(GameObject& parent, const char* name, const Vector3& at,
                                const std::function<void(engine::ParticleEmitterDef&)>& set) {
    GameObject* go = GameObject::Create(name, parent.transform());
    go->transform()->SetLocalPosition(at);
    auto* ps = go->AddComponent<engine::ParticleSystem>();
    // These defaults are written before the caller's function runs, so whatever it sets wins. The
    // hammer's trail relies on this to turn looping and a steady rate back on.
    ps->def.looping = false;
    ps->def.playOnAwake = false;
    // With a rate of zero, particles come from the bursts the caller lists; a caller with neither
    // bursts nor a rate would get an emitter that shows nothing.
    ps->def.emissionRate = 0;
    set(ps->def);
    // The definition can still be changed through the returned pointer, as Hammer does after the
    // call.
    return ps;
}

// A single burst of ten short-lived particles in a narrow cone. The callers pass a zero offset and
// use the muzzle or exit object as parent, so the flash follows when that object is moved.
engine::ParticleSystem* MuzzleFlash(GameObject& parent, const Vector3& at, const Color& c) {
    return Emitter(parent, "Flash", at, [&](engine::ParticleEmitterDef& d) {
        d.duration = 0.1f;
        d.bursts = {{0, 10}};
        d.startLifetime = {0.05f, 0.12f};
        d.startSpeed = {2, 5};
        d.startSize = {0.12f, 0.3f};
        d.startColor = c;
        // Alpha falls to zero, so the particles fade out instead of vanishing at full brightness.
        d.endColor = {1, 0.6f, 0.2f, 0};
        d.endSize = 0.3f;
        d.shape = engine::ParticleShape::Cone;
        d.shapeAngle = 18;
        d.shapeRadius = 0.03f;
    });
}

// Sparks fly in every direction, unlike the cone of MuzzleFlash. End colour and end size are not
// set, so they keep the emitter definition's defaults.
engine::ParticleSystem* HitSpark(GameObject& parent, const Vector3& at, const Color& c) {
    return Emitter(parent, "Hit", at, [&](engine::ParticleEmitterDef& d) {
        d.duration = 0.2f;
        d.bursts = {{0, 14}};
        d.startLifetime = {0.15f, 0.35f};
        d.startSpeed = {3, 7};
        d.startSize = {0.05f, 0.12f};
        d.startColor = c;
        d.shape = engine::ParticleShape::Sphere;
        d.shapeRadius = 0.1f;
    });
}

// ---------------------------------------------------------------- effects

void Explosion(GameObject& root) {
    // The duration has to outlast the slowest particles. Smoke bursts at 0.05 and lives at most
    // 2.6, so the last of it is gone by 2.65, inside the 3 given here; lengthening the smoke means
    // raising this too.
    auto* fx = root.AddComponent<game::ExplosionItem>();
    fx->duration = 3;
    fx->shake = 0.45f;
    fx->shakeRange = 70;
    Emitter(root, "Fireball", {}, [](engine::ParticleEmitterDef& d) {
        d.duration = 0.3f;
        d.bursts = {{0, 46}};
        d.startLifetime = {0.35f, 0.8f};
        d.startSpeed = {2, 7};
        d.startSize = {1.0f, 2.2f};
        d.startColor = {1, 0.62f, 0.16f, 1};
        d.endColor = {0.9f, 0.15f, 0.02f, 0};
        d.endSize = 2.2f;
        d.drag = 2.5f;
        d.shape = engine::ParticleShape::Sphere;
        d.shapeRadius = 0.8f;
    });
    Emitter(root, "Smoke", {}, [](engine::ParticleEmitterDef& d) {
        d.duration = 0.6f;
        // The smoke starts slightly after the fireball, so the flash is seen first and the smoke
        // then takes over.
        d.bursts = {{0.05f, 30}};
        d.startLifetime = {1.4f, 2.6f};
        d.startSpeed = {1, 3.5f};
        d.startSize = {1.4f, 2.8f};
        d.startColor = {0.3f, 0.29f, 0.28f, 0.85f};
        d.endColor = {0.5f, 0.5f, 0.5f, 0};
        d.endSize = 2.6f;
        // Negative gravity makes the smoke drift upwards, while the sparks below use full gravity
        // and fall.
        d.gravityModifier = -0.06f;
        d.drag = 0.8f;
        d.shape = engine::ParticleShape::Sphere;
        d.shapeRadius = 1.2f;
    });
    Emitter(root, "Sparks", {}, [](engine::ParticleEmitterDef& d) {
        d.duration = 0.2f;
        d.bursts = {{0, 60}};
        d.startLifetime = {0.3f, 0.7f};
        d.startSpeed = {9, 18};
        d.startSize = {0.08f, 0.18f};
        d.startColor = {1, 0.9f, 0.45f, 1};
        d.endColor = {1, 0.4f, 0.1f, 0};
        d.gravityModifier = 1;
        d.shape = engine::ParticleShape::Sphere;
        d.shapeRadius = 0.3f;
    });
}

// The dust emitter is handed to the effect component here, which Explosion does not do with its
// three emitters. Its longest particle lives 0.9, so it ends within the duration of 1.2.
void Impact(GameObject& root) {
    auto* fx = root.AddComponent<game::ExplosionItem>();
    fx->duration = 1.2f;
    fx->dust = Emitter(root, "Dust", {}, [](engine::ParticleEmitterDef& d) {
        d.duration = 0.2f;
        d.bursts = {{0, 16}};
        d.startLifetime = {0.4f, 0.9f};
        d.startSpeed = {1.5f, 4};
        d.startSize = {0.15f, 0.35f};
        d.startColor = {0.7f, 0.66f, 0.6f, 1};
        d.endColor = {1, 1, 1, 0};
        d.endSize = 1.8f;
        d.gravityModifier = 0.6f;
        d.drag = 1.5f;
        d.shape = engine::ParticleShape::Sphere;
        d.shapeRadius = 0.15f;
    });
}

// Mesh and material are left unset, because this template is a generic shell: whoever takes a
// piece has to supply its look.
void BodyPiece(GameObject& root) {
    root.AddComponent<engine::MeshFilter>();
    root.AddComponent<engine::MeshRenderer>();
    root.AddComponent<engine::BoxCollider>();
    root.AddComponent<engine::Rigidbody>()->SetMass(2);
    root.AddComponent<game::BodyDestroyClone>();
}

// ---------------------------------------------------------------- bullets

struct BulletLook {
    // The fields are filled by position in RegisterWeaponTemplates, so inserting or reordering one
    // silently shifts the values of the table there.
    game::BulletType type;
    float speed;
    float carveRadius;  ///< cells
    Color colour;
    // Scale of the tracer sphere and, for a bullet that flies as a body, the diameter of its
    // collider.
    float size;
    // May be null, as it is for the two syringe bullets.
    const char* effect;  ///< template taken at the impact
    bool visible = true;
    bool beam = false;
    /// Flies as a rigid body instead of by ray: the melee hit volumes, which must also strike what
    /// they are spawned touching.
    bool body = false;
};

// Shared builder for player bullets (BulletItem) and unit bullets (NpcBulletItem). B has to offer
// type, speed, carve and particle. A bullet without a body gets neither a rigid body nor a
// collider here, so its component has to find hits itself.
template <class B>
void Bullet(GameObject& root, const BulletLook& look) {
    // The layer is what exempts bullets and charges from hitting each other, once
    // SetUpProjectileLayer has run.
    root.SetLayer(kProjectileLayer);
    if (look.body) {
        auto* rb = root.AddComponent<engine::Rigidbody>();
        // Without this the hit volume would sink as it flies instead of going straight.
        rb->SetUseGravity(false);
        rb->SetMass(0.2f);
        // Half the size, but never below 0.1, so that a tiny bullet still has a volume that can
        // touch something. The melee volume of size 0.6 gets a radius of 0.3.
        root.AddComponent<engine::SphereCollider>()->SetRadius(std::max(look.size * 0.5f, 0.1f));
    }
    auto* b = root.AddComponent<B>();
    b->type = look.type;
    b->speed = look.speed;
    // The syringe bullets pass 0 here, since they are meant to change a target's size and not to
    // carve it.
    b->carve.destructionRadius = look.carveRadius;
    // A null effect is turned into an empty path, so no null pointer is handed on as text.
    b->particle = look.effect ? look.effect : "";
    if (look.visible)
        Shape(engine::PrimitiveType::Sphere, root, "Tracer", {}, Vector3(look.size), look.colour, true);
    // Used by the laser: the line runs from the shot's colour to white and widens from 0.05 to
    // 0.16. The line renderer is added before BeamTrail, which sits on the same object.
    if (look.beam) {
        auto* line = root.AddComponent<engine::LineRenderer>();
        line->startColor = look.colour;
        line->endColor = Color{1, 1, 1, 1};
        line->startWidth = 0.05f;
        line->endWidth = 0.16f;
        root.AddComponent<game::BeamTrail>();
    }
}

// ---------------------------------------------------------------- charges

template <class C>
void Charge(GameObject& root, float force, float carveRadius, const Color& colour, float size) {
    // Shared builder for thrown charges. C has to offer force, destructionRadius, explosion,
    // layerMask_Damage and body. The force is handed on unchanged, and the values differ widely
    // between classes: 600 for the bomb, 22 for the explosive, 14 for the mine.
    root.SetLayer(kProjectileLayer);
    auto* rb = root.AddComponent<engine::Rigidbody>();
    rb->SetMass(1);
    // The sphere fits inside the drawn cube: a charge of size 0.4 gets a radius of 0.2, so the
    // cube's corners reach a little beyond what collides.
    root.AddComponent<engine::SphereCollider>()->SetRadius(size * 0.5f);
    auto* c = root.AddComponent<C>();
    c->force = force;
    c->destructionRadius = carveRadius;
    // A path and not an object: the explosion is looked up when it is needed, so its template may
    // be registered after this one.
    c->explosion = kEffectExplosion;
    c->layerMask_Damage = kChargeLayers;
    // The visible cube is a child, so the charge component can move or hide it without touching
    // the rigid body on the root.
    GameObject* body = Box(root, "Body", {}, Vector3(size), colour);
    c->body = body->transform();
}

// The hammer in flight, as opposed to the one held in the hand, which OneHand builds.
void Hammer(GameObject& root) {
    root.SetLayer(kProjectileLayer);
    root.AddComponent<engine::Rigidbody>()->SetMass(3);
    // One box covers both shapes. It spans z from -0.6 to 0.6; the handle fills -0.6 to 0.3 and
    // the head 0.275 to 0.625, so the two overlap slightly and leave no gap. Keep the box in step
    // when moving either.
    root.AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 1.2f});
    auto* h = root.AddComponent<game::ThrowHammer>();
    h->carve.destructionRadius = 3;
    h->carve.minCollisionRelative = 3;
    Box(root, "Head", {0, 0, 0.45f}, {0.5f, 0.5f, 0.35f}, {0.45f, 0.47f, 0.52f});
    Box(root, "Handle", {0, 0, -0.15f}, {0.1f, 0.1f, 0.9f}, {0.5f, 0.33f, 0.18f});
    // The trail the spinning hammer leaves.
    auto* trail = Emitter(root, "Trail", {0, 0, 0.45f}, [](engine::ParticleEmitterDef& d) {
        // Overrides Emitter's one-shot defaults: the trail has no bursts and lives on its steady
        // rate.
        d.looping = true;
        d.emissionRate = 60;
        d.startLifetime = {0.25f, 0.4f};
        d.startSpeed = {0, 0.2f};
        d.startSize = {0.2f, 0.3f};
        d.startColor = {0.75f, 0.85f, 1, 0.7f};
        d.endColor = {1, 1, 1, 0};
        d.endSize = 0.2f;
        d.shape = engine::ParticleShape::Point;
    });
    // Emitter switches this off. The hammer component is not handed the trail, so the trail has to
    // start by itself when the hammer appears.
    trail->def.playOnAwake = true;
}

// A placed block, so it sits on the building layer and has no rigid body, unlike the thrown
// charges. It does share their explosion template and damage layers.
void TntBlock(GameObject& root) {
    root.SetLayer(game::layers::kBuilding);
    root.AddComponent<engine::BoxCollider>();
    auto* tnt = root.AddComponent<game::Block_TNT>();
    tnt->explosion = kEffectExplosion;
    tnt->destructionRadius = 8;
    tnt->layerMask_Damage = kChargeLayers;
    Box(root, "Body", {}, Vector3(1), {0.8f, 0.12f, 0.1f});
    // Slightly wider than the body, so its sides stand 0.01 outside the cube's faces. At equal
    // size the two surfaces would coincide and flicker.
    Box(root, "Band", {}, {1.02f, 0.3f, 1.02f}, {0.92f, 0.88f, 0.8f});
}

// ---------------------------------------------------------------- weapons

/// The generated model of each weapon key.
std::string_view ModelOf(std::string_view key) {
    // Several keys share a model: the three swords, and both syringe guns. The transparent
    // comparator std::less<> lets find take the string_view without building a string first.
    static const std::map<std::string, std::string, std::less<>> models = {
        {"Ak", "Rifle"},
        {"Stinger", "RocketLauncher"},
        {"Hand", "HandCannon"},
        {"LaserGun", "LaserGun"},
        {"Syringer_Magnify", "SyringeGun"},
        {"Syringer_Reduce", "SyringeGun"},
        {"Hammer", "Hammer"},
        {"Drill", "Drill"},
        {"Sword_1", "Sword"},
        {"Sword_2", "Sword"},
        {"Sword_3", "Sword"},
        {"FiretipSpear", "FireSpear"},
        {"BoxingGloves", "BoxingGloves"},
        {"AirClaw", "AirClaw"},
        {"Bomb", "Bomb"},
        {"Explosive", "Explosive"},
        {"Mine", "Mine"},
        {"Tank", "TankCannon"},
        {"Plane", "JetGun"},
        {"GravityGun", "GravityGun"},
        {"PortalGun", "PortalGun"},
        {"TNT", "TntDetonator"},
    };
    // An unlisted key gives an empty view, which Model and WearViewModel both read as having no
    // model. Otherwise the view points into the static map, so it stays valid after the return.
    const auto it = models.find(key);
    return it == models.end() ? std::string_view{} : std::string_view(it->second);
}

/// The front of a model (its foremost part's middle), in metres from its origin. Models face low y;
/// the loader stands them up so that low y looks down +z and z is up.
Vector3 FrontOf(const Rig& rig) {
    // Starts beyond any real part, so the first part examined is always taken. With no parts at
    // all the result would stay at the origin; the callers rule that out by checking for an empty
    // rig first.
    float front = 1e9f;
    Vector3 at{0};
    for (const RigPart& p : rig.parts) {
        // The part's lowest corner in rig cells: its joint less its pivot.
        const Vector3 low = rig.JointInRig(p.name) - p.pivot;
        // On a tie the earlier part in the list is kept, so part order decides which of two
        // equally forward parts sets the muzzle.
        if (low.y >= front) continue;
        front = low.y;
        // Middle of the part across and in height, with rig z becoming y and negated rig y
        // becoming z. A low corner of (-1, -20, 3) and a size of 2 by 4 in x and z give (0, 5,
        // 20); at a cell size of 0.05 that is (0, 0.25, 1) metres.
        at = {low.x + p.size.x * 0.5f, low.z + p.size.z * 0.5f, -low.y};
    }
    return at * rig.cellSize;
}

/// The weapon's generated model under `root` (its grip on the origin, muzzle forward) in place of
/// the plain shapes, which stay as the fallback when the model cannot be read. Returns the front
/// of the model (metres ahead of the grip, at its height) when it was built.
std::optional<Vector3> Model(GameObject& root, std::string_view key, GameObject* const* shapes,
                             size_t count) {
    const std::string_view model = ModelOf(key);
    // Checking for the resource first lets a weapon without a generated model keep its plain
    // shapes without trying to load anything.
    if (model.empty() || !engine::Resources::Exists("Rigs/" + std::string(model))) return std::nullopt;
    std::optional<Rig> rig = LoadRig(model);
    if (!rig || rig->parts.empty()) return std::nullopt;
    // The built rig is later looked up under the root by its model name, in WearViewModel and
    // Thrown, so that name has to remain the child's name.
    BuildRig(*rig, root.transform());
    // Reached only once a rig has been built, so the weapon is never left without a look. The
    // shapes are switched off and not destroyed, as a component may still point at one; null
    // entries are skipped.
    for (size_t i = 0; i < count; ++i)
        if (shapes[i]) shapes[i]->SetActive(false);
    return FrontOf(*rig);
}

/// Swaps a built weapon's look for its first-person view model (whose origin is the camera) and
/// moves its muzzle to the view model's front. False when there is no view model.
bool WearViewModel(GameObject& weapon, std::string_view key) {
    // Charges leave from the weapon's own place: a thrown weapon stays in the hand, not at the eye.
    if (weapon.GetComponent<game::WeaponThrown>()) return false;
    // A key without a model leaves just the suffix "View", which the next line rejects. For "Ak"
    // the model is "Rifle", so the rig sought is "RifleView".
    const std::string view = std::string(ModelOf(key)) + "View";
    if (view == "View" || !engine::Resources::Exists("Rigs/" + view)) return false;
    std::optional<Rig> rig = LoadRig(view);
    if (!rig || rig->parts.empty()) return false;
    // These are the names the builders give their plain shapes. A new shape name has to be added
    // here too, or that shape would stay visible among the view model's parts.
    for (const char* look : {"Body", "Grip", "Handle", "Head", "Left", "Right", "Barrel", "Charge"})
        if (engine::Transform* t = weapon.transform()->Find(look)) t->gameObject()->SetActive(false);
    // The ordinary rig, if Model built one, is a child under the model's name and has to go as
    // well, or two models would overlap.
    if (engine::Transform* t = weapon.transform()->Find(ModelOf(key))) t->gameObject()->SetActive(false);
    // Nothing is changed before this stage unless the view rig has loaded, so a false return
    // leaves the weapon exactly as its template built it.
    BuildRig(*rig, weapon.transform());
    if (engine::Transform* muzzle = weapon.transform()->Find("Muzzle"))
        muzzle->SetLocalPosition(FrontOf(*rig) + Vector3(0, 0, 0.05f));
    return true;
}

/// Range, damage and cool-down from the weapon's catalogue record (a missing record keeps the
/// defaults and says so).
void Stats(game::Weapon& w, std::string_view key) {
    // Loaded on the first weapon built and kept for the rest of the run. If that load gives null
    // it is not tried again, and each weapon then logs the warning below.
    static std::shared_ptr<game::SandboxItemDataContainer> catalogue = game::SandboxItemDataContainer::Load();
    std::optional<game::SandboxItemData> record =
        catalogue ? catalogue->FindSandboxItemDataByPrefabName(game::SandboxType::Weapon, key) : std::nullopt;
    if (!record) {
        engine::Debug::LogWarning("Weapons: no catalogue record for " + std::string(key) +
                                  "; default values");
        return;
    }
    // Copied once, while the weapon is being built, so later changes to the record do not reach
    // weapons that already exist.
    w.atkRange = record->atkRange;
    w.atkDamage = float(record->atkDamage);
    w.atkTimer = record->atkTimer;
}

// First step of the builders for the weapons in the table. W has to derive from game::Weapon, and
// Stats runs last so that catalogue values replace the defaults of W.
template <class W>
W* Arm(GameObject& root, std::string_view key, game::Weapons id, game::WeaponType type) {
    auto* w = root.AddComponent<W>();
    w->id = id;
    w->weaponName = game::NameOf(id);
    w->type = type;
    Stats(*w, key);
    return w;
}

// Builder for weapons with one muzzle. W has to offer bullet, shootPoint and shootParticle. The
// order matters: the shapes come first so that Model can hide them, and the muzzle comes after
// Model because its place depends on the model's front.
template <class W>
void Gun(GameObject& root, std::string_view key, game::Weapons id, game::WeaponType type, const char* bullet,
         const Color& colour, float length) {
    auto* w = Arm<W>(root, key, id, type);
    w->bullet = bullet;
    GameObject* shapes[] = {
        Box(root, "Body", {0, 0, length * 0.5f}, {0.12f, 0.16f, length}, colour),
        Box(root, "Grip", {0, -0.14f, 0.1f}, {0.08f, 0.18f, 0.1f}, {0.15f, 0.15f, 0.15f})};
    const std::optional<Vector3> front = Model(root, key, shapes, std::size(shapes));
    GameObject* muzzle = GameObject::Create("Muzzle", root.transform());
    // The small step of 0.05 puts the muzzle clear of the barrel. Without a model, a length of 0.8
    // gives a body from 0 to 0.8 and a muzzle at 0.85.
    muzzle->transform()->SetLocalPosition(front ? *front + Vector3(0, 0, 0.05f)
                                                : Vector3(0, 0, length + 0.05f));
    w->shootPoint = muzzle->transform();
    // A child of the muzzle, so it moves along when WearViewModel shifts the muzzle.
    w->shootParticle = MuzzleFlash(*muzzle, {}, {1, 0.85f, 0.45f, 1});
}

// Builder for melee weapons held in one hand. W has to offer bullet, bulletExit and hitParticle. A
// strike is a bullet as well: the invisible melee volume, which flies as a body.
template <class W>
void OneHand(GameObject& root, std::string_view key, game::Weapons id, const Color& head,
             const Color& handle) {
    auto* w = Arm<W>(root, key, id, game::WeaponType::近战武器);
    w->bullet = kBulletMelee;
    GameObject* shapes[] = {Box(root, "Handle", {0, 0, 0.25f}, {0.06f, 0.06f, 0.5f}, handle),
                            Box(root, "Head", {0, 0, 0.6f}, {0.18f, 0.2f, 0.3f}, head)};
    Model(root, key, shapes, std::size(shapes));
    GameObject* exit = GameObject::Create("Exit", root.transform());
    // A fixed point whether or not a model was built, since the model's front is ignored here. The
    // plain head spans z from 0.45 to 0.75, so the exit lies 0.15 ahead of it. It is not named
    // "Muzzle", so WearViewModel leaves it in place.
    exit->transform()->SetLocalPosition({0, 0, 0.9f});
    w->bulletExit = exit->transform();
    w->hitParticle = HitSpark(*exit, {}, {1, 0.8f, 0.5f, 1});
}

// Builder for paired melee weapons, with an exit and a hit spark for each hand. W has to offer the
// left and right fields set in the loop.
template <class W>
void TwoHands(GameObject& root, std::string_view key, game::Weapons id, const Color& colour) {
    auto* w = Arm<W>(root, key, id, game::WeaponType::近战武器);
    w->bullet = kBulletMelee;
    GameObject* shapes[2] = {};
    for (int side : {-1, 1}) {
        // Side -1 is the left hand at slot 0 and x -0.25; side 1 is the right hand at slot 1 and x
        // 0.25.
        shapes[side < 0 ? 0 : 1] =
            Box(root, side < 0 ? "Left" : "Right", {side * 0.25f, 0, 0.3f}, {0.18f, 0.18f, 0.24f}, colour);
        GameObject* exit = GameObject::Create(side < 0 ? "LeftExit" : "RightExit", root.transform());
        exit->transform()->SetLocalPosition({side * 0.25f, 0, 0.6f});
        auto* spark = HitSpark(*exit, {}, {0.8f, 0.9f, 1, 1});
        (side < 0 ? w->leftBulletExit : w->rightBulletExit) = exit->transform();
        (side < 0 ? w->leftHitParticle : w->rightHitParticle) = spark;
    }
    // A single rig holds both hands, so it replaces the two shapes together.
    Model(root, key, shapes, std::size(shapes));
}

// Builder for weapons that throw a charge. The held object is only a look; what flies is a
// separate object from the charge template.
template <class W>
void Thrown(GameObject& root, std::string_view key, game::Weapons id, const char* charge,
            const Color& colour) {
    auto* w = Arm<W>(root, key, id, game::WeaponType::投掷武器);
    w->charge = charge;
    GameObject* shape = Box(root, "Charge", {0, 0, 0.2f}, Vector3(0.28f), colour);
    // Set to the box first, so the weapon has a valid body even when no model can be built.
    w->body = shape;
    // The charge in the hand is the model when there is one: it is what hides while thrown.
    if (Model(root, key, &shape, 1))
        if (engine::Transform* model = root.transform()->Find(ModelOf(key))) w->body = model->gameObject();
}

// ---------------------------------------------------------------- the placing weapons

/// A muzzle child at the model's front (or `length` ahead of the plain shapes).
GameObject* Muzzle(GameObject& root, const std::optional<Vector3>& front, float length) {
    // Follows the same rule as the muzzle in Gun. The child's name matters, because WearViewModel
    // finds it by "Muzzle" to move it.
    GameObject* muzzle = GameObject::Create("Muzzle", root.transform());
    muzzle->transform()->SetLocalPosition(front ? *front + Vector3(0, 0, 0.05f)
                                                : Vector3(0, 0, length + 0.05f));
    return muzzle;
}

// Does not go through Gun, because this weapon has no bullet and no muzzle flash: it needs a start
// point, a beam and a looping sound.
void GravityGun(GameObject& root) {
    auto* w =
        Arm<game::WeaponGravity>(root, "GravityGun", game::Weapons::GravityGun, game::WeaponType::放置枪);
    GameObject* shapes[] = {
        Box(root, "Body", {0, 0, 0.25f}, {0.16f, 0.16f, 0.5f}, {0.95f, 0.55f, 0.15f}),
        Box(root, "Grip", {0, -0.14f, 0.1f}, {0.08f, 0.18f, 0.1f}, {0.15f, 0.15f, 0.15f})};
    // Model runs as the argument, so the shapes are already hidden and the front is known when the
    // muzzle is created.
    w->startPoint = Muzzle(root, Model(root, "GravityGun", shapes, std::size(shapes)), 0.5f)->transform();
    // The beam: world points, drawn in the world (the gun moves its object off the carried layer).
    GameObject* beam = GameObject::Create("Beam", root.transform());
    auto* line = beam->AddComponent<engine::LineRenderer>();
    line->startColor = {0.45f, 0.95f, 1, 0.9f};
    line->endColor = {0.8f, 1, 1, 0.6f};
    line->startWidth = 0.05f;
    line->endWidth = 0.12f;
    // Off at first, so that no beam shows until the weapon switches it on.
    line->SetEnabled(false);
    w->line = line;
    auto* hum = root.AddComponent<engine::AudioSource>();
    // Searches the sound table for the entry's path by name. If no entry matches, no clip is
    // assigned here and the source has nothing to play.
    for (const game::SoundEntry& e : game::Sounds::kAll)
        if (e.name == game::Sounds::MoveItem) hum->clip = engine::AudioClip::Load(std::string(e.path));
    hum->loop = true;
    // The source exists as soon as the weapon is built, including while it is hidden in the
    // arsenal, so it must not start by itself.
    hum->playOnAwake = false;
    w->audiosource = hum;
}

void PortalGun(GameObject& root) {
    auto* w =
        Arm<game::WeaponPortal>(root, "PortalGun", game::Weapons::PortalGun, game::WeaponType::特殊武器);
    w->weaponBulletType = game::WeaponBulletType::暗物质;
    GameObject* shapes[] = {
        Box(root, "Body", {0, 0, 0.3f}, {0.12f, 0.14f, 0.6f}, {0.92f, 0.92f, 0.9f}),
        Box(root, "Grip", {0, -0.14f, 0.1f}, {0.08f, 0.18f, 0.1f}, {0.15f, 0.15f, 0.15f})};
    // The muzzle is not stored in the component here, so its child name is the one link left for
    // finding it.
    Muzzle(root, Model(root, "PortalGun", shapes, std::size(shapes)), 0.6f);
}

// Has no muzzle and no bullet. It works through two other templates, the block to place and the
// ghost that marks the spot, and both have to be registered under these paths.
void TntGun(GameObject& root) {
    auto* w = Arm<game::WeaponTNT>(root, "TNT", game::Weapons::TNT, game::WeaponType::特殊武器);
    w->weaponBulletType = game::WeaponBulletType::高爆炸药;
    w->blockTemplate = kBlockTnt;
    w->markerTemplate = kMarkerTnt;
    GameObject* shapes[] = {Box(root, "Body", {0, 0, 0.15f}, {0.2f, 0.16f, 0.2f}, {0.8f, 0.12f, 0.1f})};
    Model(root, "TNT", shapes, std::size(shapes));
}

/// The ghost block that shows where the next TNT block goes: the block's size, see-through, no
/// collider, on the world's layer.
void TntMarker(GameObject& root) {
    root.SetLayer(game::layers::kDefault);
    // The same one-unit cube and band sizes as in TntBlock, so the ghost covers exactly the space
    // the block will take. Change both together.
    Shape(engine::PrimitiveType::Cube, root, "Ghost", {}, Vector3(1), {1, 0.3f, 0.25f, 0.35f}, true);
    Shape(engine::PrimitiveType::Cube, root, "Band", {}, {1.02f, 0.3f, 1.02f}, {1, 0.95f, 0.85f, 0.5f}, true);
}

/// One portal: a ring frame standing on the ground with a swirl of particles inside, and the trigger
/// the player walks into.
void Portal(GameObject& root, std::string_view model, const Color& swirl, const Color& glow) {
    root.SetLayer(game::layers::kPortal);
    auto* trigger = root.AddComponent<engine::BoxCollider>();
    trigger->SetIsTrigger(true);
    // Centre 1.2 and height 2.4 make the trigger span y from 0 to 2.4, so the portal's origin
    // belongs on the ground and not at the middle of the ring.
    trigger->SetCenter({0, 1.2f, 0});
    trigger->SetSize({2.0f, 2.4f, 0.8f});
    root.AddComponent<game::PortalItem>();
    GameObject* shapes[] = {
        Shape(engine::PrimitiveType::Cylinder, root, "Frame", {0, 1.2f, 0}, {2.2f, 0.08f, 2.2f}, glow, true)};
    // A cylinder stands along y; a quarter turn about x points its axis along z, so the disc faces
    // whoever walks up to it.
    if (shapes[0]) shapes[0]->transform()->SetLocalEulerAngles({90, 0, 0});
    if (engine::Resources::Exists("Rigs/" + std::string(model)))
        if (std::optional<Rig> rig = LoadRig(model); rig && !rig->parts.empty()) {
            BuildRig(*rig, root.transform());
            // As with weapons, the plain frame is hidden only after the rig is built, so a portal
            // always has a visible frame.
            shapes[0]->SetActive(false);
        }
    // The swirl: a disc of glowing dots drawn round the middle of the ring.
    GameObject* centre = GameObject::Create("Swirl", root.transform());
    centre->transform()->SetLocalPosition({0, 1.2f, 0});
    // Set up directly and not through Emitter, because this system runs without end from the
    // moment the portal appears. At 45 particles a second, each living at most 1.0, about 45 are
    // alive at once.
    auto* ps = centre->AddComponent<engine::ParticleSystem>();
    ps->def.looping = true;
    ps->def.playOnAwake = true;
    ps->def.emissionRate = 45;
    ps->def.startLifetime = {0.6f, 1.0f};
    ps->def.startSpeed = {0.2f, 0.6f};
    ps->def.startSize = {0.12f, 0.25f};
    ps->def.startColor = swirl;
    // Each particle shifts from the swirl colour to the glow colour while fading to nothing.
    ps->def.endColor = {glow.r, glow.g, glow.b, 0};
    ps->def.endSize = 0.05f;
    ps->def.shape = engine::ParticleShape::Sphere;
    ps->def.shapeRadius = 0.8f;
    Shape(engine::PrimitiveType::Cylinder, *centre, "Core", {}, {1.6f, 0.02f, 1.6f},
          {swirl.r, swirl.g, swirl.b, 0.45f}, true)
        ->transform()
        ->SetLocalEulerAngles({90, 0, 0});
}

using Builder = std::function<void(GameObject&)>;

// A vector and not a map, because order counts: it becomes the order of WeaponKeys and of the
// arsenal, whose first entry a camera without a player holds. Add new weapons at the end to leave
// existing positions alone.
const std::vector<std::pair<std::string, Builder>>& Weapons() {
    using game::Weapons;
    using game::WeaponType;
    static const std::vector<std::pair<std::string, Builder>> all = {
        {"Ak",
         [](GameObject& r) {
             Gun<game::WeaponAk>(r, "Ak", Weapons::Ak, WeaponType::步枪, kBulletRifle, {0.25f, 0.22f, 0.2f},
                                 0.8f);
         }},
        {"Stinger",
         [](GameObject& r) {
             Gun<game::WeaponStinger>(r, "Stinger", Weapons::Stinger, WeaponType::重型武器, kBulletRocket,
                                      {0.3f, 0.38f, 0.22f}, 1.1f);
         }},
        {"Hand",
         [](GameObject& r) {
             Gun<game::WeaponHand>(r, "Hand", Weapons::Hand, WeaponType::重型武器, kBulletFinger,
                                   {0.85f, 0.7f, 0.55f}, 0.5f);
         }},
        {"LaserGun",
         [](GameObject& r) {
             Gun<game::WeaponLaserGun>(r, "LaserGun", Weapons::LaserGun, WeaponType::特殊武器, kBulletLaser,
                                       {0.2f, 0.6f, 0.9f}, 0.7f);
         }},
        {"Syringer_Magnify",
         [](GameObject& r) {
             // Both syringe guns share a class and a model. The bullet template makes the
             // difference, through its Magnify or Reduce type.
             Gun<game::WeaponSyringer>(r, "Syringer_Magnify", Weapons::Syringer_Magnify, WeaponType::特殊武器,
                                       kBulletEnlarge, {0.3f, 0.85f, 0.4f}, 0.6f);
         }},
        {"Syringer_Reduce",
         [](GameObject& r) {
             Gun<game::WeaponSyringer>(r, "Syringer_Reduce", Weapons::Syringer_Reduce, WeaponType::特殊武器,
                                       kBulletShrink, {0.85f, 0.35f, 0.8f}, 0.6f);
         }},
        {"Hammer",
         [](GameObject& r) {
             OneHand<game::WeaponHammer>(r, "Hammer", Weapons::Hammer, {0.45f, 0.47f, 0.52f},
                                         {0.5f, 0.33f, 0.18f});
         }},
        {"Drill",
         [](GameObject& r) {
             OneHand<game::WeaponDrill>(r, "Drill", Weapons::Drill, {0.9f, 0.75f, 0.1f}, {0.2f, 0.2f, 0.2f});
         }},
        {"Sword_1",
         [](GameObject& r) {
             // The three swords share a class and a model. They differ in id, in the catalogue
             // record found by key, and in the colours of the plain shapes, which show only when
             // no model is built.
             OneHand<game::WeaponSword>(r, "Sword_1", Weapons::Sword_1, {0.75f, 0.6f, 0.4f},
                                        {0.3f, 0.2f, 0.1f});
         }},
        {"Sword_2",
         [](GameObject& r) {
             OneHand<game::WeaponSword>(r, "Sword_2", Weapons::Sword_2, {0.9f, 0.92f, 0.95f},
                                        {0.95f, 0.95f, 0.9f});
         }},
        {"Sword_3",
         [](GameObject& r) {
             OneHand<game::WeaponSword>(r, "Sword_3", Weapons::Sword_3, {0.55f, 0.32f, 0.2f},
                                        {0.25f, 0.2f, 0.15f});
         }},
        {"FiretipSpear",
         [](GameObject& r) {
             OneHand<game::WeaponFiretipSpear>(r, "FiretipSpear", Weapons::FiretipSpear, {1, 0.35f, 0.1f},
                                               {0.6f, 0.1f, 0.1f});
         }},
        {"BoxingGloves",
         [](GameObject& r) {
             TwoHands<game::WeaponBoxingGloves>(r, "BoxingGloves", Weapons::BoxingGloves, {0.8f, 0.1f, 0.1f});
         }},
        {"AirClaw",
         [](GameObject& r) {
             TwoHands<game::WeaponAirClaw>(r, "AirClaw", Weapons::AirClaw, {0.5f, 0.8f, 1});
         }},
        {"Bomb",
         [](GameObject& r) {
             // The colour repeats the one registered for the flying charge, so the plain box in
             // the hand matches what is thrown.
             Thrown<game::WeaponBomb>(r, "Bomb", Weapons::Bomb, kChargeBomb, {0.2f, 0.2f, 0.22f});
         }},
        {"Explosive",
         [](GameObject& r) {
             Thrown<game::WeaponExplosive>(r, "Explosive", Weapons::Explosive, kChargeExplosive,
                                           {0.75f, 0.15f, 0.1f});
         }},
        {"Mine",
         [](GameObject& r) {
             Thrown<game::WeaponMine>(r, "Mine", Weapons::Mine, kChargeMine, {0.35f, 0.4f, 0.3f});
         }},
        {"Tank",
         [](GameObject& r) {
             Gun<game::WeaponTank>(r, "Tank", Weapons::Tank, WeaponType::重型武器, kBulletTankShell,
                                   {0.3f, 0.35f, 0.25f}, 1.6f);
         }},
        {"Plane",
         [](GameObject& r) {
             // Built by hand because Gun makes only one muzzle and this weapon fires from two
             // exits.
             auto* w = Arm<game::WeaponPlane>(r, "Plane", Weapons::Plane, WeaponType::重型武器);
             w->bullet = kBulletPlaneRound;
             GameObject* shapes[2] = {};
             for (int side : {-1, 1}) {
                 shapes[side < 0 ? 0 : 1] =
                     Box(r, "Barrel", {side * 0.3f, 0, 0.4f}, {0.08f, 0.08f, 0.8f}, {0.3f, 0.3f, 0.32f});
                 GameObject* exit = GameObject::Create(side < 0 ? "LeftExit" : "RightExit", r.transform());
                 // The barrels end at z 0.8, so the exits sit 0.05 ahead of them, the same gap as
                 // in Gun.
                 exit->transform()->SetLocalPosition({side * 0.3f, 0, 0.85f});
                 // The fields named for hit particles receive muzzle flashes here, placed at the
                 // exits and not at a target.
                 auto* flash = MuzzleFlash(*exit, {}, {1, 0.85f, 0.45f, 1});
                 (side < 0 ? w->leftBulletExit : w->rightBulletExit) = exit->transform();
                 (side < 0 ? w->leftHitParticle : w->rightHitParticle) = flash;
             }
             Model(r, "Plane", shapes, std::size(shapes));
         }},
        // The placing weapons come last, so the number keys still pick the guns they always did.
        {"GravityGun", GravityGun},
        {"PortalGun", PortalGun},
        {"TNT", TntGun},
    };
    return all;
}

}  // namespace

const std::vector<std::string>& WeaponKeys() {
    // Filled once from Weapons() on the first call, so the list and the registered templates
    // cannot drift apart. The reference returned stays valid for the rest of the run.
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const auto& [key, build] : Weapons())
            k.push_back(key);
        return k;
    }();
    return keys;
}

// Only joins the text and does not check the key, so an unknown key gives a path that this code
// registers nothing under.
std::string WeaponTemplate(std::string_view key) {
    return "Weapons/" + std::string(key);
}

// Registers builders and creates no objects. The projectile layer is not set up here, so a caller
// that does not go through ArmCamera has to call SetUpProjectileLayer itself.
void RegisterWeaponTemplates() {
    using game::BulletType;
    const Color bright{1, 0.95f, 0.7f, 1};
    // Each row gives type, speed, carve radius in cells, colour, size and effect, then the
    // optional flags visible, beam and body. The laser row thus means speed 120, radius 2, size
    // 0.1, with a tracer and a beam; the melee row has neither but flies as a body.
    const std::pair<const char*, BulletLook> players[] = {
        {kBulletRifle, {BulletType::Normal, 90, 1.5f, bright, 0.12f, kEffectImpact}},
        {kBulletRocket, {BulletType::Stinger, 45, 6, {1, 0.5f, 0.2f, 1}, 0.3f, kEffectExplosion}},
        {kBulletFinger, {BulletType::Hand, 60, 4, {1, 0.85f, 0.3f, 1}, 0.25f, kEffectExplosion}},
        {kBulletLaser, {BulletType::Normal, 120, 2, {0.3f, 0.8f, 1, 1}, 0.1f, kEffectImpact, true, true}},
        {kBulletEnlarge, {BulletType::Magnify, 40, 0, {0.3f, 1, 0.4f, 1}, 0.12f, nullptr}},
        {kBulletShrink, {BulletType::Reduce, 40, 0, {1, 0.3f, 0.9f, 1}, 0.12f, nullptr}},
        {kBulletTankShell, {BulletType::Stinger, 70, 7, {1, 0.6f, 0.2f, 1}, 0.35f, kEffectExplosion}},
        {kBulletPlaneRound, {BulletType::Normal, 90, 3, bright, 0.16f, kEffectImpact}},
        {kBulletMelee, {BulletType::Invisible, 25, 2.5f, {}, 0.6f, kEffectImpact, false, false, true}},
    };
    for (const auto& [path, look] : players)
        engine::Prefabs::Register(path, [look](GameObject& r) { Bullet<game::BulletItem>(r, look); });
    // The colour is captured by value, as the builder runs long after this function has returned.
    // Units fire weaker versions than the player: the rifle round flies at 60 against 90, and the
    // rocket at 35 against 45 with a carve radius of 5 against 6.
    engine::Prefabs::Register(kBulletUnitRifle, [bright](GameObject& r) {
        Bullet<game::NpcBulletItem>(r, {BulletType::Normal, 60, 1.5f, bright, 0.12f, kEffectImpact});
    });
    engine::Prefabs::Register(kBulletUnitRocket, [](GameObject& r) {
        Bullet<game::NpcBulletItem>(r,
                                    {BulletType::Stinger, 35, 5, {1, 0.5f, 0.2f, 1}, 0.3f, kEffectExplosion});
    });

    engine::Prefabs::Register(kChargeBomb, [](GameObject& r) {
        Charge<game::ThrowBomb>(r, 600, 6, {0.2f, 0.2f, 0.22f}, 0.2f);
    });
    engine::Prefabs::Register(kChargeExplosive, [](GameObject& r) {
        Charge<game::ThrowExplosive>(r, 22, 9, {0.75f, 0.15f, 0.1f}, 0.4f);
    });
    engine::Prefabs::Register(kChargeMine, [](GameObject& r) {
        Charge<game::ThrowMine>(r, 14, 7, {0.35f, 0.4f, 0.3f}, 0.35f);
    });
    // The same numbers as the ordinary bomb; only the component class differs. Keep the two in
    // step if they are to look and carve alike.
    engine::Prefabs::Register(kChargeTutorialBomb, [](GameObject& r) {
        Charge<game::BombFX>(r, 600, 6, {0.2f, 0.2f, 0.22f}, 0.2f);
    });
    engine::Prefabs::Register(kThrowHammer, Hammer);
    engine::Prefabs::Register(kBlock, [](GameObject& r) {
        r.AddComponent<engine::BoxCollider>();
        r.AddComponent<game::Block>();
        Box(r, "Body", {}, Vector3(1), {0.7f, 0.6f, 0.45f});
    });
    engine::Prefabs::Register(kBlockTnt, TntBlock);
    engine::Prefabs::Register(kMarkerTnt, TntMarker);
    engine::Prefabs::Register(kPortalBlue, [](GameObject& r) {
        Portal(r, "PortalBlue", {0.35f, 0.75f, 1, 0.9f}, {0.2f, 0.55f, 1, 1});
    });
    engine::Prefabs::Register(kPortalOrange, [](GameObject& r) {
        Portal(r, "PortalOrange", {1, 0.7f, 0.3f, 0.9f}, {1, 0.5f, 0.1f, 1});
    });
    engine::Prefabs::Register(kEffectExplosion, Explosion);
    engine::Prefabs::Register(kEffectImpact, Impact);
    engine::Prefabs::Register(kEffectBodyPiece, BodyPiece);

    // The same table feeds WeaponKeys, so every key listed there has a template once this loop has
    // run.
    for (const auto& [key, build] : Weapons())
        engine::Prefabs::Register(WeaponTemplate(key), build);
    engine::Prefabs::Register(kLaseEye, [](GameObject& r) {
        auto* eye = r.AddComponent<game::WeaponLaseEye>();
        // The id is borrowed from the laser gun, but the stats are set by hand below and not
        // through Stats, so editing the laser gun's catalogue record does not change this weapon.
        eye->id = game::Weapons::LaserGun;
        eye->atkRange = 80;
        eye->atkDamage = 2;
        eye->atkTimer = 0.1f;
        auto* line = r.AddComponent<engine::LineRenderer>();
        line->startColor = {1, 0.2f, 0.15f, 1};
        line->endColor = {1, 0.6f, 0.4f, 1};
        line->startWidth = 0.12f;
        line->endWidth = 0.06f;
        // Both the line and the hit mark belong to this object and are handed over directly, so
        // the component does not have to look for them by name.
        eye->line = line;
        eye->hitObj =
            Shape(engine::PrimitiveType::Sphere, r, "HitMark", {}, Vector3(0.5f), {1, 0.4f, 0.3f, 1}, true);
    });
    // One builder serves both unit guns, which differ only in path, id and bullet. The id and
    // bullet are captured by value because the loop's variables are gone when the builder runs.
    for (const auto& [path, id, bullet] :
         {std::tuple{kUnitGunRifle, game::Weapons::Ak, kBulletUnitRifle},
          std::tuple{kUnitGunRocket, game::Weapons::Stinger, kBulletUnitRocket}})
        engine::Prefabs::Register(path, [id, bullet](GameObject& r) {
            // Stats is not called for these guns, so range, damage and cool-down stay at the
            // component's defaults unless whoever equips the unit sets them.
            auto* gun = r.AddComponent<game::WeaponNPC>();
            gun->id = id;
            gun->bullet = bullet;
            GameObject* muzzle = GameObject::Create("Muzzle", r.transform());
            // Level with the front of the body, which spans z from 0 to 0.6.
            muzzle->transform()->SetLocalPosition({0, 0, 0.6f});
            gun->shootPoint = muzzle->transform();
            gun->shootParticle = MuzzleFlash(*muzzle, {}, {1, 0.85f, 0.45f, 1});
            Box(r, "Body", {0, 0, 0.3f}, {0.1f, 0.12f, 0.6f}, {0.2f, 0.2f, 0.2f});
        });
}

// The templates only store the layer's number; this call gives the layer its name and its
// collision rule. Without it, bullets and charges could knock into each other in flight.
void SetUpProjectileLayer() {
    engine::LayerMask::SetLayerName(kProjectileLayer, "Projectile");
    engine::Physics::IgnoreLayerCollision(kProjectileLayer, kProjectileLayer);
}

// Gives a camera the whole arsenal. Each call adds a new holder, a new key component and a new set
// of weapons, so call it once per camera.
game::WeaponKeys* ArmCamera(GameObject& camera) {
    // Has to come first, because the loop below instantiates these templates by path.
    RegisterWeaponTemplates();
    SetUpProjectileLayer();
    GameObject* holder = GameObject::Create("Arsenal", camera.transform());
    auto* keys = camera.AddComponent<game::WeaponKeys>();
    // One hit marker per scene, though a scene may arm a free camera and the player's hands both.
    if (!GameObject::FindObjectOfType<game::HitMarker>(true))
        GameObject::Create("HitMarker")->AddComponent<game::HitMarker>();
    for (const std::string& key : WeaponKeys()) {
        // The order of WeaponKeys becomes the order of the arsenal. An object that cannot be made,
        // or that has no Weapon component, is left out of it.
        GameObject* w = engine::Prefabs::InstantiateUnder(WeaponTemplate(key), holder->transform());
        if (auto* weapon = w ? w->GetComponent<game::Weapon>() : nullptr) {
            // In first person: the view model around the camera, else the model held low right.
            if (!WearViewModel(*w, key)) {
                // Only for weapons without a view model. One that wears a view model stays at the
                // holder's origin, since that model is already laid out around the camera and
                // moving it would shift it out of view.
                w->transform()->SetLocalPosition({0.3f, -0.28f, 0.75f});
                w->transform()->SetLocalScale(engine::Vector3(0.6f));
            }
            // Every weapon starts hidden, so that the whole arsenal is not drawn at once;
            // selecting one is what brings it into the hand.
            weapon->Hide();
            keys->arsenal.emplace_back(weapon);
        }
    }
    // A player takes the weapon in hand when the game equips him (and tells the HUD then, once it
    // listens); a bare camera holds the first one now.
    if (!keys->arsenal.empty() && !game::Player::Instance()) keys->Select(keys->arsenal.front().Get());
    // The component lives on the camera, so the caller gets a pointer to use and not an object to
    // delete.
    return keys;
}

}  // namespace content
