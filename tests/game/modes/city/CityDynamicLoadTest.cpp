// The City's streaming timeline on the game clock: which building wakes when, the pause after each
// area, a held clock, and areas or buildings that are empty, gone or already awake; and the pacing
// of the buildings' streamed parts (prepared ahead, woken a frame after being switched on).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Time.h"
#include "game/modes/city/CityDynamicLoad.h"
#include "game/modes/city/IStreamedBuilding.h"

using namespace game;

namespace {

struct Wake {
    std::string name;
    double at;
};

// Notes the game time each time its building wakes.
class WakeLog final : public engine::Component {
public:
    std::vector<Wake>* log = nullptr;
    void OnEnable() override { log->push_back({gameObject()->name(), engine::Time::time()}); }
};

struct CityStreaming : ::testing::Test {
    engine::Runtime runtime;
    std::vector<Wake> wakes;

    engine::GameObject* Building(const std::string& name) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->SetActive(false);
        go->AddComponent<WakeLog>()->log = &wakes;
        return go;
    }
    CityDynamicLoad* Loader(std::vector<CityArea> areas) {
        auto* load = engine::GameObject::Create("CityLoad")->AddComponent<CityDynamicLoad>();
        load->areas = std::move(areas);
        return load;
    }
    // Steps 1/200 s frames (exact in binary) until the loader is done or `seconds` pass; the game
    // time at which it finished.
    double RunUntilFinished(CityDynamicLoad* load, double seconds) {
        for (int i = 0; i < int(seconds * 200) && !load->Finished(); ++i)
            runtime.Step(0.005f);
        return engine::Time::time();
    }
};

}  // namespace

TEST_F(CityStreaming, ThreeBuildingsAtTwoHundredthsThenTwoAtATenth) {
    CityDynamicLoad* load = Loader({
        {"Old town", 0.02f, {Building("A1"), Building("A2"), Building("A3")}},
        {"Harbour", 0.1f, {Building("B1"), Building("B2")}},
    });
    EXPECT_TRUE(wakes.empty()) << "nothing wakes before the first frame";
    const double end = RunUntilFinished(load, 2);
    ASSERT_TRUE(load->Finished());
    ASSERT_EQ(wakes.size(), 5u);
    // Gaps between wakes: the old town 0.02 apart; after its last building its own pause and one
    // more; the harbour 0.1 apart; after its last building its pause and a last one. A wait ends
    // on the first frame at or past its time, so each gap may run up to a frame (1/200 s) late
    // per wait in it.
    const struct {
        const char* name;
        double gap;  ///< since the wake before (for the first: 0)
        int waits;
    } expected[] = {{"A1", 0, 0}, {"A2", 0.02, 1}, {"A3", 0.02, 1}, {"B1", 0.04, 2}, {"B2", 0.1, 1}};
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(wakes[i].name, expected[i].name);
        if (i == 0) continue;
        const double gap = wakes[i].at - wakes[i - 1].at;
        EXPECT_GE(gap, expected[i].gap - 1e-6);
        EXPECT_LE(gap, expected[i].gap + 0.0051 * expected[i].waits);
    }
    const double tail = end - wakes[4].at;
    EXPECT_GE(tail, 0.2 - 1e-6) << "the harbour's pause after its last building, and a last one";
    EXPECT_LE(tail, 0.2 + 0.0102);
    EXPECT_EQ(load->Activated(), 5);
    EXPECT_FLOAT_EQ(load->pause, 0.1f);
}

TEST_F(CityStreaming, TimeScaleZeroHoldsTheTimeline) {
    CityDynamicLoad* load = Loader({{"Old town", 0.02f, {Building("A1"), Building("A2"), Building("A3")}}});
    runtime.Step(0.005f);
    ASSERT_EQ(wakes.size(), 1u);
    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 600; ++i)
        runtime.Step(0.005f);  // three seconds of real time
    EXPECT_EQ(wakes.size(), 1u) << "a stopped game clock wakes nothing";
    EXPECT_FALSE(load->Finished());
    engine::Time::SetTimeScale(1);
    RunUntilFinished(load, 1);
    EXPECT_EQ(wakes.size(), 3u);
    EXPECT_TRUE(load->Finished());
}

TEST_F(CityStreaming, EmptyAreasGoneBuildingsAndAwakeOnesKeepThePace) {
    engine::GameObject* awake = Building("Awake");
    awake->SetActive(true);
    engine::GameObject* gone = Building("Gone");
    const struct {
        const char* what;
        std::vector<CityArea> areas;
        std::vector<std::string> wakes;  ///< names, in order, after the run
        double duration;                 ///< game seconds from the first frame to the end
    } cases[] = {
        {"an empty area costs one pause of its delay",
         {{"Empty", 0.1f, {}}, {"Park", 0.02f, {Building("P")}}},
         {"P"},
         0.1 + 0.04},
        {"an active building wakes no second time", {{"Row", 0.05f, {awake, Building("R")}}}, {"R"}, 0.15},
        {"a destroyed building is skipped, its pause kept",
         {{"Row", 0.05f, {gone, Building("S")}}},
         {"S"},
         0.15},
    };
    engine::Destroy(gone);
    runtime.Step(0.005f);  // the destruction lands
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        wakes.clear();
        CityDynamicLoad* load = Loader(c.areas);
        const double start = engine::Time::time();
        const double end = RunUntilFinished(load, 2);
        ASSERT_TRUE(load->Finished());
        std::vector<std::string> names;
        for (const Wake& w : wakes)
            names.push_back(w.name);
        EXPECT_EQ(names, c.wakes);
        // Up to a frame late per wait, and the frame on which the loader starts.
        EXPECT_GE(end - start, c.duration - 1e-6);
        EXPECT_LE(end - start, c.duration + 0.0051 * 4);
    }
}

