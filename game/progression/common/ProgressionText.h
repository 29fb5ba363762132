#pragma once
// Player-facing texts of the tasks and the online-time rewards, from the text table "My/lang" in
// the current language. Keys are the Chinese texts; a key with places takes its values in order.
//
//   std::string title = Tr("临时任务：") + Tr("追击");            // "临时任务：追击" / "Task: Pursuit"
//   std::string step = TrFormat("在线{0}分钟", {"5"});             // "在线5分钟" / "5 min online"
//
// A key the table lacks shows as the key itself, with one warning per key, so a missing line is
// visible both on the screen and in the log.

#include <initializer_list>
#include <string>
#include <string_view>

namespace game {

/// The text of `key` in the current language, or `key` (with a warning the first time).
std::string Tr(std::string_view key);
/// Tr(key) with "{0}", "{1}", ... replaced by `values` in order (places without a value stay).
std::string TrFormat(std::string_view key, std::initializer_list<std::string> values);
/// `pattern` with "{0}", "{1}", ... replaced by `values` (no table look-up).
std::string FormatPlaces(std::string pattern, std::initializer_list<std::string> values);

}  // namespace game
