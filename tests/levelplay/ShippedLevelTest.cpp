#include "LevelplayFixture.h"

#include "platform/anim/Animator.h"
#include "platform/fx/MeshExploder.h"
#include "platform/fx/MeshShatter.h"
#include "platform/fx/VoronoiShatter.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshBuilder.h"

#include <glm/geometric.hpp>

namespace test {
namespace {

// The shipped scene and guide levels, as `roomkick --headless` plays them: built without an error,
// the player standing idle at the spawn point.
TEST_F(LevelplayTest, TheShippedGuideLevelsBootIdleAtTheSpawnPoint) {
    for (int level : {1, 2}) {
        SCOPED_TRACE(level);
        TearDown();
        Boot(std::filesystem::path(RK_SOURCE_DIR) / "content");
        rk::LogCapture log;
        LoadScene("Game", level);
        ASSERT_NE(Player(), nullptr);
        ASSERT_NE(Map(), nullptr);
        EXPECT_EQ(Map()->transform()->root()->gameObject()->name(), level == 1 ? "Guide01" : "Guide02");
        // Fifteen role models, each animated by a controller that knows the five triggers.
        ASSERT_EQ(Player()->RoleContainer->childCount(), 15);
        for (int i = 0; i < 15; ++i) {
            const rk::Animator* animator =
                Player()->RoleContainer->GetChild(i)->gameObject()->GetComponentInChildren<rk::Animator>(
                    true);
            ASSERT_NE(animator, nullptr) << i;
            ASSERT_NE(animator->Controller, nullptr) << i;
            for (std::string_view trigger : {PlayerController::TRIGGER_IDLE, PlayerController::TRIGGER_IDLE2,
                                             PlayerController::TRIGGER_IDLE3, PlayerController::TRIGGER_WALK,
                                             PlayerController::TRIGGER_KICK})
                EXPECT_GE(animator->Controller->FindParameter(trigger), 0) << i << " " << trigger;
        }
        EXPECT_TRUE(Player()->CompareTag("Player"));
        EXPECT_NE(Player()->KickFxTemplate, nullptr);
        EXPECT_TRUE(Player()->GetComponent<rk::NavMeshAgent>()->isOnNavMesh());
        const glm::vec3 spawn = Map()->SpawnTrans->position();
        Step(3.0);
        const glm::vec3 at = Player()->transform()->position();
        EXPECT_LT(glm::distance(glm::vec2(at.x, at.z), glm::vec2(spawn.x, spawn.z)), 0.01f);
        EXPECT_TRUE(Player()->IsAlive());
        EXPECT_FALSE(Player()->IsKicking());
        EXPECT_EQ(Map()->LeftRoomCount(), static_cast<int>(Map()->AllRooms().size()));
        if (UI() != nullptr) {
            EXPECT_TRUE(IsOpen<PanelMain>());
        }
        // The shipped content is complete: not one error line, the screens' included.
        EXPECT_TRUE(log.Texts(rk::LogLevel::Error).empty()) << First(log.Texts(rk::LogLevel::Error));
    }
}

// Every bomb used to cut its mesh anew at each level start; replays of a level must be served from
// the cut cache instead, and every start, the first included, takes the navmesh stored beside the
// template. (Breakables still cut with a seed of their own: their pieces are bodies, and the run's
// physics follows their shapes.)
TEST_F(LevelplayTest, ReplayingAShippedLevelCutsNoBombAndBakesNothing) {
    Boot(std::filesystem::path(RK_SOURCE_DIR) / "content");
    rk::NavMeshBuilder::ClearCache();
    const int bakes = rk::NavMeshBuilder::BakesRun();
    rk::LogCapture log;
    LoadScene("Game", 3);
    ASSERT_NE(Map(), nullptr);
    rk::GameObject* level = Map()->transform()->root()->gameObject();
    const int bombs = static_cast<int>(level->GetComponentsInChildren<rk::MeshExploder>(true).size());
    const int breakables = static_cast<int>(level->GetComponentsInChildren<rk::MeshShatter>(true).size());
    ASSERT_GE(bombs, 2) << "the level needs bombs that could share a cut";
    EXPECT_EQ(rk::NavMeshBuilder::BakesRun(), bakes) << "the stored bake was not taken";
    EXPECT_FALSE(log.Contains("stored bake")) << First(log.Texts(rk::LogLevel::Warning));
    for (int replay = 0; replay < 3; ++replay) {
        const int cuts = rk::VoronoiShatter::CachedCutCount();
        LoadScene("Game", 3);
        ASSERT_NE(Map(), nullptr);
        EXPECT_EQ(rk::VoronoiShatter::CachedCutCount(), cuts + breakables)
            << "replay " << replay << ": no bomb cut again (" << bombs << " bombs)";
        EXPECT_EQ(rk::NavMeshBuilder::BakesRun(), bakes) << "replay " << replay << " baked";
    }
}

} // namespace
} // namespace test
