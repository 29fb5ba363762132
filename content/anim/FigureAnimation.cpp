/*
 * Builds a jointed figure out of empty objects and the animation state machine that moves it. The
 * clips are expected to address parts by the names and nesting set up here, so the part table and
 * the clip resource have to change together. Events travel the other way, from the animator
 * through a callback to the two attack hooks of a relay.
 */
#include "content/anim/FigureAnimation.h"

#include "engine/anim/AnimationClipJson.h"
#include "engine/scene/Transform.h"
#include "game/core/utilities/AnimationEvent.h"

namespace content {

engine::GameObject* BuildFigureParts(std::string name, engine::Transform* parent) {
    using engine::GameObject;
    GameObject* figure = GameObject::Create(std::move(name), parent);
    // Offsets are relative to the parent part, so the head joint rests at 0.9 + 0.55 = 1.45 above
    // the figure's origin. A parent has to stand before its children, because the loop looks it up
    // among the parts already made.
    const struct {
        const char* name;
        const char* parent;
        engine::Vector3 at;
    } parts[] = {
        {"Torso", nullptr, {0, 0.9f, 0}},      {"Head", "Torso", {0, 0.55f, 0}},
        {"ArmL", "Torso", {-0.35f, 0.45f, 0}}, {"ArmR", "Torso", {0.35f, 0.45f, 0}},
        {"LegL", nullptr, {-0.12f, 0.9f, 0}},  {"LegR", nullptr, {0.12f, 0.9f, 0}},
    };
    for (const auto& p : parts) {
        engine::Transform* under = p.parent ? figure->transform()->Find(p.parent) : figure->transform();
        GameObject::Create(p.name, under)->transform()->SetLocalPosition(p.at);
    }
    return figure;
}

// Every call loads the clips and builds a new controller; nothing is cached here.
std::shared_ptr<const engine::AnimatorController> FigureController() {
    return [] {
        using engine::AnimatorConditionMode;
        const engine::AnimationClipSet clips = engine::LoadAnimationClips("Anim/Figure");
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddParameter(kFigureWalk, engine::AnimatorParameterType::Bool);
        c->AddParameter(kFigureAttack, engine::AnimatorParameterType::Trigger);
        const int base = c->AddLayer("Base");
        c->AddState(base, "Idle", engine::FindClip(clips, "Idle"));
        c->AddState(base, "Walk", engine::FindClip(clips, "Walk"));
        c->AddTransition(base, "Idle", "Walk", 0.15f).When(kFigureWalk);
        c->AddTransition(base, "Walk", "Idle", 0.2f).When(kFigureWalk, AnimatorConditionMode::IfNot);
        // Added second, to agree with kFigureArmsLayer = 1.
        const int arms = c->AddLayer("Arms");
        c->AddState(arms, "Rest", nullptr);
        c->AddState(arms, "Attack", engine::FindClip(clips, "Attack"));
        c->AddAnyStateTransition(arms, "Attack", 0.05f).When(kFigureAttack);
        // No condition: the attack ends by itself once its clip has played through.
        c->AddTransition(arms, "Attack", "Rest", 0.15f).AtExitTime(1.0f);
        return std::shared_ptr<const engine::AnimatorController>(std::move(c));
    }();
}

void RelayFigureEvents(engine::Animator& animator, game::AnimationEvent& relay) {
    // Replaces any handler set on the animator before. Other events, such as "Footstep", are
    // ignored.
    animator.onEvent = [target =
                            engine::Ref<game::AnimationEvent>(&relay)](const engine::AnimationEventInfo& e) {
        game::AnimationEvent* r = target.Get();
        if (r == nullptr) return;
        if (e.functionName == "AnimationAttackEvent") r->AnimationAttackEvent();
        if (e.functionName == "AnimationDamageEvent") r->AnimationDamageEvent();
    };
}

}  // namespace content
