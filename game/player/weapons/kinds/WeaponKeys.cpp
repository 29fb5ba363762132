#include "game/player/weapons/kinds/WeaponKeys.h"

#include <array>
#include <vector>

#include "engine/platform/Input.h"
#include "game/player/player/Player.h"
#include "game/player/weapons/Weapon.h"

namespace game {

namespace {
std::vector<Weapon*> Carried(const Player& p) {
    std::vector<Weapon*> out;
    for (const auto* list : {&p.weapons, &p.props})
        for (const engine::Ref<Weapon>& w : *list)
            if (Weapon* weapon = w.Get()) out.push_back(weapon);
    return out;
}
}  // namespace

Weapon* WeaponKeys::Cycle(int step) {
    Player* p = Player::Instance();
    if (!p) return nullptr;
    const std::vector<Weapon*> all = Carried(*p);
    if (all.empty()) return nullptr;
    int at = -1;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == p->currWeapon.Get()) at = int(i);
    const int n = int(all.size());
    const int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    return all[size_t(next)];
}

void WeaponKeys::Update() {
    Player* p = Player::Instance();
    if (!p || p->death) return;
    using engine::Input;
    using engine::KeyCode;
    static constexpr std::array<KeyCode, 10> kDigits = {
        KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4, KeyCode::Alpha5,
        KeyCode::Alpha6, KeyCode::Alpha7, KeyCode::Alpha8, KeyCode::Alpha9, KeyCode::Alpha0};
    Weapon* pick = nullptr;
    const std::vector<Weapon*> all = Carried(*p);
    for (size_t i = 0; i < kDigits.size(); ++i)
        if (Input::GetKeyDown(kDigits[i]) && i < all.size()) pick = all[i];
    const bool left = Input::State().GetGamepadButton(engine::GamepadButton::LeftShoulder);
    const bool right = Input::State().GetGamepadButton(engine::GamepadButton::RightShoulder);
    if ((left && !leftHeld)) pick = Cycle(-1);
    if ((right && !rightHeld)) pick = Cycle(1);
    leftHeld = left;
    rightHeld = right;
    if (pick && pick != p->currWeapon.Get()) p->SetWeapon(pick);
}

}  // namespace game
