/*
 * Fills in sandbox objects from code and offers them as prefabs: a registered callback receives a
 * bare root object and adds components and children to it. People come from one table of rows,
 * vehicles from the vehicle templates' own builders, and buildings from a number that picks a
 * voxel model. For a person, the unit and its physics go on the root first and the voxel figure is
 * built beneath it; body pieces, gear and the renderer are then found by part path, so those steps
 * must follow the figure. The key lists are read from the same tables as the registrations, which
 * keeps the two in step.
 */
#include "content/templates/sandbox/SandboxTemplates.h"

#include <map>
#include <memory>

#include "content/anim/FigureAnimation.h"
#include "content/models/FigureGenerator.h"
#include "content/models/Rig.h"
#include "content/models/rig/RigLoader.h"
#include "content/templates/vehicles/VehicleTemplates.h"
#include "content/templates/weapons/WeaponTemplates.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/components/Camera.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Transform.h"
#include "game/core/layers/GameLayers.h"
#include "game/core/utilities/AnimationEvent.h"
#include "game/player/health/HealthBar.h"
#include "game/player/health/HealthItem.h"
#include "game/player/projectiles/BodyDestroy.h"
#include "game/player/weapons/kinds/WeaponNPC.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"
#include "game/sandbox/units/SandboxPeople.h"
#include "game/sandbox/units/SandboxProps.h"
#include "game/voxel/manager/VoxelManager.h"
#include "game/voxel/objects/DynamicVoxelObj.h"
#include "game/voxel/sources/VoxDataProvider.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector3;
using game::SandboxAtk;
using game::SandboxType;

/// A flat paper person turns to face the camera about the vertical, every frame after it moved.
class FaceCamera final : public engine::Component {
public:
    void LateUpdate() override {
        // Looked up on each call, so a switch to another main camera is followed at once; with no
        // camera the figure keeps its last rotation.
        const engine::Camera* cam = engine::Camera::main();
        if (!cam) return;
        Vector3 d = cam->transform()->position() - transform()->position();
        // Dropping the height difference keeps the figure upright when the camera looks down on
        // it.
        d.y = 0;
        // With the camera straight overhead the flat offset is close to zero and normalising it
        // would divide by almost nothing, so the last rotation stays.
        if (glm::length(d) > 1e-3f) transform()->SetRotation(engine::LookRotation(glm::normalize(d)));
    }
};

// What AddGear puts in the right hand. The three guns also produce a muzzle point; None and Sword
// do not.
enum class Gear { None, Rifle, Sword, LongGun, BigGun };

// One row per person template. The type picks the unit component and the figure picks the
// generated model, so several rows can share a figure and differ only in scale, speed and gear.
// Gear has no effect on a Paper row, because Person skips AddGear for those.
struct PersonLook {
    const char* key;
    SandboxType type;
    const char* figure;
    // Shoot alone does not arm anyone: Person adds the weapon only for an Enemy row whose gear
    // also yields a muzzle.
    SandboxAtk atk;
    float scale;  ///< on top of the figure's own size
    float speed;  ///< walking speed, m/s
    Gear gear;
};

