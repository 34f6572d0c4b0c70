#include "LevelplayFixture.h"

#include "foundation/Trigger.h"
#include "platform/physics/Collider.h"
#include "platform/ui/UISystem.h"

namespace test {
namespace {

void HitTimes(PlayerController* pPlayer, int pCount) {
    for (int i = 0; i < pCount; ++i)
        pPlayer->Hit();
}

TEST_F(LevelplayTest, TheSeventhHitKillsOnceAndARevivalRestoresEverything) {
    LoadScene("Game");
    PlayerController* player = Player();
    rk::GameObject* role = player->RoleContainer->GetChild(0)->gameObject();
    HitTimes(player, 6);
    EXPECT_TRUE(player->IsAlive());
    EXPECT_EQ(player->PlayerHP, 1);
    EXPECT_FALSE(IsOpen<PanelLose>());
    player->Hit();
    EXPECT_FALSE(player->IsAlive());
    EXPECT_EQ(player->PlayerHP, 0);
    EXPECT_TRUE(IsOpen<PanelLose>());
    const int layers = UI()->UILayerCount();
    // A dead player is not hit again: no negative hit points, no second death.
    HitTimes(player, 3);
    player->Die();
    EXPECT_EQ(player->PlayerHP, 0);
    EXPECT_EQ(UI()->UILayerCount(), layers);
    // Dead: body and kick volume off, role model hidden.
    EXPECT_FALSE(player->MyCol()->enabled());
    EXPECT_FALSE(player->KickTrigger->gameObject()->GetComponent<rk::Collider>()->enabled());
    EXPECT_FALSE(role->activeSelf());

    player->Reborn();
    EXPECT_TRUE(player->IsAlive());
    EXPECT_EQ(player->PlayerHP, 7);
    EXPECT_TRUE(player->MyCol()->enabled());
    EXPECT_TRUE(role->activeSelf());
    // The room's enemies wake 2 s of game time later.
    EXPECT_TRUE(Map()->IsInvoking("DelayWake"));
    Step(1.9);
    EXPECT_TRUE(Map()->IsInvoking("DelayWake"));
    Step(0.2);
    EXPECT_FALSE(Map()->IsInvoking("DelayWake"));
    HitTimes(player, 6);
    EXPECT_TRUE(player->IsAlive());
}

// A kick whose impact is still on its way when the player dies lands nothing: the enemy keeps its
// hit point, the room stays, and no win opens over the lose screen.
TEST_F(LevelplayTest, AKickCutShortByDeathLandsNothing) {
    LoadScene("Game", 3);
    Room* room = RoomAt(0);
    TestEnemy* boss = EnemyOf(room, 0);
    rk::UIInput::SetKeyAxis(0.f, 1.f);
    ASSERT_TRUE(StepUntil([&] { return Player()->IsKicking(); }, 5.0));
    HitTimes(Player(), 7);
    EXPECT_FALSE(Player()->IsKicking());
    Step(1.5);
    EXPECT_EQ(boss->KickCount, 0);
    EXPECT_EQ(boss->EnemyHP, 1);
    EXPECT_FALSE(Player()->IsInBT());
    EXPECT_FALSE(room->IsCleared());
    EXPECT_TRUE(IsOpen<PanelLose>());
    EXPECT_FALSE(IsOpen<PanelWin>());
    // The leg came back all the same.
    EXPECT_NEAR(Player()->MyLegTrans->localPosition().y, PlayerController::LEG_REST_Y, 1e-4f);
}

TEST_F(LevelplayTest, ARoomDoesNotClearWhileThePlayerIsDeadAndClearsOnRevival) {
    LoadScene("Game", 3);
    Room* room = RoomAt(0);
    rk::UIInput::SetKeyAxis(0.f, 1.f);
    ASSERT_TRUE(StepUntil([&] { return room->HasEntered(); }, 5.0));
    rk::UIInput::SetKeyAxis(0.f, 0.f);
    HitTimes(Player(), 7);
    // The last enemy is taken by something else (a bomb, the kill volume) while the player lies dead.
    EnemyOf(room, 0)->EnemyHP = 0;
    room->OnEnemyClear();
    Step(1.0);
    EXPECT_FALSE(room->IsCleared());
    EXPECT_EQ(Map()->LeftRoomCount(), 1);
    Player()->Reborn();
    mEngine->StepFrames(2);
    EXPECT_TRUE(room->IsCleared());
    EXPECT_EQ(Map()->LeftRoomCount(), 0);
}

TEST_F(LevelplayTest, AWinDueWhileThePlayerIsDeadWaitsForTheRevival) {
    LoadScene("Game", 2); // one room without enemies: the win is scheduled at once
    ASSERT_EQ(Map()->LeftRoomCount(), 0);
    HitTimes(Player(), 7);
    Step(1.5);
    EXPECT_FALSE(IsOpen<PanelWin>());
    EXPECT_EQ(GameManager::Instance()->CurrentLevel(), 2);
    Player()->Reborn();
    Step(0.6);
    EXPECT_TRUE(IsOpen<PanelWin>());
    EXPECT_EQ(GameManager::Instance()->CurrentLevel(), 3);
}

} // namespace
} // namespace test
