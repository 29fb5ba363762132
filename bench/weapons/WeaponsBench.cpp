// The simulation cost of a frame of the arena with 200 bullets in flight and 10 explosions a second,
// as a ratio to the same arena without them (absolute times on a shared machine mean little). The
// arena is the played one: its bot carves holes and cuts storeys, debris flies.
//   bot         the arena as the bot plays it, nothing fired (the baseline)
//   open air    and 200 rifle bullets kept in flight above the buildings, 10 rockets a second
//               bursting on the open ground (blast query, effect, particles, pool)
//   buildings   and the same, the rockets bursting on the buildings (their carving and debris)
//   still       the arena standing without the bot, for the absolute cost of an idle frame, and
//   still with  the same load of bullets and open-air rockets in it
// The loads come twice: as the game flies its bullets (each moves itself by one ray a physics
// step, no body), and, named "bodies", with every bullet a rigid body with a ray cast ahead, as
// bullets flew before: the pair finding among hundreds of fast bodies is what that costs.
// Sounds go to a silent listener: the mixer runs on its own thread and is not simulation. The
// weapons draw their choices from a random source of their own, so the bot plays the same game in
// every run.
//
//   build/release/bench/weapons/bench_weapons --benchmark_repetitions=3

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "bench/support/RatioReport.h"
#include "content/boot/Content.h"
#include "content/templates/weapons/WeaponTemplates.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/jobs/JobSystem.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Prefabs.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "game/core/partners/Partners.h"
#include "game/core/pool/PoolMgr.h"
#include "game/player/projectiles/BulletItem.h"
#include "game/player/projectiles/Hits.h"

namespace {

class SilentSounds final : public engine::Component, public game::ICombatSounds {
public:
    void Awake() override { game::Partners::Register<game::ICombatSounds>(*this); }
    void Play(std::string_view) override {}
    void PlayAt(std::string_view, const engine::Vector3&, float, float) override {}
};

void FindAssets() {
    if (std::getenv("RUBBLE_ASSETS")) return;
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) engine::Resources::SetRoot(exe.parent_path().parent_path().parent_path() / "assets");
}

enum class Load { Idle, OpenAir, Buildings };
enum class Flight { ByRay, ByBody };

/// The template of `bullet` flying as a rigid body (registered on first use): the game's bullet
/// with a body and a sphere collider added.
std::string BodyTwin(const char* bullet) {
    std::string twin = std::string("WeaponsBench/Body/") + bullet;
    if (engine::Prefabs::Exists(twin)) return twin;
    engine::GameObject* model = engine::Prefabs::Instantiate(bullet);
    const game::BulletItem* b = model ? model->GetComponent<game::BulletItem>() : nullptr;
    if (!b) return bullet;
    engine::Prefabs::Register(twin,
                              [type = b->type, speed = b->speed, carve = b->carve, particle = b->particle,
                               layers = b->layerMask_Damage, layer = model->layer()](engine::GameObject& r) {
                                  r.SetLayer(layer);
                                  auto* rb = r.AddComponent<engine::Rigidbody>();
                                  rb->SetUseGravity(false);
                                  rb->SetMass(0.2f);
                                  r.AddComponent<engine::SphereCollider>()->SetRadius(0.1f);
                                  auto* item = r.AddComponent<game::BulletItem>();
                                  item->type = type;
                                  item->speed = speed;
                                  item->carve = carve;
                                  item->particle = particle;
                                  item->layerMask_Damage = layers;
                              });
    engine::DestroyImmediate(model);
    return twin;
}

std::minstd_rand feedRandom;
float Turn() {
    return std::uniform_real_distribution<float>(0.0f, 6.2831f)(feedRandom);
}

constexpr int kBullets = 200;
constexpr int kFramesPerBurst = 6;  // 10 a second at 60 frames a second

game::BulletItem* Fire(const std::string& bullet, const engine::Vector3& from, const engine::Vector3& to) {
    const engine::Quaternion aim = engine::LookRotation(engine::Normalized(to - from), engine::Vec3::up);
    engine::GameObject* go = game::PoolMgr::Instance().Get(bullet, from, aim);
    auto* b = go ? go->GetComponent<game::BulletItem>() : nullptr;
    if (b) b->Init(150, 5);
    return b;
}

