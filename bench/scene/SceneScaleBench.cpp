// Engine costs that must not grow with the number of objects that do nothing. Each line of the
// summary is the median time of one case over its twin's, measured in the same run:
//
//   moving_over_idle/...   a frame of 10,000 objects with colliders when every one of them moves,
//                          over the same frame when none does (the goal is 20 or more)
//   remove_10k_over_1k/... switching 500 colliders off and on again among 10,000, over the same
//                          among 1,000 (1 when removal does not search the list)
//   deep_over_flat/...     reading the world matrix of 10,000 objects eight levels deep, over
//                          objects at the top (1 when world matrices are kept between changes)
//   cached_10k_over_none/  an idle render frame with 10,000 meshes uploaded, over one with none
//                          (1 when dead meshes are found without visiting every entry)
//
//   build/release/bench/scene/bench_scene --benchmark_repetitions=5
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "bench/support/RatioReport.h"
#include "engine/core/Log.h"
#include "engine/mesh/Mesh.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/components/RenderSystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"

namespace {

using namespace engine;

constexpr float kFixedStep = 0.02f;  // one physics step per frame

// Objects on a grid 2 m apart, so that no two boxes touch and Bullet has no pairs to solve: what
// is left is the engine's own cost per object.
Vector3 GridPoint(int i) {
    return {float(i % 100) * 2.0f, 0.5f, float(i / 100) * 2.0f};
}

// Static colliders, colliders on rigid bodies that have come to rest (asleep, no gravity), or on
// kinematic bodies that nothing moves.
enum class BodyKind { Static, Resting, Kinematic };

struct ColliderScene {
    Runtime runtime;
    std::vector<Transform*> transforms;
    std::vector<BoxCollider*> colliders;
    explicit ColliderScene(int count, BodyKind kind) {
        runtime.AddSystem(std::make_unique<PhysicsSystem>(physics::CreateBulletWorld()));
        for (int i = 0; i < count; ++i) {
            GameObject* go = GameObject::Create("Box");
            go->SetActive(false);  // comes alive whole, its body made once
            go->transform()->SetPosition(GridPoint(i));
            colliders.push_back(go->AddComponent<BoxCollider>());
            if (kind == BodyKind::Resting) go->AddComponent<Rigidbody>()->SetUseGravity(false);
            if (kind == BodyKind::Kinematic) go->AddComponent<Rigidbody>()->SetIsKinematic(true);
            go->SetActive(true);
            transforms.push_back(go->transform());
        }
        // Bodies at rest fall asleep after two seconds.
        for (int i = 0; i < (kind == BodyKind::Static ? 1 : 150); ++i)
            runtime.Step(kFixedStep);
    }
};

void Frames(benchmark::State& state, BodyKind kind, bool moving) {
    ColliderScene scene(10000, kind);
    float offset = 0;
    for (auto _ : state) {
        if (moving) {
            offset = offset > 0 ? -0.1f : 0.1f;
            for (size_t i = 0; i < scene.transforms.size(); ++i)
                scene.transforms[i]->SetPosition(GridPoint(int(i)) + Vector3(offset, 0, 0));
        }
        scene.runtime.Step(kFixedStep);
    }
}
void BM_StaticIdle(benchmark::State& s) {
    Frames(s, BodyKind::Static, false);
}
void BM_StaticMoving(benchmark::State& s) {
    Frames(s, BodyKind::Static, true);
}
void BM_RestingIdle(benchmark::State& s) {
    Frames(s, BodyKind::Resting, false);
}
void BM_RestingMoving(benchmark::State& s) {
    Frames(s, BodyKind::Resting, true);
}
BENCHMARK(BM_StaticIdle)->Name("moving_over_idle/fast/static_colliders")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StaticMoving)
    ->Name("moving_over_idle/reference/static_colliders")
    ->Unit(benchmark::kMicrosecond);
