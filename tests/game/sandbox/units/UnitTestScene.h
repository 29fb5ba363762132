#pragma once
// A headless scene for the unit tests: a frame loop, a fake sandbox manager with its own small
// catalogue, the player's health as the enemy side's fallback target, and a navigation agent
// stand-in whose mesh, paths and moves the test decides.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/partners/Partners.h"
#include "game/player/health/HealthItem.h"
#include "game/sandbox/catalogue/SandboxItemDataContainer.h"
#include "game/sandbox/units/SandboxPeople.h"

namespace units_test {

using engine::Vector3;
using game::HealthItem;
using game::SandboxType;

/// Each kind's test record: health, reach, damage, cool-down.
inline constexpr const char* kCatalogue = R"({
  "paperItems":  [{"prefabName": "Paper",  "health": 100, "atkRange": 2,  "atkDamage": 10, "atkTimer": 1}],
  "enemyItems":  [{"prefabName": "Enemy",  "health": 50,  "atkRange": 8,  "atkDamage": 10, "atkTimer": 1}],
  "alliesItems": [{"prefabName": "Ally",   "health": 100, "atkRange": 20, "atkDamage": 25, "atkTimer": 1}],
  "vehicleItems": [{"prefabName": "Jeep",  "health": 800, "atkDamage": 30}]
})";

class FakeOwner final : public engine::Component, public game::ISandboxUnitsOwner {
public:
    game::SandboxUnitLists lists;
    game::SandboxItemDataContainer catalogue = game::SandboxItemDataContainer::FromJson(kCatalogue, "test");
    bool fighting = false;
    HealthItem* player = nullptr;

    void Awake() override { game::Partners::Register<game::ISandboxUnitsOwner>(*this); }
    game::SandboxUnitLists& LiveUnits() override { return lists; }
    const game::SandboxItemDataContainer& SandboxCatalogue() const override { return catalogue; }
    bool Fighting() const override { return fighting; }
    HealthItem* FindTarget(const game::SandboxItem& item) override {
        return game::FindSandboxTarget(item, lists, player);
    }
    void RemoveItem(game::SandboxItem& item) override { lists.Remove(item); }
};

/// The agent as the test wants it: on the mesh when enabled (unless told otherwise), every path
/// complete unless told otherwise; it records the destinations it was given.
struct FakeAgentState {
    bool enabled = false;
    bool meshUnderfoot = true;
    bool pathsComplete = true;
    int warps = 0;
    std::vector<Vector3> destinations;
};

class FakeAgent final : public game::IUnitAgent {
public:
    explicit FakeAgent(std::shared_ptr<FakeAgentState> s) : s(std::move(s)) {}
    bool Enabled() const override { return s->enabled; }
    void SetEnabled(bool on) override { s->enabled = on; }
    bool OnMesh() const override { return s->enabled && s->meshUnderfoot; }
    bool SetDestination(const Vector3& t) override {
        if (!OnMesh()) return false;
        s->destinations.push_back(t);
        return true;
    }
    bool PathComplete(const Vector3&) override { return OnMesh() && s->pathsComplete; }
    bool MeshNear(const Vector3&, float) const override { return s->meshUnderfoot; }
    bool Warp(const Vector3&) override {
        if (!s->enabled || !s->meshUnderfoot) return false;
        ++s->warps;
        return true;
    }

private:
    std::shared_ptr<FakeAgentState> s;
};

struct UnitScene : ::testing::Test {
    std::unique_ptr<engine::Runtime> runtime;
    FakeOwner* owner = nullptr;
    HealthItem* player = nullptr;

    UnitScene() {
        game::GameMsg::Clear();
        game::Partners::Clear();
        runtime = std::make_unique<engine::Runtime>();
        owner = engine::GameObject::Create("Owner")->AddComponent<FakeOwner>();
        engine::GameObject* p = engine::GameObject::Create("Player");
        p->SetTag("Player");
        player = p->AddComponent<HealthItem>();
        player->Init(1000, nullptr, nullptr);
        owner->player = player;
    }
    ~UnitScene() override {
        runtime.reset();
        game::GameMsg::Clear();
        game::Partners::Clear();
    }

    /// A unit of kind T named as an instance of template `key`, listed, set up and standing on the
    /// (fake) mesh; its agent's state comes back through `agentOut`.
    template <class T>
    T* Spawn(const char* key, const Vector3& at, bool fight = true,
             std::shared_ptr<FakeAgentState>* agentOut = nullptr) {
        engine::GameObject* go = engine::GameObject::Create(std::string(key) + "(Clone)");
        go->transform()->SetPosition(at);
        auto* unit = go->AddComponent<T>();
        unit->healthItem = go->AddComponent<HealthItem>();
        auto state = std::make_shared<FakeAgentState>();
        unit->SetAgent(std::make_unique<FakeAgent>(state));
        owner->lists.Add(*unit);
        unit->Init(fight);
        EXPECT_TRUE(unit->Land());
        if (agentOut) *agentOut = state;
        return unit;
    }
    /// `n` frames of `dt` seconds for each unit given.
    static void Tick(std::initializer_list<game::SandboxFighter*> units, int n = 1, float dt = 0.1f) {
        for (int i = 0; i < n; ++i)
            for (game::SandboxFighter* u : units)
                u->Tick(dt);
    }
};

}  // namespace units_test