// Allies deal their hits from the attack animation, which plays for melee units only: every ally
// is a melee unit, the rifles of the riflemen and the sniper reach as far as their records say.
constexpr PersonLook kPeople[] = {
    {"PaperBoy", SandboxType::Paper, "Paper", SandboxAtk::Melee, 1.0f, 3.5f, Gear::None},
    {"PaperGirl", SandboxType::Paper, "Paper", SandboxAtk::Melee, 0.95f, 3.5f, Gear::None},
    {"PaperChubby", SandboxType::Paper, "Paper", SandboxAtk::Melee, 1.15f, 3.0f, Gear::None},
    {"PaperElder", SandboxType::Paper, "Paper", SandboxAtk::Melee, 0.9f, 2.5f, Gear::None},
    {"EnemyImp", SandboxType::Enemy, "Imp", SandboxAtk::Melee, 1.0f, 4.5f, Gear::None},
    {"EnemyBrute", SandboxType::Enemy, "Brute", SandboxAtk::Melee, 1.0f, 3.0f, Gear::None},
    {"EnemyRaider", SandboxType::Enemy, "Soldier", SandboxAtk::Shoot, 1.0f, 3.5f, Gear::Rifle},
    {"EnemyGolem", SandboxType::Enemy, "Golem", SandboxAtk::Melee, 1.0f, 2.5f, Gear::None},
    {"AlliesRifleman", SandboxType::Allies, "Soldier", SandboxAtk::Melee, 1.0f, 3.5f, Gear::Rifle},
    {"AlliesSwordsman", SandboxType::Allies, "Soldier", SandboxAtk::Melee, 1.0f, 4.0f, Gear::Sword},
    {"AlliesSniper", SandboxType::Allies, "Soldier", SandboxAtk::Melee, 1.0f, 3.5f, Gear::LongGun},
    {"AlliesHeavy", SandboxType::Allies, "Soldier", SandboxAtk::Melee, 1.25f, 2.8f, Gear::BigGun},
};

// Buildings are numbered from 1. Raising the count lists and registers further keys, and each of
// them expects a model named "Buildings/Building<n>".
constexpr int kBuildingCount = 8;
/// The ammunition box a monster may leave (the pick-ups' template, which builds on these).
constexpr const char* kEnemyDrop = "Pickups/DropBox";
constexpr float kBuildingCell = 0.25f;  // a 100-cell tower stands 25 m tall

// Paths from the figure's root: head and arms hang under the torso, the legs directly under the
// root. They must follow the parents given in the generated figure, as a path that is not found is
// skipped without a message.
const char* const kFigureParts[] = {"Torso", "Torso/Head", "Torso/ArmL", "Torso/ArmR", "LegL", "LegR"};

// Each call makes its own material, so two boxes built in the same colour do not share one.
std::shared_ptr<engine::Material> Paint(const Color& c) {
    auto m = std::make_shared<engine::Material>();
    m->color = c;
    return m;
}

// A cube stretched to its full extent `size` and centred on `at`, both in the parent's space. The
// stretch is the object's own local scale, so anything parented to the box would be stretched too.
GameObject* Box(engine::Transform* parent, const char* name, const Vector3& at, const Vector3& size,
                const Color& c) {
    GameObject* go = engine::CreatePrimitive(engine::PrimitiveType::Cube);
    go->SetName(name);
    go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPosition(at);
    go->transform()->SetLocalScale(size);
    go->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(Paint(c));
    // Props carried by a unit are looks only: the unit's capsule is what bullets and bodies meet.
    if (auto* col = go->GetComponent<engine::Collider>()) col->SetEnabled(false);
    return go;
}

// A converted figure with its size factor. Person uses the factor for the capsule, mass, agent and
// gear, while BuildRig gets only the row's own scale.
struct FigureRigEntry {
    Rig rig;
    float scale = 1;  ///< the figure's own size against the shared layout
};

/// The rig of a generated figure (its parts' models are "Figures/<figure>/<part>"), made once.
const FigureRigEntry& FigureRig(const std::string& figure) {
    // The function returns references into this map; std::map never moves its nodes, so they stay
    // valid when other figures are added later.
    static std::map<std::string, FigureRigEntry> cache;
    if (auto it = cache.find(figure); it != cache.end()) return it->second;
    const FigureModel model = GenerateFigure(figure);
    FigureRigEntry entry;
    entry.rig.name = "Figure";
    entry.rig.cellSize = model.cellSize;
    entry.scale = model.scale;
    for (const FigurePart& p : model.parts) {
        RigPart part;
        part.name = p.name;
        part.parent = p.parent;
        part.model = "Figures/" + figure + "/" + p.name;
        // Turns y-up scene axes into the rig's z-up ones, where y runs from front to back: a joint
        // at (2, 10, 3) becomes (2, -3, 10).
        part.joint = {p.joint.x, -p.joint.z, p.joint.y};  // the figure's joints are in scene axes
        part.pivot = p.pivot;
        part.size = p.size;
        entry.rig.parts.push_back(part);
    }
    // An entry without parts is logged but still cached, so the error shows once per name, and the
    // later searches for its parts find nothing and skip their work.
    if (entry.rig.parts.empty()) engine::Debug::LogError("SandboxTemplates: no figure " + figure);
    return cache.emplace(figure, std::move(entry)).first->second;
}