void BM_Arena(benchmark::State& state, bool bot, Load load, Flight flight) {
    FindAssets();
    engine::Debug::SetConsoleLevel(engine::LogLevel::Error);
    auto jobs = engine::CreateInlineJobSystem();
    engine::ScopedJobSystem useJobs(*jobs);
    auto store = engine::CreateMemorySettingsStore();
    engine::ScopedSettings settings(*store);
    content::LaunchOptions launch;
    launch.headless = true;
    launch.bot = bot;
    content::RegisterContent(launch);
    engine::Random::InitState(5);
    feedRandom.seed(9);
    engine::Runtime runtime;
    engine::SceneManager::LoadScene("Arena");
    runtime.StepFrames(120);  // buildings meshed, colliders baked
    engine::GameObject::Create("Sounds")->AddComponent<SilentSounds>();
    const bool bodies = flight == Flight::ByBody;
    const std::string rifle = bodies ? BodyTwin(content::kBulletRifle) : content::kBulletRifle;
    const std::string rocket = bodies ? BodyTwin(content::kBulletRocket) : content::kBulletRocket;

    std::vector<engine::Ref<game::BulletItem>> flying;
    int frame = 0, bursts = 0;
    auto feed = [&] {
        if (load == Load::Idle) return;
        std::erase_if(flying, [](const engine::Ref<game::BulletItem>& b) { return !b || !b.Get()->inited; });
        while (int(flying.size()) < kBullets) {
            // Outward from above the arena's centre, over the rooftops, in a fan.
            const float a = Turn();
            const engine::Vector3 from{0, 70, 0};
            if (game::BulletItem* b =
                    Fire(rifle, from, from + engine::Vector3(std::sin(a), 0.05f, std::cos(a))))
                flying.emplace_back(b);
            else
                break;
        }
        if (++frame % kFramesPerBurst) return;
        ++bursts;
        const float a = Turn();
        if (load == Load::OpenAir) {
            const engine::Vector3 ground{std::sin(a) * 120, 0, std::cos(a) * 120};
            Fire(rocket, ground + engine::Vector3(0, 10, 0), ground);
        } else {
            const engine::Vector3 towers[] = {
                {-30, 12, 10}, {0, 12, 22}, {30, 12, 10}, {-22, 12, -22}, {22, 12, -22}};
            const engine::Vector3 target = towers[size_t(bursts) % std::size(towers)];
            Fire(rocket, target + engine::Vector3(std::sin(a) * 12, 0, std::cos(a) * 12), target);
        }
    };
    for (int i = 0; i < 120; ++i) {  // reach the steady state: bullets spread, effects alive
        feed();
        runtime.StepFrames(1);
    }
    for (auto _ : state) {
        feed();
        runtime.StepFrames(1);
    }
    state.counters["bullets"] = double(flying.size());
}

}  // namespace

#define ARENA_CASE(name, ...) \
    BENCHMARK_CAPTURE(BM_Arena, name, __VA_ARGS__)->Unit(benchmark::kMillisecond)->Iterations(300)
ARENA_CASE(bot, true, Load::Idle, Flight::ByRay);
ARENA_CASE(open_air, true, Load::OpenAir, Flight::ByRay);
ARENA_CASE(open_air_bodies, true, Load::OpenAir, Flight::ByBody);
ARENA_CASE(buildings, true, Load::Buildings, Flight::ByRay);
ARENA_CASE(buildings_bodies, true, Load::Buildings, Flight::ByBody);
ARENA_CASE(still, false, Load::Idle, Flight::ByRay);
ARENA_CASE(still_with, false, Load::OpenAir, Flight::ByRay);
ARENA_CASE(still_with_bodies, false, Load::OpenAir, Flight::ByBody);

int main(int argc, char** argv) {
    return bench::RunWithRatios(argc, argv, "BM_Arena/bot", "simulation time per frame");
}
