#include "engine/scene/Runtime.h"
#include "engine/scene/Time.h"
#include "engine/tween/Tween.h"

namespace engine {
namespace {

// Steps the run's tweens once per frame, after the components' Update, on both clocks.
class TweenSystem final : public ISystem {
public:
    std::string_view Name() const override { return "tweens"; }
    void Update() override { service.Update(Time::deltaTime(), Time::unscaledDeltaTime()); }
    TweenService service;
};

}  // namespace

ISystem& AddTweenSystem(Runtime& runtime) {
    if (TweenSystem* existing = runtime.GetSystem<TweenSystem>()) return *existing;
    return *runtime.AddSystem(std::make_unique<TweenSystem>());
}

TweenService& TweenService::Current() {
    if (Runtime* runtime = Runtime::Current()) return runtime->GetOrAddSystem<TweenSystem>().service;
    // Without a frame loop nothing steps this one unless its owner calls Update.
    static TweenService* detached = new TweenService();
    return *detached;
}

}  // namespace engine
