// The on-foot controls' widgets on their own: the draggable fire button follows the finger, tells
// its events and hands the finger to the look pad, except at the tutorial step that holds it; the
// jet button's ring follows the energy.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Transform.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/Image.h"
#include "game/core/bus/GameMsg.h"
#include "game/core/data/DataMgr.h"
#include "game/core/partners/Partners.h"
#include "game/player/controls/OnFootControls.h"
#include "game/player/input/LookJoystick.h"
#include "game/player/partners/PlayerPartners.h"
#include "game/player/player/EnergyItem.h"
#include "game/player/player/Player.h"
#include "game/player/player/PlayerController.h"
#include "tests/support/TestSupport.h"

using namespace game;
using Strings = std::vector<std::string>;

namespace {

// A tutorial whose position the test sets directly. It starts at group 1, step 3, the one place
// where the fire button is held.
class Guide final : public engine::Component, public IGuidePartner {
public:
    bool guiding = true;
    int group = 1, step = 3;
    // Registering on Awake makes the guide available as soon as the component is added, without a
    // frame. Tests that create no Guide run with no such partner, as the fixture clears them.
    void Awake() override { Partners::Register<IGuidePartner>(*this); }
    bool IsGuiding() const override { return guiding; }
    int GroupIndex() const override { return group; }
    int StepIndex() const override { return step; }
    void NextStep() override {}
};

struct ControlsTest : ::testing::Test {
    // Declared before the store, so the directory is still there when the store is closed.
    testing_support::TempDir dir;
    std::unique_ptr<engine::SettingsStore> store = engine::OpenSettingsStore(dir.Path());
    engine::ScopedSettings use{*store};
    std::unique_ptr<engine::Runtime> runtime;
    Strings events;
    LookJoystick* pad = nullptr;
    ButtonDragging* fire = nullptr;

    ControlsTest() {
        GameMsg::Clear();
        Partners::Clear();
        runtime = std::make_unique<engine::Runtime>();
        pad = engine::GameObject::Create("LookPad")->AddComponent<LookJoystick>();
        engine::GameObject* button = engine::GameObject::Create("Fire");
        // The position is set before the component is added, so that the button takes this point
        // as its home; the first test reads initPos without running a frame.
        button->transform()->SetPosition({1700, 300, 0});
        fire = button->AddComponent<ButtonDragging>();
        fire->lookJoy = pad;
        // Both callbacks write to one list, so a test can check the order of the events as well as
        // their number.
        fire->pointDownEvent.push_back([this] { events.push_back("down"); });
        fire->pointUpEvent.push_back([this] { events.push_back("up"); });
    }
    // The runtime goes first: hiding or ending a button may still call the callbacks above, which
    // use this fixture's list.
    ~ControlsTest() override {
        runtime.reset();
        GameMsg::Clear();
        Partners::Clear();
    }
    // The default finger is 3 rather than 0, so a pad that reports 3 must have taken the id from
    // the event.
    static engine::ui::PointerEventData At(engine::Vector2 p, int id = 3) {
        engine::ui::PointerEventData e;
        e.pointerId = id;
        e.position = p;
        return e;
    }
    // Drops z, so the button's place can be compared directly with a pointer position.
    engine::Vector2 Where() const {
        const engine::Vector3 p = fire->transform()->position();
        return {p.x, p.y};
    }
};

}  // namespace

