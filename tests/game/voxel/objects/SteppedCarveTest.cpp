// Repeated carving of one building in a stepped scene: every job finishes one frame after it was
// scheduled, a new request is tried every frame, and the object must take strictly one request at a
// time while its mesh rebuilds and isolation passes run alongside.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tests/game/voxel/objects/CarveScene.h"

namespace {

using carve_scene::CarveScene;
using engine::Vector3;

bool Has(const std::vector<std::string>& names, const std::string& prefix) {
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return n.rfind(prefix, 0) == 0; });
}

TEST(SteppedCarve, OneRequestAtATimeWhileMeshingAndIsolationOverlap) {
    CarveScene scene;
    game::DynamicVoxelObj* building =
        scene.MakeObject(CarveScene::Block({16, 40, 16}), game::DestructionMode::SphereBasedFragments,
                         game::IsolationMode::Fragment);
    building->fragmenter->fixedSeed = 5;
    int isolationFragments = 0;
    building->onIsolationFragmentCreated = [&](engine::GameObject*) { ++isolationFragments; };
    scene.jobs.TakeScheduledNames();

    // Small hits up the front, then one band through the whole building that frees its top.
    std::vector<Vector3> hits;
    for (int i = 0; i < 12; ++i)
        hits.push_back(Vector3(float(2 + i % 12), float(2 + 3 * i), 0.0f));
    size_t next = 0;
    bool bandSent = false;
    int accepted = 0, refused = 0, inFlight = 0;
    int overlapWithMesh = 0, overlapWithIsolation = 0;
    for (int frame = 0;
         frame < 160 && !(bandSent && !building->destructionActive && !building->fragmenterActive &&
                          !building->isolatorActive && !building->isolationProcessorActive &&
                          !building->meshRegenerationActive && frame > 100);
         ++frame) {
        const bool busy = building->destructionActive || building->fragmenterActive;
        if (!busy) inFlight = 0;  // the previous request has run to its end
        bool ok = false;
        if (next < hits.size()) {
            ok = building->AddDestruction_Sphere(hits[next], 3.0f);
        } else if (!bandSent) {
            ok = building->AddDestruction_Cube({7.5f, 20.0f, 7.5f}, 8.0f);
            bandSent = ok;
        }
        if (ok) {
            ASSERT_FALSE(busy) << "frame " << frame << ": a request was taken while another was in flight";
            ASSERT_EQ(++inFlight, 1);
            ++accepted;
            if (next < hits.size()) ++next;
            if (building->meshRegenerationActive) ++overlapWithMesh;
            if (building->isolatorActive || building->isolationProcessorActive) ++overlapWithIsolation;
        } else if (next < hits.size() || !bandSent) {
            ++refused;
            EXPECT_TRUE(busy) << "frame " << frame << ": an idle object refused a valid request";
        }
        const bool lockedAtStart = building->lockIsolatorRun;
        scene.Frame();
        const std::vector<std::string> scheduled = scene.jobs.TakeScheduledNames();
        // While a request is in flight no labelling starts; a request's own pass starts after it.
        if (lockedAtStart) {
            EXPECT_FALSE(Has(scheduled, "CCL_Job")) << "frame " << frame;
        }
    }
    EXPECT_EQ(accepted, int(hits.size()) + 1);
    EXPECT_GT(refused, 0);
    EXPECT_GT(overlapWithMesh, 0);       // carving went on while the previous carve's mesh was built
    EXPECT_GT(overlapWithIsolation, 0);  // and while its isolation pass ran
    EXPECT_EQ(isolationFragments, 1);    // the top above the band fell off as one part
    EXPECT_LT(building->GetActiveVoxelObjCount(), 16 * 40 * 16 / 2);
    EXPECT_FALSE(building->meshRegenerationRequested);
}

}  // namespace

namespace {

// The same rules with real workers: whatever the timing, a request is taken only when none is in flight,
// and every carve, rebuild and isolation pass runs to its end.
TEST(SteppedCarve, RulesHoldOnTheWorkerPool) {
    auto pool = engine::CreateThreadPoolJobSystem(3);
    carve_scene::CarveScene scene;
    engine::ScopedJobSystem workers(*pool);  // installed after the scene's own deferred jobs
    game::DynamicVoxelObj* building =
        scene.MakeObject(CarveScene::Block({24, 48, 24}), game::DestructionMode::SphereBasedFragments,
                         game::IsolationMode::Fragment);
    auto step = [&] {
        scene.runtime.StepFrames(1);
        std::this_thread::sleep_for(std::chrono::microseconds(100));  // the workers' share of a frame
    };
    // The workers may be slow on a loaded machine: frames are stepped for as long as they take, and only
    // a hang (a minute without the object going idle) fails. No frame count is asserted here.
    using Clock = std::chrono::steady_clock;
    const auto hangLimit = std::chrono::seconds(60);
    int accepted = 0, refused = 0;
    for (int n = 0; n < 30; ++n) {
        const auto waitStart = Clock::now();
        while (building->destructionActive || building->fragmenterActive) {
            ASSERT_LT(Clock::now() - waitStart, hangLimit) << "carve " << n - 1 << " never ended";
            // Every request made while one is in flight is refused, whatever the workers are doing.
            if (building->AddDestruction_Sphere({12, 24, 12}, 2.0f))
                FAIL() << "taken while busy, carve " << n;
            ++refused;
            step();
        }
        const Vector3 hit(float((n * 7) % 24), float((n * 5) % 48), float((n * 3) % 24));
        const bool ok = n % 3 == 0 ? building->AddDestruction_Sphere(hit, 2.5f)
                                   : building->AddDestruction_Line(hit, hit + Vector3(6, 0, 0), 1.5f);
        ASSERT_TRUE(ok) << "an idle object refused carve " << n;
        ++accepted;
        step();
    }
    const auto drainStart = Clock::now();
    while ((building->destructionActive || building->fragmenterActive || building->meshRegenerationActive ||
            building->isolatorActive || building->isolationProcessorActive ||
            building->meshRegenerationRequested) &&
           Clock::now() - drainStart < hangLimit)
        step();
    EXPECT_EQ(accepted, 30);
    EXPECT_GT(refused, 0);
    EXPECT_FALSE(building->destructionActive || building->fragmenterActive || building->isolatorActive);
    EXPECT_LT(building->GetActiveVoxelObjCount(), 24 * 48 * 24);
}

}  // namespace
