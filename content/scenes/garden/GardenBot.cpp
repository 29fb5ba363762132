/*
 * Plays a faction battle from the guide to the result as a state machine run from Update. TakeUp
 * makes the goal changes and restarts the goal's clock. The bot mostly moves on by what the battle
 * and its view show at that moment, not by what its own clicks should have done. Menu goals act on
 * a paced tap, while walking and fighting act in every frame. The bot is also the player's
 * movement stick: Update sets stickForward, which Vertical hands out.
 */
#include "content/scenes/garden/GardenBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/Selectable.h"
#include "game/core/data/DataMgr.h"
#include "game/core/game/GameMgr.h"
#include "game/core/partners/Partners.h"
#include "game/hud/PlayerView.h"
#include "game/modes/garden/ClanBattleManager.h"
#include "game/modes/garden/SandboxBattleView.h"
#include "game/modes/garden/SelectBattleSandBoxItem.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"
#include "game/sandbox/boxes/BoxViews.h"
#include "game/sandbox/select/SandboxSelect.h"
#include "game/sandbox/units/SandboxItem.h"

namespace content {
namespace {

constexpr float kStep = 0.3f;  // seconds between two taps, as a quick player's
constexpr int kRifleRestock = 300;

const char* Name(GardenBot::Goal g) {
    switch (g) {
        case GardenBot::Goal::Guide:
            return "guide";
        case GardenBot::Goal::Walk:
            return "walk to the allies' join pad";
        case GardenBot::Goal::Join:
            return "join the allies";
        case GardenBot::Goal::Choose:
            return "choose the units";
        case GardenBot::Goal::Fight:
            return "fight";
        case GardenBot::Goal::Over:
            return "over";
    }
    return "?";
}

// A panel under a switched-off parent counts as hidden, and so does an empty reference.
bool Shown(const engine::Ref<engine::GameObject>& go) {
    return go.Get() && go.Get()->activeInHierarchy();
}

void Tap(const engine::Ref<engine::ui::Button>& b) {
    if (engine::ui::Button* button = b.Get()) button->onClick.Invoke();
}

// A soldier cell of the open item box that costs nothing to choose.
game::SandboxSelect* FreeSoldierCell(int skip) {
    // skip passes over that many free cells: with A, B and C free, skip 1 gives B. Skip 3 finds
    // too few and falls back to A, so a later slot still gets a soldier; null means that no cell
    // is free.
    int seen = 0;
    game::SandboxSelect* first = nullptr;
    for (game::SandboxSelect* cell : engine::GameObject::FindObjectsOfType<game::SandboxSelect>(false)) {
        const game::SandboxItemData& d = cell->sandboxItemData;
        if (cell->type != game::SandboxType::Allies || d.reward || d.diamond || d.purchase || d.once)
            continue;
        if (!first) first = cell;
        if (seen++ == skip) return cell;
    }
    return first;
}

}  // namespace

void GardenBot::TakeUp(Goal next, const std::string& what) {
    goal = next;
    // The waits in Guide and Walk count from entry into the goal. stepTime is left to run on, so a
    // change of goal does not break the tap rhythm.
    goalTime = 0;
    engine::Debug::Log(std::string("GardenBot: ") + Name(next) + (what.empty() ? "" : ", " + what));
}

game::SandboxItem* GardenBot::NearestEnemy() const {
    const game::ISandboxUnitsOwner* owner = game::Partners::Find<game::ISandboxUnitsOwner>();
    const game::Player* p = player.Get();
    if (!owner || !p) return nullptr;
    auto& lists = const_cast<game::ISandboxUnitsOwner*>(owner)->LiveUnits();
    const engine::Vector3 at = p->transform()->position();
    game::SandboxItem* enemy = lists.NearestAlive(game::SandboxType::Enemy, at);
    // The nearest Enemy's distance limits the Paper search: with an enemy 12 away, a paper unit at
    // 9 is taken and one at 15 is not. Without an enemy, 1e9 is as good as no limit.
    const float within = enemy ? engine::Distance(enemy->transform()->position(), at) : 1e9f;
    game::SandboxItem* paper = lists.NearestAlive(game::SandboxType::Paper, at, within);
    return paper ? paper : enemy;
}

void GardenBot::Aim(const engine::Vector3& at) {
    game::Player* p = player.Get();
    if (game::PlayerController* c = p ? p->controller.Get() : nullptr) c->LookAt(at);
}

void GardenBot::Update() {
    const float dt = engine::Time::deltaTime();
    goalTime += dt;
    stepTime += dt;
    // Cleared at the start, so the player stands still unless Walk sets it again below.
    stickForward = 0;
    game::Player* p = player.Get();
    game::PlayerController* c = p ? p->controller.Get() : nullptr;
    game::ClanBattleManager* battle = game::ClanBattleManager::Instance();
    game::SandboxBattleView* view = game::SandboxBattleView::Instance();
    if (!p || !c || !battle || !view) return;
    if (c->joy.Get() != gameObject()) c->joy = gameObject();  // the bot is the player's stick
    const bool tap = stepTime >= kStep;
    // The time beyond kStep is dropped, not carried over: frames of 0.125 s tap at 0.375 s and
    // count from 0 again, so two taps never come closer than kStep.
    if (tap) stepTime = 0;

    switch (goal) {
        case Goal::Guide:
            if (!tap) return;
            if (Shown(view->guidePanel1)) {
                engine::Debug::Log("GardenBot: guide, next");
                Tap(view->guideNextBtn);
            } else if (Shown(view->guidePanel2)) {
                engine::Debug::Log("GardenBot: guide, OK");
                Tap(view->guideOKBtn);
            } else if (goalTime > 0.5f) {
                // Reached on a tap that finds neither panel. The half second gives the guide time
                // to appear, and a battle that shows no guide goes straight on.
                TakeUp(Goal::Walk);
            }
            return;
        case Goal::Walk: {
            auto* hud = engine::GameObject::FindObjectOfType<game::PlayerView>(true);
            if (hud && Shown(hud->vsEnemyBtnObj)) {
                TakeUp(Goal::Join, "the join button lights");
                return;
            }
            // The same point as kAlliesPad in GardenScene.cpp; the two must be moved together.
            const engine::Vector3 pad{-7, 0, -30};
            engine::Vector3 to = pad - p->transform()->position();
            to.y = 0;
            // The heading is measured from +z, hence x before z: from the start at (0, -39) the
            // way is (-7, 9), about -38 degrees. It is taken anew in each frame, so drift corrects
            // itself.
            c->angle_H = glm::degrees(std::atan2(to.x, to.z));
            c->angle_V = 0;
            stickForward = engine::Magnitude(to) > 0.5f ? 1.0f : 0.0f;
            if (goalTime > 20) engine::Debug::LogWarning("GardenBot: the join pad is out of reach");
            return;
        }
        case Goal::Join:
            if (!tap) return;
            if (auto* hud = engine::GameObject::FindObjectOfType<game::PlayerView>(true))
                if (engine::GameObject* b = hud->vsEnemyBtnObj.Get())
                    if (auto* button = b->GetComponent<engine::ui::Button>()) button->onClick.Invoke();
            // If the click above opens the panel at once, the same tap moves on; otherwise the
            // button is pressed again at the next tap.
            if (Shown(view->selectSandboxItemPanel)) {
                slot = 0;
                TakeUp(Goal::Choose, "the selection panel is open");
            }
            return;
        case Goal::Choose: {
            if (!tap) return;
            auto* box = engine::GameObject::FindObjectOfType<game::BoxView>(true);
            // The order matters: an open item box is served first, then a complete team starts the
            // battle, and failing both the current slot's button is pressed.
            if (box && box->gameObject()->activeInHierarchy()) {
                if (game::SandboxSelect* cell = FreeSoldierCell(slot)) {
                    engine::Debug::Log("GardenBot: slot " + std::to_string(slot + 1) + " takes " +
                                       cell->prefab);
                    cell->Selected();
                    // slot is both the button to press next and the number of free cells to skip,
                    // so the picks differ while enough cells are free. It moves on only after a
                    // pick.
                    ++slot;
                } else {
                    engine::Debug::LogWarning("GardenBot: no free soldier in the item box");
                }
                return;
            }
            if (battle->CanFight()) {
                Tap(view->fightBtn);
                // The battle's own flag confirms the click; without it the goal stays and a later
                // tap tries again.
                if (battle->isFighting) {
                    if (game::DataMgr::RifleBulletNum() < kRifleRestock)
                        game::DataMgr::SetRifleBulletNum(kRifleRestock);
                    p->SetWeapon(game::Weapons::Ak);
                    TakeUp(Goal::Fight, "the battle starts");
                }
                return;
            }
            if (slot < int(battle->selectSandboxsItems.size()))
                if (game::SelectBattleSandBoxItem* s = battle->selectSandboxsItems[size_t(slot)].Get())
                    Tap(s->btn);
            return;
        }
        case Goal::Fight: {
            // Tested before death, so a battle that ends while the player lies dead is still
            // noticed.
            if (Shown(view->gameOverPanel)) {
                game::Player::SetAttacking(false);
                // The outcome is read from the panel's wording: text with 胜利 counts as won,
                // anything else as lost.
                const bool won = view->gameOverInfoText.Get() &&
                                 view->gameOverInfoText.Get()->text().find("胜利") != std::string::npos;
                TakeUp(Goal::Over, std::string("the battle is ") + (won ? "won" : "lost") + " after " +
                                       std::to_string(int(engine::Time::time())) + " s, diamonds " +
                                       std::to_string(game::DataMgr::DiamondNum()));
                return;
            }
            statusTime += dt;
            if (statusTime >= 10) {
                statusTime = 0;
                engine::Debug::Log("GardenBot: status, allies " + std::to_string(battle->alliesScore) +
                                   " : enemy " + std::to_string(battle->enemyScore));
            }
            if (p->death) {
                game::Player::SetAttacking(false);
                deadTime += dt;
                if (deadTime > 1.5f) {
                    // Restarted, so a player who is still dead waits another 1.5 s before the next
                    // revive.
                    deadTime = 0;
                    engine::Debug::Log("GardenBot: revive");
                    game::GameMgr::Game_Revive();
                }
                return;
            }
            if (game::DataMgr::RifleBulletNum() <= 0) game::DataMgr::SetRifleBulletNum(kRifleRestock);
            if (game::SandboxItem* target = NearestEnemy()) {
                Aim(target->CenterPoint());
                game::Player::SetAttacking(true);
            } else {
                game::Player::SetAttacking(false);
            }
            return;
        }
        case Goal::Over:
            return;
    }
}

}  // namespace content
