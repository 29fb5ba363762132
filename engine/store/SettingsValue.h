#pragma once
// Internals shared by the settings store backends (not for callers).

#include <string_view>

namespace engine::store_detail {

/// The type a key holds. The numbers are what the database file stores: never renumber.
enum class ValueKind : int { Int = 0, Float = 1, String = 2 };

/// "Settings key "K" holds a string, not an int; using the default".
void WarnTypeMismatch(std::string_view key, ValueKind stored, ValueKind wanted);
void WarnNaN(std::string_view key);

}  // namespace engine::store_detail
