/*
 * Finds message records by hash and key through an open-addressing table kept beside MsgDict. The
 * table holds plain pointers to records, so Clear empties both together.
 */
#include "game/core/bus/GameMsg.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace game {

void GameMsg::WarnMissing(std::string_view key) {
    engine::Debug::LogWarning("GameMsg Warning:<" + std::string(key) + "> not exist");
}

IMsgData* GameMsg::Find(uint64_t hash, std::string_view key, bool warn) {
    const GameMsg& self = Instance();
    if (!self.index.empty()) {
        // The size starts at 64 and doubles, so it stays a power of two and the mask can replace a
        // modulo.
        const size_t mask = self.index.size() - 1;
        for (size_t i = hash & mask;; i = (i + 1) & mask) {
            const IndexSlot& slot = self.index[i];
            if (slot.record == nullptr) break;
            // Different keys can share a hash, so the key decides.
            if (slot.hash == hash && slot.record->Key() == key) return slot.record;
        }
    }
    if (warn) WarnMissing(key);
    return nullptr;
}

void GameMsg::IndexInsert(uint64_t hash, IMsgData* record) {
    // Kept at most half full, so that a probe ends quickly at an empty entry.
    if ((indexed + 1) * 2 > index.size()) {
        // The 33rd record grows 64 slots to 128. Every record is placed anew because its slot
        // depends on the mask.
        std::vector<IndexSlot> old = std::move(index);
        index.assign(std::max<size_t>(64, old.size() * 2), IndexSlot{});
        indexed = 0;
        for (const IndexSlot& slot : old)
            if (slot.record != nullptr) IndexInsert(slot.hash, slot.record);
    }
    const size_t mask = index.size() - 1;
    size_t i = hash & mask;
    // Equal keys are not looked for here.
    while (index[i].record != nullptr)
        i = (i + 1) & mask;
    index[i] = {hash, record};
    ++indexed;
}

void GameMsg::Clear() {
    GameMsg& self = Instance();
    self.index.clear();
    self.indexed = 0;
    if (self.sendDepth > 0) {
        // A send is walking one of these records: keep them until it ends.
        for (auto& [key, record] : self.MsgDict)
            self.dying.push_back(std::move(record));
    }
    self.MsgDict.clear();
}

}  // namespace game
