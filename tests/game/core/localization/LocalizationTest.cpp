// The language at the first launch follows the channel, texts follow the language, and the text and
// picture components follow a language change on the next frame.

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/localization/LocalizationImage.h"
#include "game/core/localization/LocalizationManager.h"
#include "game/core/localization/LocalizationText.h"
#include "game/core/localization/LocalizedText.h"
#include "tests/game/core/publisher/PublisherFixture.h"

using engine::LogCapture;
using engine::LogLevel;
using game::LocalizationManager;

namespace {

class LocalizationTest : public publishertest::ServiceFixture {
protected:
    LocalizationTest() {
        // The manager is one shared instance that outlives a test. It is dropped here, and the
        // table written before anyone asks for a new one, since the table is looked for when the
        // instance is first made.
        LocalizationManager::Reset();
        WriteAsset("My/lang.txt", "开始=开始=Start\n返回=返回=Back\n");
    }
    ~LocalizationTest() override { LocalizationManager::Reset(); }
    // Sets what the publisher settings say. The channel goes into the JSON unescaped, so it must
    // not contain quotes or backslashes.
    void Channel(bool isTest, const std::string& channel) {
        WriteAsset("Publisher/Constant.json", std::string("{\"isTest\": ") + (isTest ? "true" : "false") +
                                                  ", \"channel\": \"" + channel + "\"}");
    }
};

/// A text element that remembers what it shows.
class FakeLabel final : public engine::Component, public game::ILocalizedText {
public:
    std::string CurrentText() const override { return text; }
    void ApplyText(const std::string& t) override {
        text = t;
        // Counts writes made through the interface, which lets a test tell a text left alone from
        // one rewritten with the same value.
        ++writes;
    }
    std::string text = "placeholder";
    int writes = 0;
};

// A sprite with nothing but a name, enough to tell which picture is shown.
std::shared_ptr<const engine::ui::Sprite> Picture(const std::string& name) {
    auto s = std::make_shared<engine::ui::Sprite>();
    s->name = name;
    return s;
}

TEST_F(LocalizationTest, TheFirstLaunchTakesItsLanguageFromTheChannel) {
    const struct {
        const char* what;
        bool isTest;
        const char* channel;
        // Empty means the key is absent from the store, which is what makes a case a first launch.
        std::optional<std::string> stored;  // "lang" before the first use
        const char* language;
        const char* start;  // GetValue("开始")
    } cases[] = {
        {"overseas, first launch", false, "overseas", std::nullopt, "en", "Start"},
        {"another channel, first launch", false, "hwedu", std::nullopt, "zh", "开始"},
        {"test mode reads the channel as none", true, "overseas", std::nullopt, "zh", "开始"},
        {"a stored language stays", false, "overseas", "zh", "zh", "开始"},
        {"a stored English stays", false, "none", "en", "en", "Start"},
        {"an unusable stored language follows the channel", false, "overseas", "fr", "en", "Start"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        runtime.reset();
        // GetInstance keeps returning the same object until a reset, so without this every later
        // case would see the language of the first.
        LocalizationManager::Reset();
        store->DeleteAll();
        if (c.stored) store->SetString("lang", *c.stored);
        // The channel file is in place before the new run starts, and the run before the manager
        // is first asked for; without a run the channel would read as none.
        Channel(c.isTest, c.channel);
        runtime.emplace();
        LogCapture log;
        LocalizationManager& m = LocalizationManager::GetInstance();
        EXPECT_EQ(m.language, c.language);
        // The choice is written back, so the next launch finds a stored language. For a stored
        // "fr" this means it is replaced by "en".
        EXPECT_EQ(store->GetString("lang"), c.language);
        EXPECT_EQ(m.GetValue("开始").value_or("<none>"), c.start);
        // True for the "fr" case alone; an empty optional compares unequal to any text.
        EXPECT_EQ(log.Contains(LogLevel::Warning, "is not zh or en"), c.stored == "fr");
        EXPECT_EQ(&LocalizationManager::GetInstance(), &m);
    }
}

TEST_F(LocalizationTest, WithoutARunTheChannelReadsAsNone) {
    // Ends the run while the store stays in use, so the language can still be chosen and stored.
    runtime.reset();
    store->DeleteAll();
    LogCapture log;
    EXPECT_EQ(LocalizationManager::GetInstance().language, "zh");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "channel reads as none"));
}

TEST_F(LocalizationTest, TextsFollowTheLanguageAndAMissingKeyHasNone) {
    LocalizationManager& m = LocalizationManager::GetInstance();
    m.setLang("en");
    EXPECT_EQ(store->GetString("lang"), "en");
    EXPECT_EQ(m.GetValue("返回").value_or("<none>"), "Back");
    m.setLang("zh");
    EXPECT_EQ(m.GetValue("返回").value_or("<none>"), "返回");
    // An unknown key gives an empty optional, not an empty text, so callers can tell the two
    // apart.
    EXPECT_FALSE(m.GetValue("没有这个"));
    EXPECT_FALSE(m.GetValue(""));
}

