/*
 * Checks the picture names built from role ids and the loading of one process-wide configuration
 * from GameConfig.json. The fixture points the resource system at a temporary folder; a test
 * writes the file first and then calls Instance, because the first call loads the asset and keeps
 * it until Reset. The last test reads the shipped content folder instead.
 */
#include "foundation/GameConfig.h"
#include "foundation/Consts.h"
#include "foundation/FoundationTypes.h"

#include "EngineTest.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

TEST(ConstFuncTest, RolePictureNamesPadToTwoDigitsAndNeverShorten) {
    struct Case {
        int Id;
        const char* Icon;
        const char* Bar;
        const char* Bg;
    } cases[] = {{0, "Leg_00", "LegBar_00", "LegBG_00"},
                 {3, "Leg_03", "LegBar_03", "LegBG_03"},
                 {12, "Leg_12", "LegBar_12", "LegBG_12"},
                 {123, "Leg_123", "LegBar_123", "LegBG_123"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ConstFunc::LegIconNameOfID(c.Id), c.Icon);
        EXPECT_EQ(ConstFunc::LegBarNameOfID(c.Id), c.Bar);
        EXPECT_EQ(ConstFunc::LegBgNameOfID(c.Id), c.Bg);
    }
    // The path is joined by plain concatenation, so the constant must end with its slash.
    EXPECT_EQ(std::string(ConstStr::PATH_LEG_ICON) + ConstFunc::LegIconNameOfID(3),
              "Textures/Icons/SkinIcons/Leg_03");
}

/// A content folder with a GameConfig file the test writes.
class GameConfigTest : public test::EngineTest {
protected:
    // The old root is saved before it is replaced, so that TearDown can restore it. Reset drops an
    // instance left by an earlier test, which would otherwise answer in place of this folder's
    // file.
    void SetUp() override {
        test::EngineTest::SetUp();
        mRoot = mTemp.Path();
        mOldRoot = rk::Resources::ContentRoot();
        rk::Resources::SetContentRoot(mRoot);
        rk::InstallContentLoaders();
        RegisterFoundationTypes();
        GameConfig::Reset();
    }
    void TearDown() override {
        GameConfig::Reset();
        test::EngineTest::TearDown();
        rk::Resources::SetContentRoot(mOldRoot);
    }
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before the next call reads it. An existing file is overwritten.
    void Write(const std::string& pJson) { std::ofstream(mRoot / "GameConfig.json") << pJson; }

    rk::test::TempDir mTemp;
    fs::path mRoot;
    fs::path mOldRoot;
};

TEST_F(GameConfigTest, AbsentFieldsKeepTheCreationDefaults) {
    Write(R"({ "TotalRole": 15, "LevelNames": ["A", "B"] })");
    const GameConfig& config = *GameConfig::Instance();
    EXPECT_EQ(config.TotalRole, 15);
    EXPECT_EQ(config.LevelNames, (std::vector<std::string>{"A", "B"}));
    // The file names neither of these fields, so 7 and 16 come from the object as it was created.
    EXPECT_EQ(config.PlayerHP, 7);
    EXPECT_EQ(config.ProgressPerLevel, 16);
    EXPECT_FALSE(config.IsDebug);
    EXPECT_TRUE(config.FemaleRole.empty());
    EXPECT_TRUE(config.LevelGuides.empty());
}

TEST_F(GameConfigTest, TwoAccessesLoadTheAssetOnce) {
    Write(R"({ "TotalRole": 4 })");
    GameConfig* first = GameConfig::Instance();
    // A changed file is not read again: the cached asset answers.
    Write(R"({ "TotalRole": 9 })");
    // Emptying the engine's cache leaves GameConfig itself as the only keeper of the first object.
    // A reload would show 9 instead of 4.
    rk::Resources::ClearCache();
    EXPECT_EQ(GameConfig::Instance(), first);
    EXPECT_EQ(GameConfig::Instance()->TotalRole, 4);
}

TEST_F(GameConfigTest, BrokenOrMissingAssetFallsBackToDefaultsWithAnError) {
    struct Case {
        const char* File;
        /// A fragment of the error line beyond the asset's name ("" for none).
        const char* Fragment;
    };
    // The first case writes no file at all. In the last one, 1e10 fits a double but lies beyond
    // 2147483647, the top of a 32-bit integer.
    const Case cases[] = {
        {nullptr, ""},
        {R"({ "TotalRole": "many" })", "field 'TotalRole'"},
        {R"({ "Unknown": 1 })", "field 'Unknown'"},
        {"{ not json", "malformed JSON"},
        // The parser refuses a number beyond a double with an exception of its own kind.
        {R"({ "TotalRole": 3, "PlayerHP": 1e999 })", "field 'PlayerHP'"},
        {R"({ "PlayerHP": 1e10 })", "field 'PlayerHP'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.File ? c.File : "missing");
        // Both the kept instance and the engine's cached asset have to go, or an earlier case
        // could answer and this file would not be read.
        GameConfig::Reset();
        rk::Resources::ClearCache();
        fs::remove(mRoot / "GameConfig.json");
        if (c.File != nullptr) Write(c.File);
        rk::LogCapture log;
        const GameConfig* config = GameConfig::Instance();
        ASSERT_NE(config, nullptr);
        // One case sets TotalRole to 3 ahead of its bad field and still ends at 0, so a failed
        // load leaves no half-filled object.
        EXPECT_EQ(config->TotalRole, 0);
        EXPECT_EQ(config->PlayerHP, 7);
        EXPECT_TRUE(log.Contains("GameConfig"));
        EXPECT_TRUE(log.Contains(c.Fragment));
    }
}

TEST(ShippedGameConfigTest, CarriesTheDesignersValues) {
    rk::Resources::SetContentRoot(fs::path(RK_SOURCE_DIR) / "content");
    rk::InstallContentLoaders();
    RegisterFoundationTypes();
    GameConfig::Reset();
    const GameConfig& config = *GameConfig::Instance();
    EXPECT_EQ(config.TotalRole, 15);
    EXPECT_EQ(config.PlayerHP, 7);
    EXPECT_EQ(config.ProgressPerLevel, 16);
    EXPECT_EQ(config.LevelGuides.size(), 2u);
    EXPECT_EQ(config.LevelNames.size(), 6u);
    // Role ids count from zero: with 15 roles, 0 to 14 are valid.
    for (int id : config.FemaleRole)
        EXPECT_TRUE(id >= 0 && id < config.TotalRole);
    // Leaves nothing of the shipped content behind for tests that bring their own file.
    GameConfig::Reset();
    rk::Resources::ClearCache();
}

} // namespace
