#pragma once
// Internals shared by the settings store backends (not for callers).

#include <string_view>

namespace engine::store_detail {

/// The type a key holds. The numbers are what the database file stores: never renumber.
enum class ValueKind : int { Int = 0, Float = 1, String = 2 };

/// "Settings key "K" holds a string, not an int; using the default".
void WarnTypeMismatch(std::string_view key, ValueKind stored, ValueKind wanted);
void WarnNaN(std::string_view key);
/// When committed writes are logged (SetLogCommittedWrites): one line for a write just committed to
/// the file. `value` is the value as text; long strings are shortened to their first bytes.
void LogCommitted(std::string_view key, std::string_view value);

}  // namespace engine::store_detail
