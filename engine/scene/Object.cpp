#include "engine/scene/Object.h"

#include <vector>

namespace engine {
namespace {

struct SlotEntry {
    Object* object = nullptr;
    uint32_t generation = 1;
};

// Slot 0 is never handed out, so that a zeroed Ref is null.
struct SlotTable {
    std::vector<SlotEntry> entries{SlotEntry{}};
    std::vector<uint32_t> freeSlots;
    uint64_t nextInstanceId = 1;
};

SlotTable& Table() {
    static SlotTable table;
    return table;
}

}  // namespace

Object::Object() {
    SlotTable& t = Table();
    if (!t.freeSlots.empty()) {
        slot = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        slot = static_cast<uint32_t>(t.entries.size());
        t.entries.push_back(SlotEntry{});
    }
    t.entries[slot].object = this;
    generation = t.entries[slot].generation;
    instanceId = t.nextInstanceId++;
}

Object::~Object() {
    SlotTable& t = Table();
    SlotEntry& e = t.entries[slot];
    e.object = nullptr;
    // Skip 0 on wrap-around so that a bumped generation never looks like a null handle.
    if (++e.generation == 0) e.generation = 1;
    t.freeSlots.push_back(slot);
}

Object* Object::Resolve(uint32_t slot, uint32_t generation) {
    const SlotTable& t = Table();
    if (slot == 0 || slot >= t.entries.size()) return nullptr;
    const SlotEntry& e = t.entries[slot];
    return e.generation == generation ? e.object : nullptr;
}

}  // namespace engine