void BM_KinematicIdle(benchmark::State& s) {
    Frames(s, BodyKind::Kinematic, false);
}
void BM_KinematicMoving(benchmark::State& s) {
    Frames(s, BodyKind::Kinematic, true);
}
BENCHMARK(BM_KinematicIdle)->Name("moving_over_idle/fast/kinematic_bodies")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_KinematicMoving)
    ->Name("moving_over_idle/reference/kinematic_bodies")
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestingIdle)->Name("moving_over_idle/fast/resting_bodies")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RestingMoving)->Name("moving_over_idle/reference/resting_bodies")->Unit(benchmark::kMicrosecond);

// Colliders leave and rejoin the world (a pool handing pieces out and taking them back).
void Toggle(benchmark::State& state, int count) {
    ColliderScene scene(count, BodyKind::Static);
    for (auto _ : state) {
        for (int i = 0; i < 500; ++i)
            scene.colliders[size_t(i)]->SetEnabled(false);
        for (int i = 0; i < 500; ++i)
            scene.colliders[size_t(i)]->SetEnabled(true);
    }
}
void BM_Toggle1k(benchmark::State& s) {
    Toggle(s, 1000);
}
void BM_Toggle10k(benchmark::State& s) {
    Toggle(s, 10000);
}
BENCHMARK(BM_Toggle1k)->Name("remove_10k_over_1k/fast/toggle_500")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Toggle10k)->Name("remove_10k_over_1k/reference/toggle_500")->Unit(benchmark::kMicrosecond);

// 10,000 leaves under a chain of `depth - 1` ancestors; nothing changes between reads.
void WorldMatrices(benchmark::State& state, int depth) {
    Runtime runtime;
    Transform* parent = nullptr;
    for (int d = 1; d < depth; ++d) {
        GameObject* go = GameObject::Create("Level", parent);
        go->transform()->SetLocalPosition({1, 2, 3});
        go->transform()->SetLocalRotation(Euler({0, 10, 0}));
        parent = go->transform();
    }
    std::vector<Transform*> leaves;
    for (int i = 0; i < 10000; ++i) {
        GameObject* go = GameObject::Create("Leaf", parent);
        go->transform()->SetLocalPosition(GridPoint(i));
        leaves.push_back(go->transform());
    }
    for (auto _ : state) {
        float sum = 0;
        for (Transform* t : leaves)
            sum += t->localToWorldMatrix()[3].x;
        benchmark::DoNotOptimize(sum);
    }
}
void BM_Flat(benchmark::State& s) {
    WorldMatrices(s, 1);
}
void BM_Deep(benchmark::State& s) {
    WorldMatrices(s, 8);
}
BENCHMARK(BM_Flat)->Name("deep_over_flat/fast/world_matrix")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Deep)->Name("deep_over_flat/reference/world_matrix")->Unit(benchmark::kMicrosecond);

// An idle frame of the render system (the app draws on its own; this is the system's frame work).
void RenderFrames(benchmark::State& state, int meshes) {
    auto device = CreateNullRenderDevice({640, 360});
    Runtime runtime;
    RenderSystem* rs = runtime.AddSystem(std::make_unique<RenderSystem>(*device));
    rs->SetRenderEveryFrame(false);
    std::vector<std::shared_ptr<Mesh>> kept;
    const std::vector<Vector3> tri = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (int i = 0; i < meshes; ++i) {
        auto m = std::make_shared<Mesh>();
        m->SetVertices(tri);
        m->SetTriangles(std::vector<int>{0, 1, 2});
        m->RecalculateBounds();
        rs->MeshFor(m);
        kept.push_back(m);
    }
    for (auto _ : state)
        runtime.Step(1.0f / 60.0f);
}
void BM_NoMeshes(benchmark::State& s) {
    RenderFrames(s, 0);
}
void BM_Meshes10k(benchmark::State& s) {
    RenderFrames(s, 10000);
}
BENCHMARK(BM_NoMeshes)->Name("cached_10k_over_none/fast/render_frame")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Meshes10k)->Name("cached_10k_over_none/reference/render_frame")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    Debug::SetConsoleLevel(LogLevel::Warning);
    return bench::RunWithPairedRatios(argc, argv, "cost of each case over its twin's");
}