/// Under each limb's mesh, the hidden marker that throws a copy of the limb at death.
void AddBodyPieces(GameObject& body, const Rig& rig, float cell, game::SandboxFighter& unit) {
    // The chain runs from part to model object to voxel object to mesh filter. A break anywhere
    // leaves that limb without a piece and the others unaffected.
    for (const char* path : kFigureParts) {
        engine::Transform* part = body.transform()->Find(path);
        engine::Transform* model = part ? part->Find(kRigModelObject) : nullptr;
        auto* voxel = model ? model->gameObject()->GetComponent<game::VoxelObjBase>() : nullptr;
        engine::MeshFilter* filter = voxel ? voxel->targetFilter.Get() : nullptr;
        if (!filter) continue;
        // The last step of the path, "ArmL" for "Torso/ArmL", which is the name the rig lists the
        // part under.
        const std::string name = part->name();
        const RigPart* rigPart = rig.Find(name);
        GameObject* marker = GameObject::Create("Piece", filter->transform());
        auto* piece = marker->AddComponent<game::BodyDestroyPart>();
        piece->bodyClone = kEffectBodyPiece;
        piece->filter = filter;
        piece->renderer = filter->gameObject()->GetComponent<engine::MeshRenderer>();
        auto* box = marker->AddComponent<engine::BoxCollider>();
        if (rigPart) {
            // The mesh spans the model's cells from the mesh object's origin.
            const Vector3 size = Vector3(rigPart->size) * cell;
            // With 8 x 6 x 10 cells of 0.05 m the size is (0.4, 0.3, 0.5) and the centre (0.2,
            // 0.15, 0.25). `cell` must therefore be the scaled cell size the figure was built
            // with, or the box and the visible limb differ.
            box->SetCenter(size * 0.5f);
            box->SetSize(size);
        }
        piece->collider = box;
        unit.bodys.emplace_back(piece);
    }
}

// Hangs the gear on the right arm, with all lengths multiplied by `s`. `muzzle` is written only
// for guns; for a sword, no gear or a missing arm it keeps the caller's value, so the caller
// should pass in null.
void AddGear(GameObject& body, Gear gear, float s, engine::Transform*& muzzle) {
    engine::Transform* arm = body.transform()->Find("Torso/ArmR");
    if (!arm || gear == Gear::None) return;
    const Color metal{0.22f, 0.23f, 0.25f, 1};
    const Vector3 hand{0, -0.5f * s, 0.08f * s};
    GameObject* held = nullptr;
    // Distance from the hand to the muzzle, a little more than the gun's front end. The rifle's
    // box is centred 0.25 ahead and is 0.6 long, so it ends at 0.55 and the muzzle sits at 0.6;
    // the long gun ends at 1.0 with its muzzle at 1.1.
    float length = 0.6f * s;
    switch (gear) {
        case Gear::Rifle:
            held = Box(arm, "Rifle", hand + Vector3(0, 0, 0.25f * s), Vector3(0.08f, 0.12f, 0.6f) * s, metal);
            break;
        case Gear::LongGun:
            length = 1.1f * s;
            held =
                Box(arm, "LongGun", hand + Vector3(0, 0, 0.45f * s), Vector3(0.07f, 0.1f, 1.1f) * s, metal);
            break;
        case Gear::BigGun:
            length = 0.8f * s;
            held = Box(arm, "BigGun", hand + Vector3(0, 0, 0.3f * s), Vector3(0.18f, 0.2f, 0.8f) * s, metal);
            break;
        case Gear::Sword:
            Box(arm, "Sword", hand + Vector3(0, -0.1f * s, 0.35f * s), Vector3(0.05f, 0.08f, 0.8f) * s,
                {0.8f, 0.82f, 0.86f, 1});
            // Leaves before the muzzle is made, so a sword bearer can never pass the muzzle test
            // in Person.
            return;
        case Gear::None:
            return;
    }
    // The muzzle hangs on the arm and not on the gun's box, whose stretched scale would distort
    // this offset.
    GameObject* tip = GameObject::Create("Muzzle", arm);
    tip->transform()->SetLocalPosition(hand + Vector3(0, 0, length));
    muzzle = tip->transform();
    (void)held;
}

