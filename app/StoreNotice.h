#pragma once
// Tells the player once, on the notice bar, that this run's progress is kept in memory only: the
// settings store could not write its file (a read-only data folder, a full disk). The store itself
// logs why; the notice waits until a scene with a notice bar (the main menu's or a mode's) is up.
//
//   StoreNotice notice(*store);
//   ... every frame, after the step:
//   notice.Poll();

#include <string>

namespace engine {
class SettingsStore;
}

namespace app {

/// The text table key of the notice (its Chinese text; lang.txt has the translations).
inline constexpr const char* kMemoryOnlyNoticeKey =
    "无法保存进度：存储空间已满或不可写入，本次进度只保存在内存中，退出后不会保留";

class StoreNotice {
public:
    explicit StoreNotice(const engine::SettingsStore& store) : store(store) {}
    /// Shows the notice when the store keeps changes in memory only and a notice bar is there; once.
    void Poll();
    bool Shown() const { return shown; }

private:
    const engine::SettingsStore& store;
    bool shown = false;
};

}  // namespace app
