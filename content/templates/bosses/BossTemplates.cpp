#include "content/templates/bosses/BossTemplates.h"

#include <memory>

#include "content/models/Rig.h"
#include "content/models/rig/RigLoader.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/components/MeshRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "game/core/utilities/AnimationEvent.h"
#include "game/modes/burst/BossWeapon.h"
#include "game/modes/burst/BurstBoss.h"
#include "game/voxel/objects/DynamicVoxelObj.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Vector3;

// How a kind strikes: which parts swing (paths from the root) and which carry the striking hands.
struct Striker {
    const char* swing;  ///< part that rotates (a shoulder, a claw)
    const char* hand;   ///< part whose far end strikes
    Vector3 handCells;  ///< the striking point from the hand part's joint, cells in the models' axes
    float side;         ///< +1 right, -1 left: mirrors the crab's pinch
};

struct BossKind {
    const char* path;  ///< template path
    const char* rig;   ///< generated rig
    bool claws;        ///< pinches (crab) instead of slamming arms
    Striker strikers[2];
};

const BossKind kKinds[] = {
    {"Bosses/Golem",
     "BossGolem",
     false,
     {{"Hips/Torso/ArmUpperL", "Hips/Torso/ArmUpperL/ArmLowerL", {0, 0, -17}, -1},
      {"Hips/Torso/ArmUpperR", "Hips/Torso/ArmUpperR/ArmLowerR", {0, 0, -17}, 1}}},
    {"Bosses/Mech",
     "BossMech",
     false,
     {{"Hips/Torso/ArmUpperL", "Hips/Torso/ArmUpperL/ArmLowerL", {0, 0, -17}, -1},
      {"Hips/Torso/ArmUpperR", "Hips/Torso/ArmUpperR/ArmLowerR", {0, 0, -17}, 1}}},
    {"Bosses/Knight",
     "BossKnight",
     false,
     {{"Hips/Torso/ArmUpperL", "Hips/Torso/ArmUpperL/ArmLowerL", {0, 0, -17}, -1},
      {"Hips/Torso/ArmUpperR", "Hips/Torso/ArmUpperR/ArmLowerR/Sword", {0, 0, -28}, 1}}},
    {"Bosses/Crab",
     "BossCrab",
     true,
     {{"Body/ClawL", "Body/ClawL", {0, -20, 0}, -1}, {"Body/ClawR", "Body/ClawR", {0, -20, 0}, 1}}},
};

// Strike timing within the cycle: the event at the start of the slam and at the end of its hold.
constexpr float kStrikeStart = 1.5f;
constexpr float kStrikeEnd = 2.5f;

std::shared_ptr<const engine::AnimatorController> AttackController(const BossKind& kind) {
    auto clip = std::make_shared<engine::AnimationClip>("Attack", kBossAttackCycle, true);
    for (const Striker& s : kind.strikers) {
        engine::TransformTrack& t = clip->Track(s.swing);
        if (kind.claws) {
            // Open wide, then snap shut in front of the body.
            t.RotationEuler(0.0f, {0, 0, 0})
                .RotationEuler(1.2f, {0, 35 * s.side, 0})
                .RotationEuler(1.7f, {0, -25 * s.side, 0})
                .RotationEuler(kStrikeEnd, {0, -25 * s.side, 0})
                .RotationEuler(3.4f, {0, 0, 0})
                .RotationEuler(kBossAttackCycle, {0, 0, 0});
        } else {
            // Raise overhead, slam down in front (the fist stops well above the ground: its blow
            // shakes the ground under it), hold, and back to the side.
            t.RotationEuler(0.0f, {0, 0, 0})
                .RotationEuler(1.2f, {-150, 0, 0})
                .RotationEuler(1.7f, {-60, 0, 0})
                .RotationEuler(kStrikeEnd, {-60, 0, 0})
                .RotationEuler(3.4f, {0, 0, 0})
                .RotationEuler(kBossAttackCycle, {0, 0, 0});
        }
    }
    clip->AddEvent(kStrikeStart, "AnimationAttackEvent");
    clip->AddEvent(kStrikeEnd, "AnimationAttackEvent");
    clip->Finish();
    auto c = std::make_shared<engine::AnimatorController>();
    const int base = c->AddLayer("Base");
    c->AddState(base, "Attack", clip);
    return c;
}

