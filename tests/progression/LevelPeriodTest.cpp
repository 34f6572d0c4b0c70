/*
 * Checks the arithmetic that turns a level number into its period, boss icon and level template.
 * Levels are grouped into a first period of three and then periods of six, and a table of cases
 * runs through the GameManager queries both with an explicit level and with the stored one. The
 * remaining tests cover the cycle helpers on their own and the choice of a template, which uses up
 * the guide levels first and then repeats a list from GameConfig.
 */
#include "progression/GameManager.h"

#include "ProgressionFixture.h"

#include <gtest/gtest.h>

namespace {

// One row of expectations. Start and End are inclusive level numbers, and FirstMeet is expected on
// the opening level of a period.
struct PeriodCase {
    int Level;
    int Start;
    int End;
    int Length;
    bool Boss;
    bool FirstMeet;
    const char* BossIcon;
};

class LevelPeriodTest : public ProgressionFixture, public ::testing::WithParamInterface<PeriodCase> {};

TEST_P(LevelPeriodTest, PeriodBossAndIcon) {
    const PeriodCase& c = GetParam();
    GameManager& gm = *GameManager::Instance();
    EXPECT_EQ(gm.GetStartLevelOfPeriod(c.Level), c.Start);
    EXPECT_EQ(gm.GetEndLevelOfPeriod(c.Level), c.End);
    EXPECT_EQ(gm.GetLevelPeriod(c.Level), c.Length);
    EXPECT_EQ(gm.IsBossLevel(c.Level), c.Boss);
    EXPECT_EQ(gm.IsFirstMeetBossLevel(c.Level), c.FirstMeet);
    EXPECT_EQ(gm.GetBossIconName(c.Level), c.BossIcon);
    // The default argument stands for the stored level.
    gm.SetCurrentLevel(c.Level);
    EXPECT_EQ(gm.GetStartLevelOfPeriod(), c.Start);
    EXPECT_EQ(gm.IsBossLevel(), c.Boss);
    EXPECT_EQ(gm.GetBossIconName(), c.BossIcon);
}

// The rows sit on the edges of periods, where an error of one shows: 3 closes the first period and
// 4 opens the next, 9 closes that one and 10 follows. Levels 4, 58 and 112 lie 54 levels apart,
// which is nine periods of six, and share Boss_Office.
INSTANTIATE_TEST_SUITE_P(Levels, LevelPeriodTest,
                         ::testing::Values(PeriodCase{1, 1, 3, 3, false, true, "Boss_Home"},
                                           PeriodCase{2, 1, 3, 3, false, false, "Boss_Home"},
                                           PeriodCase{3, 1, 3, 3, true, false, "Boss_Home"},
                                           PeriodCase{4, 4, 9, 6, false, true, "Boss_Office"},
                                           PeriodCase{9, 4, 9, 6, true, false, "Boss_Office"},
                                           PeriodCase{10, 10, 15, 6, false, true, "Boss_Road"},
                                           PeriodCase{16, 16, 21, 6, false, true, "Boss_Hospital"},
                                           PeriodCase{27, 22, 27, 6, true, false, "Boss_Home"},
                                           PeriodCase{33, 28, 33, 6, true, false, "Boss_School"},
                                           PeriodCase{39, 34, 39, 6, true, false, "Boss_Road"},
                                           PeriodCase{45, 40, 45, 6, true, false, "Boss_Police"},
                                           PeriodCase{51, 46, 51, 6, true, false, "Boss_Home"},
                                           PeriodCase{57, 52, 57, 6, true, false, "Boss_Jail"},
                                           PeriodCase{58, 58, 63, 6, false, true, "Boss_Office"},
                                           PeriodCase{112, 112, 117, 6, false, true, "Boss_Office"},
                                           // The last period of the 32-bit range ends at its end.
                                           PeriodCase{2147483647, 2147483644, 2147483647, 6, false, false,
                                                      "Boss_School"}));

TEST(CycleTest, ANumberAtTheEndOfACycleBelongsToIt) {
    struct Case {
        // Offset is how many numbers come before the first cycle, and First and Last are
        // inclusive. With offset 3 and length 6, number 9 is the sixth of its cycle and stays in 4
        // to 9, while 10 opens 10 to 15. Dividing 9 - 3 by 6 without first taking off 1 would put
        // 9 in the next cycle.
        int Num, Offset, Length, First, Last;
    } cases[] = {{9, 3, 6, 4, 9}, {4, 3, 6, 4, 9}, {10, 3, 6, 10, 15},
                 {1, 0, 5, 1, 5}, {5, 0, 5, 1, 5}, {6, 0, 5, 6, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(GameManager::GetFirstNumOfCycle(c.Num, c.Offset, c.Length), c.First) << c.Num;
        EXPECT_EQ(GameManager::GetLastNumOfCycle(c.Num, c.Offset, c.Length), c.Last) << c.Num;
    }
}

TEST_F(ProgressionFixture, LevelTemplatesPlayGuidesOnceThenCycle) {
    GameConfig& config = *GameConfig::Instance();
    config.LevelGuides = {"G0", "G1"};
    config.LevelNames = {"C0", "C1", "C2", "C3", "C4"};
    // Two guides cover levels 1 and 2, so level 3 takes index 0 of the cycle. Level 7 gives (7 -
    // 3) % 5 = 4, and levels 8 and 13 come round to 0 again.
    const std::pair<int, const char*> cases[] = {{1, "G0"}, {2, "G1"}, {3, "C0"},
                                                 {7, "C4"}, {8, "C0"}, {13, "C0"}};
    for (const auto& [level, name] : cases) {
        GameManager::Instance()->SetCurrentLevel(level);
        EXPECT_EQ(GameManager::Instance()->GetLevelTemplateName(), name) << "level " << level;
    }
}

TEST_F(ProgressionFixture, ShippedConfigSendsEveryBossLevelToCycleTemplateZero) {
    // Drops the current configuration so that the following access gets a fresh one to check.
    GameConfig::Reset();
    GameConfig& config = *GameConfig::Instance();
    // The sizes are what make the rule hold: with two guides the cycle starts at level 3, and six
    // names match the six levels between bosses, so level 9 gives (9 - 3) % 6 = 0. Adding or
    // removing one entry in either list would move the bosses to other templates.
    ASSERT_EQ(config.LevelGuides.size(), 2u);
    ASSERT_EQ(config.LevelNames.size(), 6u);
    for (int level : {3, 9, 15, 21, 27, 33}) {
        GameManager::Instance()->SetCurrentLevel(level);
        EXPECT_EQ(GameManager::Instance()->GetLevelTemplateName(), config.LevelNames[0]) << "level " << level;
    }
}

TEST_F(ProgressionFixture, EmptyCycleListDoesNotDivideByZero) {
    GameConfig& config = *GameConfig::Instance();
    config.LevelGuides = {"G0"};
    config.LevelNames.clear();
    // Level 5 is past the single guide, so the choice would need a remainder by the size of an
    // empty list. The guide is used instead and the log tells why.
    GameManager::Instance()->SetCurrentLevel(5);
    rk::LogCapture log;
    EXPECT_EQ(GameManager::Instance()->GetLevelTemplateName(), "G0");
    EXPECT_TRUE(log.Contains("LevelNames is empty"));
}

} // namespace