template <class Unit>
Unit* AddUnit(GameObject& root) {
    return root.AddComponent<Unit>();
}

// Builds one person on `root`. The unit component is created first because each later part is
// handed to it as soon as it exists.
void Person(GameObject& root, const PersonLook& look) {
    const FigureRigEntry& figure = FigureRig(look.figure);
    // Size of the physical body. With a figure factor of 1, AlliesHeavy at 1.25 gets a capsule
    // 2.25 m tall and a mass of 87.5 kg; the mass grows in line with the height, not with the
    // volume.
    const float s = figure.scale * look.scale;
    game::SandboxFighter* unit = nullptr;
    switch (look.type) {
        case SandboxType::Paper:
            unit = AddUnit<game::SandboxPaper>(root);
            break;
        case SandboxType::Enemy:
            unit = AddUnit<game::SandboxEnemy>(root);
            break;
        // Any type other than Paper and Enemy becomes an ally, so a row of a new type needs its
        // own case.
        default:
            unit = AddUnit<game::SandboxAllies>(root);
            break;
    }
    unit->atk = look.atk;
    root.SetLayer(game::layers::kUnit);
    auto* health = root.AddComponent<game::HealthItem>();
    health->barTemplate = kSandboxHealthBar;
    unit->healthItem = health;

    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(70 * s);
    body->SetConstraints(engine::physics::FreezeRotation);  // people stay upright
    unit->rigidbody = body;
    auto* capsule = root.AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.35f * s);
    capsule->SetHeight(1.8f * s);
    // Half the height up, which puts the root's origin at the feet.
    capsule->SetCenter({0, 0.9f * s, 0});

    auto* agent = root.AddComponent<engine::NavMeshAgent>();
    // Wider than the capsule's 0.35, so paths keep some distance from walls. The cap of 1.9 takes
    // effect once `s` passes about 4.2.
    agent->SetRadius(std::min(0.45f * s, 1.9f));
    agent->SetHeight(1.8f * s);
    agent->SetSpeed(look.speed);
    agent->SetAcceleration(16);
    agent->SetAngularSpeed(540);
    agent->SetStoppingDistance(0.5f);
    agent->SetEnabled(false);  // on once the unit lands
    unit->navAgent = agent;

    auto* sound = root.AddComponent<engine::AudioSource>();
    sound->clip = engine::AudioClip::Load("Sounds/8_统一攻击");
    sound->playOnAwake = false;
    sound->spatialBlend = 1;
    sound->maxDistance = 60;
    unit->audioSource = sound;

    RigBuildOptions options;
    // The row's scale and not `s`; AddBodyPieces below multiplies the cell size by the same
    // factor, so the piece boxes match the drawn limbs.
    options.scale = look.scale;
    GameObject* figureRoot = BuildRig(figure.rig, root.transform(), options);
    if (look.type == SandboxType::Paper) {
        // Added to the figure and not to the root, so turning to the camera leaves the unit's own
        // heading alone. Paper people get no animator, gear or body pieces.
        figureRoot->AddComponent<FaceCamera>();
    } else {
        auto* animator = figureRoot->AddComponent<engine::Animator>();
        animator->SetController(FigureController());
        auto* relay = figureRoot->AddComponent<game::AnimationEvent>();
        RelayFigureEvents(*animator, *relay);
        unit->animator = animator;
        unit->aniEvent = relay;
        unit->moveBool = kFigureWalk;
        unit->attackTrigger = kFigureAttack;
        unit->deathTrigger.clear();  // the figure has no death clip: its pieces fly off at once
        AddBodyPieces(*figureRoot, figure.rig, figure.rig.cellSize * look.scale, *unit);
        engine::Transform* muzzle = nullptr;
        AddGear(*figureRoot, look.gear, s, muzzle);
        if (auto* enemy = dynamic_cast<game::SandboxEnemy*>(unit)) enemy->dropOutPrefab = kEnemyDrop;
        // In the table only EnemyRaider passes all three tests. AlliesRifleman carries the same
        // rifle box but gets no weapon component, since his row is Allies and Melee.
        if (look.type == SandboxType::Enemy && look.atk == SandboxAtk::Shoot && muzzle) {
            // The gun sits on the unit itself, where it finds its carrier's catalogue values.
            auto* gun = root.AddComponent<game::WeaponNPC>();
            gun->id = game::Weapons::Ak;
            gun->bullet = kBulletUnitRifle;
            gun->shootPoint = muzzle;
        }
    }
    // Here `renderer` is the torso's transform; the torso's MeshRenderer, reached through its
    // voxel object, stands for the whole figure. If a step is missing, unit->renderer is not
    // assigned.
    if (auto* renderer = figureRoot->transform()->Find("Torso")) {
        if (engine::Transform* model = renderer->Find(kRigModelObject))
            if (auto* voxel = model->gameObject()->GetComponent<game::VoxelObjBase>())
                if (engine::MeshFilter* f = voxel->targetFilter.Get())
                    unit->renderer = f->gameObject()->GetComponent<engine::MeshRenderer>();
    }
}