TEST_F(ControlsTest, TheFireButtonFollowsTheFingerAndTurnsTheViewThenGoesHome) {
    ASSERT_EQ(fire->initPos, (engine::Vector2{1700, 300}));
    auto down = At({1700, 300});
    fire->OnPointerDown(down);
    EXPECT_TRUE(fire->dragging);
    EXPECT_TRUE(pad->touched) << "the finger is the look pad's too";
    EXPECT_EQ(pad->pointer_Id, 3);
    auto drag = At({1740, 310});
    fire->OnDrag(drag);
    EXPECT_EQ(Where(), (engine::Vector2{1740, 310}));
    EXPECT_TRUE(pad->attackBtnDarg);
    // Stepped by hand, so exactly one step of the swipe is measured and no frame time comes into
    // it.
    pad->Step();
    // The finger went from x 1700 to 1740, and 40 / 20 gives 2.
    EXPECT_NEAR(pad->Horizontal(), 40.0f / 20, 1e-5f) << "a 40 px swipe in one step";

    auto up = At({1740, 310});
    fire->OnPointerUp(up);
    EXPECT_FALSE(fire->dragging);
    EXPECT_FALSE(pad->touched);
    EXPECT_FALSE(pad->attackBtnDarg);
    // The release puts the button back where it started, not where the finger left it.
    EXPECT_EQ(Where(), fire->initPos);
    EXPECT_EQ(events, (Strings{"down", "up"}));

    // Leaving the button while dragged lets go of it; leaving it untouched does nothing.
    events.clear();
    fire->OnPointerDown(down);
    auto exit = At({1900, 900});
    fire->OnPointerExit(exit);
    // The second exit finds the button already released. The list below still holds a single "up",
    // so a release is told once.
    fire->OnPointerExit(exit);
    EXPECT_FALSE(pad->touched);
    EXPECT_EQ(events, (Strings{"down", "up"}));

    // Hidden under the finger: released.
    events.clear();
    fire->OnPointerDown(down);
    // No pointer event follows here; deactivation alone has to send the "up" and end the drag, or
    // firing would go on with the button gone.
    fire->gameObject()->SetActive(false);
    EXPECT_EQ(events, (Strings{"down", "up"}));
    EXPECT_FALSE(fire->dragging);
}

TEST_F(ControlsTest, TheTutorialStepThatTeachesFiringHoldsTheButtonInPlace) {
    // The first row meets all the conditions that hold the button. Each later row changes just one
    // of them, which is enough to let it follow the finger.
    const struct {
        bool guiding, group2Done;
        int group, step;
        bool follows;
    } cases[] = {
        {true, false, 1, 3, false},  // the step: the button stays, the view still turns
        {true, false, 1, 4, true},  {true, false, 2, 3, true},
        {true, true, 1, 3, true},  // that group done already
        {false, false, 1, 3, true},
    };
    Guide* guide = engine::GameObject::Create("Guide")->AddComponent<Guide>();
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "guiding " << c.guiding << " group2 " << c.group2Done << " at "
                                        << c.group << "." << c.step);
        guide->guiding = c.guiding;
        guide->group = c.group;
        guide->step = c.step;
        // Set on each row, because the value would otherwise carry over from the row before.
        DataMgr::SetCityGuidedGroup2(c.group2Done);
        auto down = At(fire->initPos);
        fire->OnPointerDown(down);
        // From the home at {1700, 300} this drag ends at {1640, 325}; a held button stays at
        // {1700, 300}.
        auto drag = At(fire->initPos + engine::Vector2{-60, 25});
        fire->OnDrag(drag);
        EXPECT_EQ(Where(), c.follows ? drag.position : fire->initPos);
        EXPECT_TRUE(pad->attackBtnDarg) << "the drag goes on to the look pad either way";
        // The release brings the button home, so the next row starts from the same place.
        auto up = At(drag.position);
        fire->OnPointerUp(up);
    }
}

TEST_F(ControlsTest, TheJetRingShowsTheEnergyLeft) {
    engine::GameObject* body = engine::GameObject::Create("Player");
    auto* controller = body->AddComponent<PlayerController>();
    Player* player = body->AddComponent<Player>();
    player->controller = controller;
    // Half of the 10 that the ring counts as full, so the ring would stand at 0.5 if nothing were
    // spent.
    player->energy = 5;
    engine::GameObject* ringGo = engine::GameObject::Create("Ring");
    auto* ring = ringGo->AddComponent<engine::ui::Image>();
    auto* jet = engine::GameObject::Create("Jet")->AddComponent<JetButton>();
    jet->ring = ring;
    auto press = At({0, 0});
    jet->OnPointerDown(press);
    EXPECT_TRUE(controller->jetted);
    runtime->StepSeconds(1.0f);
    // The tolerance of 0.011 on the ring equals 0.11 of energy, which leaves room for a small lag
    // between the two.
    EXPECT_NEAR(ring->fillAmount(), player->energy / 10, 0.011f);
    // Shows that the second in the air used energy; the check above would also pass with the
    // energy still at 5.
    EXPECT_LT(ring->fillAmount(), 0.5f);
    jet->OnPointerUp(press);
    EXPECT_FALSE(controller->jetted);
}
