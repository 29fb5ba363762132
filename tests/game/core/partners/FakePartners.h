#pragma once
// Stand-ins for the partners core reaches, for the tests of core. Each is a component that
// registers itself when it wakes and hands every call to a std::function (an empty one does nothing):
//
//   auto* player = testing_partners::Add<testing_partners::FakePlayer>();
//   player->init = [&] { events.push_back("player init"); };

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "game/core/partners/CorePartners.h"
#include "game/core/partners/Partners.h"

namespace testing_partners {

/// A new object carrying a T (which registers itself in Awake).
template <class T>
T* Add(const std::string& name = "Partner") {
    return engine::GameObject::Create(name)->AddComponent<T>();
}

class FakePlayer final : public engine::Component, public game::IPlayerPartner {
public:
    void Awake() override { game::Partners::Register<game::IPlayerPartner>(*this); }
    void Init() override {
        if (init) init();
    }
    void Revive(std::function<void()> done) override {
        if (revive) revive(std::move(done));
    }
    engine::Transform* PlayerTransform() override { return body ? body : transform(); }

    std::function<void()> init;
    std::function<void(std::function<void()>)> revive;
    engine::Transform* body = nullptr;  ///< answered instead of the partner's own transform when set
};

class FakeSandbox final : public engine::Component, public game::ISandboxPartner {
public:
    void Awake() override { game::Partners::Register<game::ISandboxPartner>(*this); }
    void SetFighting(bool f) override {
        if (fighting) fighting(f);
    }
    std::function<void(bool)> fighting;
};

class FakeTasks final : public engine::Component, public game::ITaskPartner {
public:
    void Awake() override { game::Partners::Register<game::ITaskPartner>(*this); }
    void UpdateTaskProgress(game::TaskName task, int amount) override {
        if (progress) progress(task, amount);
    }
    std::function<void(game::TaskName, int)> progress;
};

class FakeLoadScreen final : public engine::Component, public game::ILoadScreenPartner {
public:
    void Awake() override { game::Partners::Register<game::ILoadScreenPartner>(*this); }
    void Load(const std::string& scene, float duration) override {
        if (load) load(scene, duration);
    }
    std::function<void(const std::string&, float)> load;
};

class FakeModeGuide final : public engine::Component, public game::IModeGuidePartner {
public:
    void Awake() override { game::Partners::Register<game::IModeGuidePartner>(*this); }
    bool IsGuided() const override { return guided; }
    void GuideInit() override { ++guideInits; }
    bool guided = true;
    int guideInits = 0;
};

class FakeAnalytics final : public engine::Component, public game::IAnalyticsPartner {
public:
    void Awake() override { game::Partners::Register<game::IAnalyticsPartner>(*this); }
    void Report(const game::AnalyticsReport& r) override { reports.push_back(r); }
    std::vector<game::AnalyticsReport> reports;
};

class FakeMusic final : public engine::Component, public game::IMusicPartner {
public:
    void Awake() override { game::Partners::Register<game::IMusicPartner>(*this); }
    void MusicSwitched(bool on) override { calls.push_back(on); }
    std::vector<bool> calls;
};

}  // namespace testing_partners
