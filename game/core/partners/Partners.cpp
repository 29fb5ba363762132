/*
 * Keeps one list of the registration slots that the header's templates create per interface, so
 * that Clear can empty them without knowing the interface types.
 */
#include "game/core/partners/Partners.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace game::partners_detail {
namespace {

// Built on the first call, so a slot can enlist itself at any time.
std::vector<Slot*>& Slots() {
    static std::vector<Slot*> slots;
    return slots;
}

}  // namespace

void Enlist(Slot& slot) {
    Slots().push_back(&slot);
}

void Store(Slot& slot, engine::Object& owner, void* partner) {
    engine::Object* previous = slot.owner.Get();
    if (previous == &owner && slot.partner == partner) return;
    if (previous != nullptr && slot.partner != nullptr) {
        // A destroyed predecessor resolves to null above, so taking its place gives no warning.
        engine::Debug::LogWarning("Partners: " + owner.name() + " replaces " + previous->name() + " as the " +
                                  std::string(slot.interfaceName) + " partner");
    }
    slot.owner = &owner;
    slot.partner = partner;
}

}  // namespace game::partners_detail

namespace game {

void Partners::Clear() {
    for (partners_detail::Slot* slot : partners_detail::Slots()) {
        slot->owner.Reset();
        slot->partner = nullptr;
    }
}

}  // namespace game
