/*
 * Turns number keys and shoulder buttons into at most one weapon change per frame. Update gathers
 * a candidate and Select applies it; both rely on Choices and Current, which hide whether the
 * weapons belong to the player or to the component's own list. Firing is handled here only when
 * there is no player.
 */
#include "game/player/weapons/kinds/WeaponKeys.h"

#include <array>

#include "engine/platform/Input.h"
#include "game/player/player/Player.h"
#include "game/player/weapons/Weapon.h"

namespace game {

std::vector<Weapon*> WeaponKeys::Choices() const {
    std::vector<Weapon*> out;
    if (const Player* p = Player::Instance()) {
        for (const auto* list : {&p->weapons, &p->props})
            for (const engine::Ref<Weapon>& w : *list)
                if (Weapon* weapon = w.Get()) out.push_back(weapon);
        return out;
    }
    for (const engine::Ref<Weapon>& w : arsenal)
        if (Weapon* weapon = w.Get()) out.push_back(weapon);
    return out;
}

Weapon* WeaponKeys::Current() const {
    if (const Player* p = Player::Instance()) return p->currWeapon.Get();
    return inHand.Get();
}

Weapon* WeaponKeys::Cycle(int step) const {
    const std::vector<Weapon*> all = Choices();
    if (all.empty()) return nullptr;
    int at = -1;
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i] == Current()) at = int(i);
    const int n = int(all.size());
    // The added n keeps the remainder from going negative: with 5 weapons, stepping -1 from index
    // 0 gives (-1 + 5) % 5 = 4. When the current weapon is not in the list, a forward step starts
    // at the first and a backward step at the last.
    const int next = at < 0 ? (step > 0 ? 0 : n - 1) : ((at + step) % n + n) % n;
    return all[size_t(next)];
}

void WeaponKeys::Select(Weapon* weapon) {
    if (!weapon) return;
    if (Player* p = Player::Instance()) {
        p->SetWeapon(weapon);
        return;
    }
    for (Weapon* w : Choices())
        if (w != weapon) w->Hide();
    // Selecting the weapon already in hand must not run its Show again.
    if (inHand.Get() != weapon) weapon->Show();
    inHand = weapon;
}

void WeaponKeys::Update() {
    using engine::Input;
    using engine::KeyCode;
    static constexpr std::array<KeyCode, 10> kDigits = {
        KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4, KeyCode::Alpha5,
        KeyCode::Alpha6, KeyCode::Alpha7, KeyCode::Alpha8, KeyCode::Alpha9, KeyCode::Alpha0};
    const Player* p = Player::Instance();
    if (p && p->death) return;
    Weapon* pick = nullptr;
    const std::vector<Weapon*> all = Choices();
    // Later input wins: a higher position in kDigits beats a lower one, and the shoulder buttons
    // below override the digits.
    for (size_t i = 0; i < kDigits.size(); ++i)
        if (Input::GetKeyDown(kDigits[i]) && i < all.size()) pick = all[i];
    const engine::InputState& in = Input::State();
    const bool left = in.GetGamepadButton(engine::GamepadButton::LeftShoulder);
    const bool right = in.GetGamepadButton(engine::GamepadButton::RightShoulder);
    if (left && !leftHeld) pick = Cycle(-1);
    if (right && !rightHeld) pick = Cycle(1);
    // Remembering the button state makes a held shoulder button step once per press, not once per
    // frame.
    leftHeld = left;
    rightHeld = right;
    if (pick && pick != Current()) Select(pick);
    if (p) return;  // the player's fire loop fires
    Weapon* w = inHand.Get();
    const bool fire =
        Input::GetKey(KeyCode::F) || in.GetGamepadAxis(engine::GamepadAxis::RightTrigger) > 0.5f;
    if (w && fire && !w->attacking && w->isActiveAndEnabled()) w->Attack();
}

}  // namespace game