TEST_F(LocalizationTest, WithoutATableEveryTextIsMissingAndTheRunGoesOn) {
    // Removed before the first GetInstance of this test, the moment at which the table is loaded.
    std::filesystem::remove(assets.Path() / "My/lang.txt");
    LogCapture log;
    LocalizationManager& m = LocalizationManager::GetInstance();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no text table"));
    EXPECT_FALSE(m.GetValue("开始"));
}

TEST_F(LocalizationTest, ATextFollowsTheLanguageAndComesBackWhenOverwritten) {
    auto* go = engine::GameObject::Create("Label");
    auto* label = go->AddComponent<FakeLabel>();
    // The key is set after the component is added, so it must be read no earlier than the first
    // frame.
    go->AddComponent<game::LocalizationText>()->key = "开始";
    runtime->StepFrames(1);
    EXPECT_EQ(label->text, "开始");
    // Taken after the first frame, which replaced the placeholder; the three frames that follow
    // must not add to it.
    const int writes = label->writes;
    runtime->StepFrames(3);
    EXPECT_EQ(label->writes, writes) << "an unchanged text is not written every frame";
    LocalizationManager::GetInstance().setLang("en");
    runtime->StepFrames(1);
    EXPECT_EQ(label->text, "Start");
    // Written straight to the field, past ApplyText, as other code changing the element would. The
    // language is the same, so the text can come back only if the component compares what is shown
    // with what it wants.
    label->text = "something else";
    runtime->StepFrames(1);
    EXPECT_EQ(label->text, "Start");
}

TEST_F(LocalizationTest, TheEngineTextWidgetIsKeptInTheLanguage) {
    // The same behaviour as with the fake label, here on the engine's own widget, which
    // LocalizationText has to find on the object by itself.
    auto* go = engine::GameObject::Create("Label");
    auto* text = go->AddComponent<engine::ui::Text>();
    text->SetText("placeholder");
    go->AddComponent<game::LocalizationText>()->key = "返回";
    runtime->StepFrames(1);
    EXPECT_EQ(text->text(), "返回");
    LocalizationManager::GetInstance().setLang("en");
    runtime->StepFrames(1);
    EXPECT_EQ(text->text(), "Back");
    text->SetText("changed by someone");
    runtime->StepFrames(1);
    EXPECT_EQ(text->text(), "Back");
}

TEST_F(LocalizationTest, AKeyTheTableLacksShowsAnEmptyTextWithOneWarning) {
    auto* go = engine::GameObject::Create("Label");
    auto* label = go->AddComponent<FakeLabel>();
    go->AddComponent<game::LocalizationText>()->key = "没有这个";
    LogCapture log;
    // The key stays missing through five frames, so a warning given on each of them would count 5.
    runtime->StepFrames(5);
    EXPECT_EQ(label->text, "");
    EXPECT_EQ(log.Count("no text for key \"没有这个\""), 1u);
}

TEST_F(LocalizationTest, APictureFollowsALanguageChangeOnTheNextFrame) {
    auto* go = engine::GameObject::Create("Logo");
    auto* image = go->AddComponent<engine::ui::Image>();
    auto* li = go->AddComponent<game::LocalizationImage>();
    li->zh = Picture("logo_zh");
    li->en = Picture("logo_en");
    li->key = "en";  // overwritten on the first frame
    // Reads the name through a null check, since the image may have no sprite yet.
    const auto shown = [&] { return image->sprite() ? image->sprite()->name : "<none>"; };
    runtime->StepFrames(1);
    EXPECT_EQ(li->key, "zh");
    EXPECT_EQ(shown(), "logo_zh");
    LocalizationManager::GetInstance().setLang("en");
    // Setting the language does not reach the image directly; the component notices the change
    // when the next frame runs.
    EXPECT_EQ(shown(), "logo_zh") << "the change shows on the next frame";
    runtime->StepFrames(1);
    EXPECT_EQ(li->key, "en");
    EXPECT_EQ(shown(), "logo_en");
    // The language has not changed since the last frame, so the component has no reason to set its
    // picture again.
    image->SetSprite(Picture("other"));  // unlike a text, a picture set by others is left alone
    runtime->StepFrames(1);
    EXPECT_EQ(shown(), "other");
}

TEST_F(LocalizationTest, ComponentsWithoutAnElementWarnOnceAndDoNothing) {
    auto* go = engine::GameObject::Create("Bare");
    go->AddComponent<game::LocalizationText>()->key = "开始";
    go->AddComponent<game::LocalizationImage>();
    // Begun after both components are added, so the warnings have to come from the frames and not
    // from the adding.
    LogCapture log;
    // Three frames, so that a warning repeated on each of them would be counted.
    runtime->StepFrames(3);
    EXPECT_EQ(log.Count("no text element"), 1u);
    EXPECT_EQ(log.Count("no image on the object"), 1u);
}

}  // namespace