TEST_F(CityStreaming, ABrokenDelayIsLoggedAndReplacedByTheDefault) {
    CityDynamicLoad* load = Loader({{"Broken", std::nanf(""), {Building("A1"), Building("A2")}},
                                    {"Backwards", -1.0f, {Building("B1")}}});
    const double start = engine::Time::time();
    const double end = RunUntilFinished(load, 2);
    ASSERT_TRUE(load->Finished()) << "a NaN pause must not stall the streaming";
    EXPECT_EQ(wakes.size(), 3u);
    // Two pauses of 0.02 for the first area's buildings and one after; two for the second.
    EXPECT_GE(end - start, 5 * 0.02 - 1e-6);
    EXPECT_LE(end - start, 5 * 0.02 + 0.0051 * 6);
}

namespace {

struct PartEvent {
    std::string what;  ///< "prepare" or "wake"
    std::string name;
    uint64_t frame;
    bool active;  ///< the building was switched on at the time
};

// A streamed part that notes when it is prepared and woken.
class PartLog final : public engine::Component, public IStreamedBuilding {
public:
    std::vector<PartEvent>* log = nullptr;
    void Prepare() override { Note("prepare"); }
    void Wake() override { Note("wake"); }

private:
    void Note(const char* what) {
        log->push_back({what, gameObject()->name(), engine::Time::frameCount(), gameObject()->activeSelf()});
    }
};

struct CityPacing : CityStreaming {
    std::vector<PartEvent> parts;
    engine::GameObject* Streamed(const std::string& name) {
        engine::GameObject* go = Building(name);
        go->AddComponent<PartLog>()->log = &parts;
        return go;
    }
    const PartEvent* Find(const std::string& what, const std::string& name) const {
        for (const PartEvent& e : parts)
            if (e.what == what && e.name == name) return &e;
        return nullptr;
    }
};

}  // namespace

TEST_F(CityPacing, PartsArePreparedAheadWhileAsleepAndWokenTheFrameAfterTheirSwitchOn) {
    std::vector<engine::Ref<engine::GameObject>> row;
    for (const char* n : {"S1", "S2", "S3", "S4", "S5", "S6"})
        row.emplace_back(Streamed(n));
    CityDynamicLoad* load = Loader({{"Row", 0.02f, row}});
    load->prepareAhead = 2;
    std::vector<uint64_t> switchedOn(row.size(), 0);
    for (int i = 0; i < 400 && !load->Finished(); ++i) {
        runtime.Step(0.005f);
        for (size_t b = 0; b < row.size(); ++b)
            if (!switchedOn[b] && row[b].Get()->activeSelf()) switchedOn[b] = engine::Time::frameCount();
    }
    ASSERT_TRUE(load->Finished());
    std::vector<std::string> prepared, woken;
    for (const PartEvent& e : parts)
        (e.what == "prepare" ? prepared : woken).push_back(e.name);
    const std::vector<std::string> order{"S1", "S2", "S3", "S4", "S5", "S6"};
    EXPECT_EQ(prepared, order) << "each prepared once, in turn order";
    EXPECT_EQ(woken, order) << "each woken once, in turn order";
    for (size_t b = 0; b < row.size(); ++b) {
        const std::string name = order[b];
        SCOPED_TRACE(name);
        const PartEvent* prepare = Find("prepare", name);
        const PartEvent* wake = Find("wake", name);
        ASSERT_TRUE(prepare && wake);
        EXPECT_FALSE(prepare->active) << "prepared while still asleep";
        EXPECT_TRUE(wake->active);
        EXPECT_EQ(wake->frame, switchedOn[b] + 1) << "woken on the frame after its switch-on";
        if (b >= 2) {
            // Two turns ahead: prepared when the building two before it was switched on.
            EXPECT_EQ(prepare->frame, switchedOn[b - 2]);
        }
    }
}

TEST_F(CityPacing, FinishedWaitsForTheLastWakeAndAGoneBuildingIsNeitherPreparedNorWoken) {
    engine::GameObject* gone = Streamed("Gone");
    CityDynamicLoad* load = Loader({{"Row", 0.02f, {Streamed("P1"), gone, Streamed("P2")}}});
    load->prepareAhead = 0;
    engine::Destroy(gone);
    bool finishedBeforeLastWake = false;
    for (int i = 0; i < 400 && !load->Finished(); ++i) {
        runtime.Step(0.005f);
        if (load->Finished() && !Find("wake", "P2")) finishedBeforeLastWake = true;
    }
    ASSERT_TRUE(load->Finished());
    EXPECT_FALSE(finishedBeforeLastWake);
    EXPECT_FALSE(Find("prepare", "Gone"));
    EXPECT_FALSE(Find("wake", "Gone"));
    EXPECT_TRUE(Find("wake", "P1") && Find("wake", "P2"));
}

TEST_F(CityPacing, ATimeScaleOfZeroHoldsThePreparingToo) {
    CityDynamicLoad* load = Loader({{"Row", 0.02f, {Streamed("H1"), Streamed("H2"), Streamed("H3")}}});
    load->prepareAhead = 0;
    runtime.Step(0.005f);  // H1 prepared and switched on
    engine::Time::SetTimeScale(0);
    for (int i = 0; i < 200; ++i)
        runtime.Step(0.005f);
    EXPECT_TRUE(Find("wake", "H1")) << "a building already switched on still gets its frame";
    EXPECT_FALSE(Find("prepare", "H2")) << "nothing further is started while the clock stands";
    EXPECT_FALSE(load->Finished());
    engine::Time::SetTimeScale(1);
    RunUntilFinished(load, 1);
    EXPECT_TRUE(Find("wake", "H3"));
}