void Vehicle(GameObject& root, const std::string& key) {
    // This must come first: it puts the vehicle, health and rigidbody on the root, and the lines
    // below only look them up. For an unknown key the root gets no unit.
    if (!BuildVehicle(key, root)) return;
    auto* unit = root.AddComponent<game::SandboxVehicle>();
    unit->vehicle = root.GetComponent<game::Vehicle>();
    unit->healthItem = root.GetComponent<game::HealthItem>();
    unit->rigidbody = root.GetComponent<engine::Rigidbody>();
    unit->explosin = kEffectExplosion;
    // Links back, so the vehicle can reach its sandbox unit just as the unit reaches the vehicle.
    if (game::Vehicle* v = unit->vehicle.Get()) v->sandbox = engine::Ref<engine::Component>(unit);
}

void Building(GameObject& root, int index) {
    game::VoxelManager* vm = game::VoxelManager::Instance();
    root.SetLayer(game::layers::kBuilding);  // the mesh holder QuickSetup makes takes it over
    // Models are stored z-up: the building stands them upright.
    root.transform()->SetRotation(engine::Euler(-90, 0, 0));
    auto* obj = root.AddComponent<game::DynamicVoxelObj>();
    if (vm) {
        // A falling building collides as a box: a mesh collider cannot be a moving body's.
        const game::ColliderType standard = vm->standardCollider;
        // The setting belongs to the shared manager, so it is changed for this one call and put
        // back straight after. Left at None, voxel objects set up later would lose their colliders
        // as well.
        vm->standardCollider = game::ColliderType::None;
        obj->QuickSetup(vm);
        vm->standardCollider = standard;
    }
    obj->objectScale = kBuildingCell;
    obj->dynamicScale = kBuildingCell;
    // The middle of the footprint at the model's base, so the building stands on its origin. At
    // 0.25 m a cell, 40 x 40 x 100 cells reach 5 m to each side and 25 m up.
    obj->pivotPlacement = {0.5f, 0.5f, 0.0f};
    // Searched for only after QuickSetup has run. Without a filter the building gets no box here
    // and no renderer further down.
    if (engine::MeshFilter* f = obj->targetFilter.Get())
        obj->targetCollider = f->gameObject()->AddComponent<engine::BoxCollider>();
    auto* source = root.AddComponent<game::VoxFileDataProvider>();
    source->modelPath = "Buildings/Building" + std::to_string(index);
    auto* body = root.AddComponent<engine::Rigidbody>();
    body->SetMass(20000);
    auto* unit = root.AddComponent<game::SandboxBuilding>();
    unit->voxData = source;
    unit->rigidbody = body;
    if (engine::MeshFilter* f = obj->targetFilter.Get())
        unit->renderer = f->gameObject()->GetComponent<engine::MeshRenderer>();
    root.AddComponent<game::DynamicObstacle>();
}

