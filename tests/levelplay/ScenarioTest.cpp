#include "LevelplayFixture.h"

#include "platform/ui/UISystem.h"

namespace test {
namespace {

// The whole level by stick alone: the first push starts play, the player walks into the first room,
// kicks its enemies, is steered to the second room once it opens, clears it and wins.
TEST_F(LevelplayTest, PushingTheStickPlaysTheTwoRoomLevelToTheWinScreen) {
    rk::LogCapture log;
    LoadScene("Game");
    Room* first = RoomAt(0);
    Room* second = RoomAt(1);
    EXPECT_FALSE(first->HasEntered());

    rk::UIInput::SetKeyAxis(0.f, 1.f);
    mEngine->StepFrames(2);
    EXPECT_FALSE(IsOpen<PanelMain>());
    EXPECT_TRUE(IsOpen<PanelGame>());
    EXPECT_EQ(UI()->UILayerCount(), 1);

    ASSERT_TRUE(StepUntil([&] { return first->HasEntered(); }, 3.0));
    // The nearest enemy within reach becomes the target; the player kicks it.
    ASSERT_TRUE(StepUntil([&] { return Player()->IsKicking(); }, 3.0));
    TestEnemy* enemy1 = EnemyOf(first, 0);
    EXPECT_EQ(Player()->TargetTrans.Get(), enemy1->transform());
    ASSERT_TRUE(StepUntil([&] { return enemy1->EnemyHP == 0; }, 1.0));
    EXPECT_EQ(first->LeftEnemyCount(), 1);

    ASSERT_TRUE(StepUntil([&] { return first->IsCleared(); }, 6.0));
    EXPECT_EQ(Map()->LeftRoomCount(), 1);
    EXPECT_EQ(Map()->CurrentRoom(), first);
    // The next room opens after the room-clear delay, steering the player to its entrance.
    Step(0.45);
    EXPECT_EQ(Map()->CurrentRoom(), first);
    Step(0.1);
    EXPECT_EQ(Map()->CurrentRoom(), second);
    EXPECT_TRUE(Player()->IsEntranceTarget());

    ASSERT_TRUE(StepUntil([&] { return second->IsCleared(); }, 10.0));
    EXPECT_EQ(Map()->LeftRoomCount(), 0);
    EXPECT_FALSE(IsOpen<PanelWin>());
    Step(0.9);
    EXPECT_FALSE(IsOpen<PanelWin>());
    EXPECT_EQ(GameManager::Instance()->CurrentLevel(), 1);
    Step(0.2);
    EXPECT_TRUE(IsOpen<PanelWin>());
    EXPECT_EQ(GameManager::Instance()->CurrentLevel(), 2);
    Step(3.0);
    EXPECT_EQ(GameManager::Instance()->CurrentLevel(), 2);
    EXPECT_TRUE(LevelErrors(log).empty()) << First(LevelErrors(log));
}

} // namespace
} // namespace test
