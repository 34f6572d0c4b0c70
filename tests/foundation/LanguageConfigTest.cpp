/*
 * Checks which text a key yields for a given language. The language picks an index into each
 * item's list, 0 for Chinese, 1 for English and 2 for Japanese, and a debug setting can replace
 * the system's choice. The lookup rules run against a small table built by hand, while the last
 * test loads the shipped one through Instance.
 */
#include "foundation/LanguageConfig.h"
#include "foundation/FoundationTypes.h"

#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Log.h"
#include "platform/device/Device.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using Lang = LanguageConfig::LanguageType;

class LanguageConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        rk::Resources::SetContentRoot(std::filesystem::path(RK_SOURCE_DIR) / "content");
        rk::InstallContentLoaders();
        RegisterFoundationTypes();
        LanguageConfig::Reset();
        // The repeated key shows which of two items wins. "Short" has one text, so only index 0
        // lies inside its list.
        mConfig.Items = {{"Greeting", {"你好", "Hello", "こんにちは"}},
                         {"Greeting", {"第二", "Second", "二番"}},
                         {"Short", {"只有中文"}}};
    }
    void TearDown() override {
        // An empty optional lifts the override, which is process-wide and would otherwise reach
        // later tests.
        rk::Device::SetLanguageOverride(std::optional<rk::SystemLanguage>());
        LanguageConfig::Reset();
        rk::Resources::ClearCache();
    }
    LanguageConfig mConfig;
};

TEST_F(LanguageConfigTest, SystemLanguageDecidesTheIndex) {
    // The Chinese variants share index 0 and Japanese has 2; the others listed, Unknown among
    // them, fall back to English at 1.
    const std::pair<rk::SystemLanguage, int> cases[] = {{rk::SystemLanguage::Chinese, 0},
                                                        {rk::SystemLanguage::ChineseSimplified, 0},
                                                        {rk::SystemLanguage::ChineseTraditional, 0},
                                                        {rk::SystemLanguage::Japanese, 2},
                                                        {rk::SystemLanguage::English, 1},
                                                        {rk::SystemLanguage::French, 1},
                                                        {rk::SystemLanguage::Unknown, 1}};
    for (const auto& [language, index] : cases) {
        rk::Device::SetLanguageOverride(language);
        EXPECT_EQ(mConfig.LangIndex(), index) << rk::Device::LanguageName(language);
    }
}

TEST_F(LanguageConfigTest, DebugLanguageWinsOverTheSystem) {
    // Japanese alone would give index 2, so the 1 below can only come from the debug setting.
    rk::Device::SetLanguageOverride(rk::SystemLanguage::Japanese);
    mConfig.IsDebug = true;
    mConfig.DebugLang = Lang::English;
    EXPECT_EQ(mConfig.LangIndex(), 1);
    EXPECT_EQ(mConfig.GetLang("Greeting"), "Hello");
}

TEST_F(LanguageConfigTest, LookupTakesTheFirstItemAndFallsBackToTheKey) {
    rk::Device::SetLanguageOverride(rk::SystemLanguage::ChineseTraditional);
    EXPECT_EQ(mConfig.GetLang("Greeting"), "你好");
    // Keys are case-sensitive: the lower-case form matches no item and comes back as it was given.
    EXPECT_EQ(mConfig.GetLang("greeting"), "greeting");
    EXPECT_EQ(mConfig.GetLang("Missing"), "Missing");
    // An item without a text for the language shows its key instead of reading past its list.
    rk::Device::SetLanguageOverride(rk::SystemLanguage::Japanese);
    rk::LogCapture log;
    EXPECT_EQ(mConfig.GetLang("Short"), "Short");
    EXPECT_TRUE(log.Contains("Short"));
}

TEST_F(LanguageConfigTest, ShippedTableHasTheGameTextsInEveryLanguage) {
    LanguageConfig* config = LanguageConfig::Instance();
    ASSERT_NE(config, nullptr);
    EXPECT_EQ(LanguageConfig::Instance(), config);
    for (const char* key : {"NewSkin", "ToBeContinued"}) {
        for (auto [language, expected] : {std::pair{rk::SystemLanguage::English, 1},
                                          {rk::SystemLanguage::Chinese, 0},
                                          {rk::SystemLanguage::Japanese, 2}}) {
            // The instance was loaded before the override changes, so the language is looked at on
            // each lookup, not fixed at load time.
            rk::Device::SetLanguageOverride(language);
            const std::string text = config->GetLang(key);
            // A failed lookup returns its key, so a text equal to the key would mean a gap in the
            // table.
            EXPECT_NE(text, key) << key << " in language " << expected;
            EXPECT_FALSE(text.empty());
        }
    }
    // Three texts per item cover the indices 0 to 2, so no shipped item has to fall back to its
    // key.
    for (const auto& item : config->Items)
        EXPECT_EQ(item.LangStr.size(), 3u) << item.Key;
    rk::Device::SetLanguageOverride(rk::SystemLanguage::English);
    EXPECT_EQ(config->GetLang("ToBeContinued"), "To Be Continued");
}

} // namespace