void HealthBarTemplate(GameObject& root) {
    auto* bar = root.AddComponent<game::HealthBar>();
    // The back reaches 0.05 past the face at each end and 0.03 above and below, which leaves a
    // dark rim. It sits at z 0.02 so that the face stands in front of it on the -z side.
    Box(root.transform(), "Back", {0, 0, 0.02f}, {1.3f, 0.2f, 0.02f}, {0.1f, 0.1f, 0.1f, 1});
    // An unscaled parent that leaves the bar's size to the Face child, so a scale set on it acts
    // as a fraction: 0.5 along x shows 0.6 of the 1.2 width.
    GameObject* fill = GameObject::Create("Fill", root.transform());
    GameObject* face = Box(fill->transform(), "Face", {0, 0, 0}, {1.2f, 0.14f, 0.03f}, {1, 1, 1, 1});
    bar->fill = fill->transform();
    bar->healthBarImage = face->GetComponent<engine::MeshRenderer>();
}

}  // namespace

// Joins the strings without checking the key. The health bar shares this prefix, so "HealthBar"
// cannot serve as an item key.
std::string SandboxTemplate(std::string_view key) {
    return "Sandbox/" + std::string(key);
}

const std::vector<std::string>& SandboxTemplateKeys(SandboxType type) {
    // Built on the first call and kept for the whole run, so the returned references stay valid.
    // It reads only the tables and works before anything is registered.
    static const std::map<SandboxType, std::vector<std::string>> keys = [] {
        std::map<SandboxType, std::vector<std::string>> k;
        for (const PersonLook& p : kPeople)
            k[p.type].push_back(p.key);
        k[SandboxType::Vehicle] = VehicleKeys();
        for (int i = 1; i <= kBuildingCount; ++i)
            k[SandboxType::Building].push_back("Building" + std::to_string(i));
        return k;
    }();
    // Static because the function returns a reference, which must outlive the call for a type
    // without templates too.
    static const std::vector<std::string> none;
    auto it = keys.find(type);
    return it == keys.end() ? none : it->second;
}

void RegisterSandboxTemplates() {
    RegisterVehicleTemplates();  // and the weapons' bullets, effects and body pieces
    engine::Prefabs::Register(kSandboxHealthBar, HealthBarTemplate);
    // Each callback keeps its own copy of the row; the row's strings are literals, so the copied
    // pointers stay good.
    for (const PersonLook& look : kPeople)
        engine::Prefabs::Register(SandboxTemplate(look.key),
                                  [look](GameObject& root) { Person(root, look); });
    // The same vehicles also exist as "Vehicles/<key>"; the versions registered here add the
    // SandboxVehicle unit on top.
    for (const std::string& key : VehicleKeys())
        engine::Prefabs::Register(SandboxTemplate(key), [key](GameObject& root) { Vehicle(root, key); });
    for (int i = 1; i <= kBuildingCount; ++i)
        engine::Prefabs::Register(SandboxTemplate("Building" + std::to_string(i)),
                                  [i](GameObject& root) { Building(root, i); });
}

}  // namespace content
