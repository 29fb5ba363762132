#pragma once
// A settings store whose writes to chosen keys fail, as on a full disk; reads and other writes go
// to a memory store.
//
//   testing_store::FailingStore failing;
//   engine::ScopedSettings use(failing);
//   failing.failing.insert("DiamondNum");   // from now on SetInt("DiamondNum", ...) is refused

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/store/SettingsStore.h"

namespace testing_store {

class FailingStore final : public engine::SettingsStore {
public:
    std::set<std::string, std::less<>> failing;

    int GetInt(std::string_view key, int d) const override { return inner->GetInt(key, d); }
    float GetFloat(std::string_view key, float d) const override { return inner->GetFloat(key, d); }
    std::string GetString(std::string_view key, std::string_view d) const override {
        return inner->GetString(key, d);
    }
    bool SetInt(std::string_view key, int v) override { return !Fails(key) && inner->SetInt(key, v); }
    bool SetFloat(std::string_view key, float v) override { return !Fails(key) && inner->SetFloat(key, v); }
    bool SetString(std::string_view key, std::string_view v) override {
        return !Fails(key) && inner->SetString(key, v);
    }
    bool HasKey(std::string_view key) const override { return inner->HasKey(key); }
    bool DeleteKey(std::string_view key) override { return !Fails(key) && inner->DeleteKey(key); }
    bool DeleteAll() override { return inner->DeleteAll(); }
    bool Save() override { return true; }
    std::string Location() const override { return "failing"; }

private:
    bool Fails(std::string_view key) const { return failing.count(key) != 0; }
    std::unique_ptr<engine::SettingsStore> inner = engine::CreateMemorySettingsStore();
};

}  // namespace testing_store
