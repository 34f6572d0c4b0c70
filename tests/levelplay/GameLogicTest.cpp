#include "LevelplayFixture.h"

#include "foundation/AudioManager.h"
#include "levelplay/CameraFollow.h"
#include "platform/ui/UISystem.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

namespace test {
namespace {

int CountInScene(rk::Scene* pScene, auto pHas) {
    int count = 0;
    for (rk::GameObject* root : pScene->GetRootGameObjects())
        count += static_cast<int>(pHas(root));
    return count;
}

TEST_F(LevelplayTest, BootstrapBuildsTheLevelSpawnsThePlayerAndOpensTheMainScreen) {
    // Slow motion left over from a level that was left in bullet time.
    rk::Time::SetTimeScale(0.05f);
    rk::Time::SetFixedDeltaTime(0.001f);
    rk::LogCapture log;
    LoadScene("Game");

    ASSERT_NE(Player(), nullptr);
    ASSERT_NE(Map(), nullptr);
    EXPECT_FALSE(GameLogic::BootFailed());
    EXPECT_FLOAT_EQ(rk::Time::timeScale(), 1.f);
    EXPECT_FLOAT_EQ(rk::Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(Map()->gameObject()->name(), "Map");
    EXPECT_EQ(Map()->AllRooms().size(), 2u);
    EXPECT_EQ(Map()->CurrentRoom(), RoomAt(0));
    EXPECT_EQ(Map()->LeftRoomCount(), 2);
    // Spawned exactly at the spawn point, alive with the configured hit points, idling.
    // (The agent settles the height onto the navmesh surface, which lies a voxel above the floor.)
    const glm::vec3 at = Player()->transform()->position();
    const glm::vec3 spawn = Map()->SpawnTrans->position();
    EXPECT_NEAR(at.x, spawn.x, 1e-3f);
    EXPECT_NEAR(at.z, spawn.z, 1e-3f);
    EXPECT_NEAR(at.y, spawn.y, 0.15f);
    EXPECT_LT(glm::length(glm::vec3(glm::eulerAngles(Player()->transform()->rotation()) -
                                    glm::eulerAngles(Map()->SpawnTrans->rotation()))),
              1e-3f);
    EXPECT_TRUE(Player()->IsAlive());
    EXPECT_EQ(Player()->PlayerHP, 7);
    EXPECT_TRUE(IsOpen<PanelMain>());
    EXPECT_FALSE(IsOpen<PanelGame>());
    // The first room gave the player its first target: the room's focus point (no enemy in reach).
    EXPECT_EQ(Player()->TargetTrans.Get(), RoomAt(0)->FocusTrans.Get());
    EXPECT_TRUE(Player()->IsEntranceTarget());
    // The camera follows the spawned player.
    rk::GameObject* camera = rk::GameObject::Find("Main Camera");
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->GetComponent<CameraFollow>()->TargetTrans.Get(), Player()->transform());
    EXPECT_TRUE(LevelErrors(log).empty()) << First(LevelErrors(log));
}

TEST_F(LevelplayTest, PresetPlayerAndMapLoadNothing) {
    LoadScene("Hand");
    rk::Scene* scene = mEngine->ActiveScene();
    ASSERT_NE(Player(), nullptr);
    EXPECT_EQ(Player()->gameObject()->name(), "Player");
    EXPECT_EQ(Map()->transform()->parent()->gameObject()->name(), "Level");
    EXPECT_EQ(
        CountInScene(scene,
                     [](rk::GameObject* r) { return r->GetComponentInChildren<MapManager>() != nullptr; }),
        1);
    EXPECT_EQ(CountInScene(
                  scene,
                  [](rk::GameObject* r) { return r->GetComponentInChildren<PlayerController>() != nullptr; }),
              1);
    EXPECT_TRUE(Player()->IsAlive());
    EXPECT_EQ(Map()->LeftRoomCount(), 2);
}

struct FallbackCase {
    int Level;
    const char* Path;
    const char* Error;
};

TEST_F(LevelplayTest, UnusableLevelTemplatesFallBackToTheFirstGuide) {
    // Levels 4 and 5 name a template that does not exist and one without a MapManager.
    const FallbackCase cases[] = {
        {4, "Prefabs/Levels/Missing", "no level template at 'Prefabs/Levels/Missing'"},
        {5, "Prefabs/Levels/NoMap", "the level template 'Prefabs/Levels/NoMap' has no active MapManager"},
    };
    for (const FallbackCase& c : cases) {
        SCOPED_TRACE(c.Path);
        TearDown();
        SetUp();
        rk::LogCapture log;
        LoadScene("Game", c.Level);
        EXPECT_TRUE(log.Contains(c.Error));
        EXPECT_TRUE(log.Contains("loading the first guide level 'Prefabs/Levels/TwoRoom'"));
        ASSERT_NE(Map(), nullptr);
        EXPECT_EQ(Map()->AllRooms().size(), 2u);
        EXPECT_NE(Player(), nullptr);
        EXPECT_FALSE(GameLogic::BootFailed());
    }
}

TEST_F(LevelplayTest, AMissingPlayerTemplateIsOneClearErrorAndABootFailure) {
    // A copy of the test content without the player template.
    const std::filesystem::path root = std::filesystem::temp_directory_path() / "rk_levelplay_noplayer";
    std::filesystem::remove_all(root);
    std::filesystem::copy(TestContent(), root, std::filesystem::copy_options::recursive);
    std::filesystem::remove(root / "Prefabs" / "Player.json");
    TearDown();
    Boot(root);
    rk::LogCapture log;
    LoadScene("Game");
    EXPECT_TRUE(GameLogic::BootFailed());
    EXPECT_EQ(log.Count("no player template at 'Prefabs/Player'"), 1);
    EXPECT_EQ(LevelErrors(log).size(), 1u);
    EXPECT_EQ(Player(), nullptr);
    mEngine->StepFrames(30);
    std::filesystem::remove_all(root);
}

TEST_F(LevelplayTest, TheStoredSoundSwitchIsAppliedAtBootstrap) {
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        TearDown();
        SetUp();
        // The first start stores the build's defaults; the switch is written after them.
        GameManager::Instance();
        rk::PlayerPrefs::SetInt("ToggleSound", on ? 1 : 0);
        LoadScene("Game");
        ASSERT_NE(AudioManager::Instance(), nullptr);
        EXPECT_EQ(AudioManager::Instance()->IsSoundOn(), on);
    }
}

} // namespace
} // namespace test

