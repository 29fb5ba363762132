// The accessor, the default data folder and the in-memory store.

#include "engine/store/SettingsStore.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>
#include <variant>

#include "engine/core/Log.h"
#include "engine/store/SettingsValue.h"

namespace engine {

namespace store_detail {

std::string_view KindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Int:
            return "an int";
        case ValueKind::Float:
            return "a float";
        case ValueKind::String:
            return "a string";
    }
    // Reached only by a value outside the enumerators, such as one cast from a number.
    return "an unknown value";
}

void WarnTypeMismatch(std::string_view key, ValueKind stored, ValueKind wanted) {
    Debug::LogWarning("Settings key \"" + std::string(key) + "\" holds " + std::string(KindName(stored)) +
                      ", not " + std::string(KindName(wanted)) + "; using the default");
}

void WarnNaN(std::string_view key) {
    Debug::LogWarning("Settings key \"" + std::string(key) +
                      "\": refusing to store NaN; the old value stays");
}

namespace {
// Relaxed ordering is enough because the flag guards no other data.
std::atomic<bool> logCommitted{false};
}

// Does not look at the flag itself; testing LogsCommittedWrites is left to the caller.
void LogCommitted(std::string_view key, std::string_view value) {
    Debug::Log("Settings store: committed \"" + std::string(key) + "\" = " + std::string(value));
}

}  // namespace store_detail

void SetLogCommittedWrites(bool on) {
    store_detail::logCommitted.store(on, std::memory_order_relaxed);
}

bool LogsCommittedWrites() {
    return store_detail::logCommitted.load(std::memory_order_relaxed);
}

namespace {

using store_detail::ValueKind;

// Holds the values in a map behind one mutex. With no disk behind it, a write is complete once the
// map is changed, so Save has nothing to do. The standIn flag changes only the answer of
// KeepsChangesInMemoryOnly.
class MemorySettingsStore final : public SettingsStore {
public:
    explicit MemorySettingsStore(bool standIn) : standIn(standIn) {}

    int GetInt(std::string_view key, int defaultValue) const override {
        return Get<int>(key, ValueKind::Int, defaultValue);
    }
    float GetFloat(std::string_view key, float defaultValue) const override {
        return Get<float>(key, ValueKind::Float, defaultValue);
    }
    std::string GetString(std::string_view key, std::string_view defaultValue) const override {
        return Get<std::string>(key, ValueKind::String, std::string(defaultValue));
    }
    bool SetInt(std::string_view key, int value) override { return Set(key, value); }
    bool SetFloat(std::string_view key, float value) override {
        // Tested before Set, so the earlier value and its type remain.
        if (std::isnan(value)) {
            store_detail::WarnNaN(key);
            return false;
        }
        return Set(key, value);
    }
    bool SetString(std::string_view key, std::string_view value) override {
        // Copies the text, so the stored value does not depend on the caller's buffer.
        return Set(key, std::string(value));
    }
    bool HasKey(std::string_view key) const override {
        std::lock_guard lock(mutex);
        return values.find(key) != values.end();
    }
    bool DeleteKey(std::string_view key) override {
        std::lock_guard lock(mutex);
        auto it = values.find(key);
        if (it != values.end()) values.erase(it);
        // An absent key is also a success; the caller cannot tell the two cases apart.
        return true;
    }
    bool DeleteAll() override {
        std::lock_guard lock(mutex);
        values.clear();
        return true;
    }
    bool Save() override { return true; }
    std::string Location() const override { return "memory"; }
    bool KeepsChangesInMemoryOnly() const override { return standIn; }

private:
    using Value = std::variant<int, float, std::string>;  // index order matches ValueKind

    // No conversion between types: with int 5 stored, GetFloat with default 1.5 logs a warning and
    // returns 1.5. T and wanted must name the same type.
    template <typename T>
    T Get(std::string_view key, ValueKind wanted, T defaultValue) const {
        std::lock_guard lock(mutex);
        auto it = values.find(key);
        if (it == values.end()) return defaultValue;
        if (const T* v = std::get_if<T>(&it->second)) return *v;
        // The mutex is still held here and is not recursive, so logging must not call back into
        // this store.
        store_detail::WarnTypeMismatch(key, static_cast<ValueKind>(it->second.index()), wanted);
        return defaultValue;
    }
    bool Set(std::string_view key, Value value) {
        std::lock_guard lock(mutex);
        // Replaces the whole variant, so a key that held an int can become a string.
        values.insert_or_assign(std::string(key), std::move(value));
        return true;
    }

    const bool standIn;
    mutable std::mutex mutex;
    // The transparent comparison lets find take a string_view without building a std::string.
    std::map<std::string, Value, std::less<>> values;
};

// Not owned; null means that Settings uses the fallback.
std::atomic<SettingsStore*> installed{nullptr};

// The static is initialised once, even with several threads calling, so the warning appears once.
// The store lives on while another is installed, and its values are there again after
// SetSettings(nullptr).
SettingsStore& Fallback() {
    static std::unique_ptr<SettingsStore> store = [] {
        Debug::LogWarning("No settings store was opened; values are kept in memory for this run only");
        return CreateMemorySettingsStore();
    }();
    return *store;
}

}  // namespace

std::unique_ptr<SettingsStore> CreateMemorySettingsStore() {
    return std::make_unique<MemorySettingsStore>(false);
}

std::unique_ptr<SettingsStore> CreateStandInSettingsStore() {
    return std::make_unique<MemorySettingsStore>(true);
}

// With XDG_DATA_HOME set to "data" and HOME to "/home/u", the first is skipped as relative and the
// result is /home/u/.local/share/rubble. Without a usable variable the path is relative to the
// working directory. Nothing is created here.
std::filesystem::path DefaultDataDir() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
    if (xdg != nullptr && xdg[0] == '/') return std::filesystem::path(xdg) / "rubble";
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0')
        return std::filesystem::path(home) / ".local" / "share" / "rubble";
    return std::filesystem::path("rubble-data");
}

SettingsStore& Settings() {
    // Pairs with the release in SetSettings: a thread that sees the pointer also sees the store as
    // it was set up before being installed.
    SettingsStore* store = installed.load(std::memory_order_acquire);
    return store != nullptr ? *store : Fallback();
}

void SetSettings(SettingsStore* store) {
    installed.store(store, std::memory_order_release);
}

// Remembers the raw pointer, which may be null, before replacing it. Nested scopes must end in
// reverse order, and the previous store must outlive this scope, since the destructor installs it
// again.
ScopedSettings::ScopedSettings(SettingsStore& store) : previous(installed.load()) {
    SetSettings(&store);
}

ScopedSettings::~ScopedSettings() {
    SetSettings(previous);
}

}  // namespace engine