// The striking point: a glowing ball at the hand, shown only while the strike is live.
game::BossWeapon* AddWeapon(GameObject& root, const Striker& s, float cell, int index) {
    engine::Transform* hand = root.transform()->Find(s.hand);
    if (!hand) {
        engine::Debug::LogWarning(std::string("Boss ") + root.name() + ": no part " + s.hand +
                                  " to strike with");
        return nullptr;
    }
    GameObject* go = engine::CreatePrimitive(engine::PrimitiveType::Sphere);
    go->SetName("Strike" + std::to_string(index));
    go->transform()->SetParent(hand, false);
    go->transform()->SetLocalPosition(ModelToScene(s.handCells) * cell);
    go->transform()->SetLocalScale({3, 3, 3});
    auto material = std::make_shared<engine::Material>();
    material->color = engine::Color{1.0f, 0.45f, 0.1f};
    material->unlit = true;
    go->GetComponent<engine::MeshRenderer>()->SetSharedMaterial(material);
    if (auto* c = go->GetComponent<engine::Collider>()) engine::DestroyImmediate(c);  // a look, not a body
    auto* weapon = go->AddComponent<game::BossWeapon>();
    weapon->atkDamage = 20;
    weapon->reach = 11.0f;
    return weapon;
}

}  // namespace

void BuildBoss(GameObject& root, const std::string& rigName) {
    const BossKind* kind = nullptr;
    for (const BossKind& k : kKinds)
        if (rigName == k.rig) kind = &k;
    std::optional<Rig> rig = LoadRig(rigName);
    auto* boss = root.AddComponent<game::BurstBoss>();
    if (!rig || !kind) {
        engine::Debug::LogError("Boss " + rigName + ": no rig or no strike plan, an empty boss");
        return;
    }
    RigBuildOptions options;
    options.carvable = true;
    options.colliders = true;
    options.configure = [](game::VoxelObjBase& body, const RigPart& part) {
        // Carved-off pieces fall from the side a part hangs by: arms and legs by their top, the
        // torso by its bottom; anything else keeps the piece holding its first cell.
        if (auto* iso = dynamic_cast<game::IsolatedVoxelObj*>(&body))
            iso->isolationOrigin = part.pivot.z >= float(part.size.z) ? game::IsolationOrigin::ZPos
                                   : part.pivot.z <= 0                ? game::IsolationOrigin::ZNeg
                                                                      : game::IsolationOrigin::None;
        if (auto* dyn = dynamic_cast<game::DynamicVoxelObj*>(&body)) {
            dyn->activeCount = true;  // a limb goes whole once half of it is carved away
            dyn->destroyScore = true;
        }
    };
    GameObject* figure = BuildRig(*rig, root.transform(), options);
    // Bodies by role; the relays sit on the objects that hold the voxel bodies, which go with them.
    for (const RigPart& part : rig->parts) {
        engine::Transform* t = figure->transform()->Find(rig->PathOf(part.name) + "/" + kRigModelObject);
        auto* body = t ? t->gameObject()->GetComponent<game::DynamicVoxelObj>() : nullptr;
        if (!body) continue;
        if (part.role == kRoleCentre)
            boss->AddCenterBody(body);
        else
            boss->AddOtherBody(body);
    }
    // The animator moves the figure's parts by their paths under the figure's root.
    auto* relay = figure->AddComponent<game::AnimationEvent>();
    auto* animator = figure->AddComponent<engine::Animator>();
    animator->SetController(AttackController(*kind));
    const engine::Ref<game::AnimationEvent> relayRef(relay);
    animator->onEvent = [relayRef](const engine::AnimationEventInfo& e) {
        if (e.functionName != "AnimationAttackEvent") return;
        if (game::AnimationEvent* r = relayRef.Get()) r->AnimationAttackEvent();
    };
    boss->animationEvent = relay;
    int index = 0;
    for (const Striker& s : kind->strikers)
        if (game::BossWeapon* w = AddWeapon(*figure, s, rig->cellSize, index++))
            boss->weapons.emplace_back(w);
    auto* zone = root.AddComponent<engine::SphereCollider>();
    zone->SetRadius(kBossZoneRadius);
    zone->SetIsTrigger(true);
}

const std::vector<std::string>& BossTemplateNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const BossKind& k : kKinds)
            out.emplace_back(k.path);
        return out;
    }();
    return names;
}

void RegisterBossTemplates() {
    for (const BossKind& k : kKinds) {
        const std::string rig = k.rig;
        engine::Prefabs::Register(k.path, [rig](GameObject& root) { BuildBoss(root, rig); });
    }
}

}  // namespace content
