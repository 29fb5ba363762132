/*
 * Pins down what game code may rely on from a settings store, whichever backend holds the values.
 * The parameterised suite runs each of its cases twice through the same interface, once on the
 * in-memory store and once on a SQLite store in a temporary folder, so a difference between the
 * two fails one of the runs. The plain tests after it cover the process-wide accessor, which falls
 * back to memory when nothing is installed, and the choice of data folder from environment
 * variables, which a scoped helper sets and puts back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "engine/core/Log.h"
#include "engine/store/SettingsStore.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::SettingsStore;

// Both backends must behave the same to game code.
class SettingsStoreBackends : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        store = GetParam() == "memory" ? engine::CreateMemorySettingsStore()
                                       : engine::OpenSettingsStore(dir.Path());
    }
    // Declared before the store and so destroyed after it: the database is closed before its
    // folder object goes.
    testing_support::TempDir dir;
    std::unique_ptr<SettingsStore> store;
};

// Each string reaches SetUp through GetParam, where every value other than "memory" opens the
// SQLite store.
INSTANTIATE_TEST_SUITE_P(Backends, SettingsStoreBackends, ::testing::Values("memory", "sqlite"));

TEST_P(SettingsStoreBackends, AbsentKeysGiveTheDefaults) {
    EXPECT_EQ(store->GetInt("RifleBulletNum", 350), 350);
    EXPECT_EQ(store->GetInt("DiamondNum"), 0);
    EXPECT_FLOAT_EQ(store->GetFloat("Volume", 0.75f), 0.75f);
    EXPECT_EQ(store->GetString("LastResetTime", "2000-01-01 00:00:00"), "2000-01-01 00:00:00");
    EXPECT_EQ(store->GetString("lang"), "");
    EXPECT_FALSE(store->HasKey("DiamondNum"));
}

TEST_P(SettingsStoreBackends, ValuesRoundTrip) {
    struct IntCase {
        const char* key;
        int value;
    };
    for (IntCase c : {IntCase{"DiamondNum", 120},
                      {"Negative", -5},
                      {"Max", std::numeric_limits<int>::max()},
                      {"Min", std::numeric_limits<int>::min()},
                      {"", 9}}) {
        ASSERT_TRUE(store->SetInt(c.key, c.value));
        // The default 1 is not among the stored values, so a write that was lost cannot pass.
        EXPECT_EQ(store->GetInt(c.key, 1), c.value) << c.key;
    }
    // Compared exactly below: 1e-40f is subnormal and would come back as 0 if it were flushed on
    // the way.
    for (float v : {0.0f, -1.5f, 3.14159f, 1e-40f, std::numeric_limits<float>::max(),
                    std::numeric_limits<float>::infinity()}) {
        ASSERT_TRUE(store->SetFloat("f", v));
        EXPECT_EQ(store->GetFloat("f", 7.0f), v);
    }
    // The length is given because the string would otherwise end at the NUL and hold just "a".
    const std::string withNul("a\0b", 3);
    for (const std::string& v : {std::string("{\"items\":[]}"), std::string(), std::string("步枪子弹"),
                                 withNul, std::string(100000, 'x')}) {
        ASSERT_TRUE(store->SetString("s", v));
        EXPECT_EQ(store->GetString("s", "default"), v);
    }
}

TEST_P(SettingsStoreBackends, TypeMismatchGivesDefaultWithWarning) {
    ASSERT_TRUE(store->SetString("lang", "zh"));
    ASSERT_TRUE(store->SetInt("music", 1));
    engine::LogCapture capture;
    EXPECT_EQ(store->GetInt("lang", 4), 4);
    // The stored 1 is not converted to 1.0f: a mismatch gives the caller's default, here 2.5f.
    EXPECT_FLOAT_EQ(store->GetFloat("music", 2.5f), 2.5f);
    EXPECT_EQ(store->GetString("music", "none"), "none");
    EXPECT_TRUE(
        capture.Contains(engine::LogLevel::Warning, "Settings key \"lang\" holds a string, not an int"));
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "\"music\" holds an int, not a float"));
    // A Set replaces the type as well as the value.
    ASSERT_TRUE(store->SetInt("lang", 3));
    EXPECT_EQ(store->GetInt("lang", 0), 3);
    EXPECT_EQ(store->GetString("lang", "gone"), "gone");
}

TEST_P(SettingsStoreBackends, NaNIsRefusedAndTheOldValueStays) {
    ASSERT_TRUE(store->SetFloat("speed", 2.0f));
    engine::LogCapture capture;
    EXPECT_FALSE(store->SetFloat("speed", std::nanf("")));
    EXPECT_FLOAT_EQ(store->GetFloat("speed", 0.0f), 2.0f);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "NaN"));
}

TEST_P(SettingsStoreBackends, DeleteKeyAndDeleteAll) {
    store->SetInt("a", 1);
    store->SetFloat("b", 2.0f);
    store->SetString("c", "3");
    EXPECT_TRUE(store->HasKey("a") && store->HasKey("b") && store->HasKey("c"));
    EXPECT_TRUE(store->DeleteKey("a"));
    // Deleting an absent key counts as success.
    EXPECT_TRUE(store->DeleteKey("never-there"));
    EXPECT_FALSE(store->HasKey("a"));
    EXPECT_EQ(store->GetInt("a", 42), 42);
    EXPECT_TRUE(store->HasKey("b"));
    EXPECT_TRUE(store->DeleteAll());
    EXPECT_FALSE(store->HasKey("b"));
    EXPECT_FALSE(store->HasKey("c"));
    EXPECT_TRUE(store->Save());
}

TEST_P(SettingsStoreBackends, KeysAreDataNeverSql) {
    const std::string hostile = "x'); DROP TABLE settings; --";
    ASSERT_TRUE(store->SetString(hostile, "still here"));
    store->SetInt("other", 5);
    EXPECT_EQ(store->GetString(hostile), "still here");
    EXPECT_EQ(store->GetInt("other"), 5);
    // Had the key been cut at its quote, "x" would exist.
    EXPECT_FALSE(store->HasKey("x"));
}

TEST(SettingsAccessor, ScopedStoreInstallsAndRestores) {
    auto first = engine::CreateMemorySettingsStore();
    auto second = engine::CreateMemorySettingsStore();
    engine::ScopedSettings a(*first);
    engine::Settings().SetInt("k", 1);
    {
        engine::ScopedSettings b(*second);
        EXPECT_EQ(&engine::Settings(), second.get());
        EXPECT_FALSE(engine::Settings().HasKey("k"));
    }
    // The inner scope puts back the store that was installed before it, not an empty state.
    EXPECT_EQ(&engine::Settings(), first.get());
    EXPECT_EQ(engine::Settings().GetInt("k"), 1);
}

TEST(SettingsAccessor, WithoutAStoreValuesLiveInMemory) {
    engine::SetSettings(nullptr);
    engine::Settings().SetString("lang", "en");
    EXPECT_EQ(engine::Settings().GetString("lang"), "en");
    EXPECT_EQ(engine::Settings().Location(), "memory");
}

// Gives one environment variable a value, or unsets it when the value is null, until the end of
// the scope. The earlier state is then restored: an empty value comes back as empty and an unset
// one as unset.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name(name) {
        const char* old = std::getenv(name);
        // Copied, since the text getenv returned may change once setenv or unsetenv runs.
        if (old != nullptr) previous = old;
        hadValue = old != nullptr;
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (hadValue) {
            setenv(name, previous.c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    // Kept as a pointer, so the caller's text must outlive this object.
    const char* name;
    std::string previous;
    bool hadValue = false;
};

TEST(SettingsDataDir, FollowsXdgDataHome) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // A null XDG value means unset. That, an empty value and a relative one all give .local/share
    // under HOME.
    for (Case c :
         {Case{"/data/xdg", "/home/p", "/data/xdg/rubble"},
          {nullptr, "/home/p", "/home/p/.local/share/rubble"},
          {"relative/dir", "/home/p", "/home/p/.local/share/rubble"},  // relative XDG paths are invalid
          {"", "/home/p", "/home/p/.local/share/rubble"}}) {
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(engine::DefaultDataDir(), std::filesystem::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
    }
}

}  // namespace