namespace test {
namespace {

TEST_F(LevelplayTest, WithOnlyTheMapPresetBothAreLoadedAndThePresetMapStaysAside) {
    LoadScene("MapOnly");
    rk::GameObject* preset = rk::GameObject::Find("Level");
    ASSERT_NE(preset, nullptr);
    ASSERT_NE(Map(), nullptr);
    EXPECT_NE(Map()->transform()->root()->gameObject(), preset);
    EXPECT_EQ(Map()->transform()->root()->gameObject()->name(), "TwoRoom");
    EXPECT_NE(Player(), nullptr);
    // The preset map was never initialised.
    EXPECT_TRUE(preset->GetComponentInChildren<MapManager>()->AllRooms().empty());
}

TEST_F(LevelplayTest, ReloadingAfterALossRebuildsTheSameLevelFresh) {
    LoadScene("Game");
    const rk::Ref<MapManager> before(Map());
    rk::UIInput::SetKeyAxis(0.f, 1.f);
    ASSERT_TRUE(StepUntil([&] { return EnemyOf(RoomAt(0), 0)->EnemyHP == 0; }, 5.0));
    for (int i = 0; i < 7; ++i)
        Player()->Hit();
    rk::UIInput::SetKeyAxis(0.f, 0.f);
    GameManager::Instance()->LoadLevel();
    mEngine->StepFrames(2);
    ASSERT_NE(Map(), nullptr);
    EXPECT_EQ(before.Get(), nullptr);
    EXPECT_EQ(GameManager::Instance()->CurrentLevel(), 1);
    EXPECT_EQ(RoomAt(0)->LeftEnemyCount(), 2);
    EXPECT_EQ(EnemyOf(RoomAt(0), 0)->EnemyHP, 1);
    EXPECT_TRUE(Player()->IsAlive());
    EXPECT_TRUE(IsOpen<PanelMain>());
}

TEST_F(LevelplayTest, DelayedCallsOfADestroyedLevelDoNothing) {
    LoadScene("Game", 2); // an empty room: the win is already scheduled
    rk::UIInput::SetKeyAxis(0.f, 1.f);
    mEngine->StepFrames(3);
    Player()->BossBT();
    Player()->Reborn(); // ignored: alive
    rk::Object::Destroy(Map()->transform()->root()->gameObject());
    rk::Object::Destroy(Player()->gameObject());
    mEngine->StepFrame();
    Step(3.0);
    EXPECT_EQ(GameManager::Instance()->CurrentLevel(), 2);
    EXPECT_FALSE(IsOpen<PanelWin>());
    // The bullet time that was running died with its player and left normal speed behind.
    EXPECT_FLOAT_EQ(rk::Time::timeScale(), 1.f);
}

} // namespace
} // namespace test
