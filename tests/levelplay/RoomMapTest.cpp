/*
 * Drives single rooms and whole maps through their handlers, calling trigger and clear callbacks
 * directly, and checks target choice, clear reports, room order and the level win. Enemies go
 * under a room before InitRoom, and rooms under a map before InitMap. A clear travels from
 * OnEnemyClear through the room's report to the map's count of rooms left. The map then opens the
 * next room after a delay, or raises the current level once no room is left. Delays are checked
 * just before and just after they fall due.
 */
#include "LevelplayFixture.h"

#include "foundation/Trigger.h"
#include "levelplay/Waker.h"

#include <glm/geometric.hpp>

namespace test {
namespace {

/// Rooms and maps built in code in an empty scene, without a player unless a test adds one.
class RoomMapTest : public LevelplayTest {
protected:
    // Adds the enemies in the order of their positions, so a table's index names the same enemy in
    // EnemyAt. The caller still has to run InitRoom, or InitMap for rooms under a map.
    Room* MakeRoom(rk::Transform* pParent, const std::vector<glm::vec3>& pEnemies,
                   const char* pName = "Room") {
        rk::GameObject* go = rk::GameObject::Create(pName);
        go->transform()->SetParent(pParent, false);
        Room* room = go->AddComponent<Room>();
        for (const glm::vec3& at : pEnemies) {
            rk::GameObject* e = rk::GameObject::Create("Enemy");
            e->transform()->SetParent(go->transform(), false);
            e->transform()->SetPosition(at);
            e->AddComponent<TestEnemy>();
        }
        return room;
    }
    TestEnemy* EnemyAt(Room* pRoom, size_t pIndex) { return EnemyOf(pRoom, pIndex); }
    rk::GameObject* PlayerStandIn() {
        rk::GameObject* go = rk::GameObject::Create("Player");
        go->SetTag("Player");
        return go;
    }
};

// HP runs parallel to Enemies by index, and 0 marks a dead one. LeftCount is what the room still
// counts, which may disagree with the HP values.
struct NearestCase {
    const char* Name;
    std::vector<glm::vec3> Enemies;
    std::vector<int> HP;
    int LeftCount; // -1: as many as enemies
    bool LockLast;
    int Expected; // index, -1 for none
};

TEST_F(RoomMapTest, NearestEnemyRules) {
    // Each row asks from the origin with a reach of 3. In the 3-D row the first enemy is 0.5 away
    // on the ground but about 2.94 in space (the root of 8.41 + 0.25), so the second, at 2, wins.
    const NearestCase cases[] = {
        {"the one in reach", {{0, 0, 2}, {0, 0, 4}}, {1, 1}, -1, true, 0},
        {"both beyond reach", {{0, 0, 4}, {0, 0, 5}}, {1, 1}, -1, true, -1},
        {"equal distances: the later one", {{0, 0, 2}, {2, 0, 0}}, {1, 1}, -1, true, 1},
        {"full 3-D distance", {{0, 2.9f, 0.5f}, {0, 0, 2}}, {1, 1}, -1, true, 1},
        {"a dead one is never chosen", {{0, 0, 1}, {0, 0, 2}}, {0, 1}, -1, true, 1},
        {"last enemy at any distance", {{0, 0, 1}, {0, 0, 30}}, {0, 1}, 1, true, 1},
        {"no last-enemy rule for the map's query", {{0, 0, 1}, {0, 0, 30}}, {0, 1}, 1, false, -1},
        {"the last rule never picks the dead", {{0, 0, 1}}, {0}, 1, true, -1},
    };
    for (const NearestCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Room* room = MakeRoom(nullptr, c.Enemies);
        room->InitRoom();
        for (size_t i = 0; i < c.HP.size(); ++i)
            EnemyAt(room, i)->EnemyHP = c.HP[i];
        // The room's count is separate from the HP values, so it is lowered by hand. Two enemies
        // and LeftCount 1 give one call; with -1 the loop never runs.
        for (int left = static_cast<int>(c.Enemies.size()); c.LeftCount >= 0 && left > c.LeftCount; --left)
            room->OnEnemyClear();
        Enemy* found = room->GetNearestEnemy(glm::vec3(0.f), 3.f, c.LockLast);
        EXPECT_EQ(found, c.Expected < 0 ? nullptr : EnemyAt(room, static_cast<size_t>(c.Expected)));
        rk::Object::DestroyImmediate(room->gameObject());
    }
}

TEST_F(RoomMapTest, TheClearIsReportedOnceWhicheverPathReportsIt) {
    Room* room = MakeRoom(nullptr, {{0, 0, 1}});
    rk::GameObject* exit = rk::GameObject::Create("Exit");
    exit->transform()->SetParent(room->transform(), false);
    room->ExitTrigger = exit->AddComponent<Trigger>();
    int clears = 0;
    room->InitRoom();
    room->DelRoomClear = [&] { ++clears; };
    rk::GameObject* player = PlayerStandIn();
    room->OnEntranceTriggerEnter(player);
    EXPECT_TRUE(room->HasEntered());
    room->OnEnemyClear();
    mEngine->StepFrames(3);
    EXPECT_EQ(clears, 1);
    // Content that switches the exit on: a second clear would lower the map's count twice.
    room->OnExitTriggerEnter(player);
    room->OnExitTriggerEnter(player);
    // CheckRoom is one more way to a clear, and after the first report it must stay silent too.
    room->CheckRoom();
    EXPECT_EQ(clears, 1);
}

TEST_F(RoomMapTest, TheWakeRoutineEndsAfterTheLastEnemysWait) {
    Room* room = MakeRoom(nullptr, {{0, 0, 1}, {0, 0, 2}, {0, 0, 3}, {0, 0, 4}, {0, 0, 5}});
    room->InitRoom();
    room->DelRoomClear = [] {};
    const size_t before = mEngine->CoroutineCount();
    room->OnEntranceTriggerEnter(PlayerStandIn());
    EXPECT_EQ(mEngine->CoroutineCount(), before + 1);
    // The two steps bracket the end: the routine still runs at 0.24 s and must be gone at 0.24 +
    // 0.28 = 0.52 s.
    Step(0.24);
    EXPECT_EQ(mEngine->CoroutineCount(), before + 1);
    Step(0.28);
    EXPECT_EQ(mEngine->CoroutineCount(), before);
}

TEST_F(RoomMapTest, AWakerFiresOnceWhenThePlayerLeavesIt) {
    Room* room = MakeRoom(nullptr, {{0, 0, 1}});
    room->InitRoom();
    // The object stays inactive until its trigger and enemies are assigned, so whatever runs on
    // activation finds them set.
    auto makeWaker = [&](bool pWithEnemies) {
        rk::GameObject* go = rk::GameObject::Create("Waker");
        go->SetActive(false);
        Waker* waker = go->AddComponent<Waker>();
        waker->mWakeTrigger = go->AddComponent<Trigger>();
        if (pWithEnemies) waker->RelatedEnemies = {room->AllEnemies()[0]};
        go->SetActive(true);
        return waker;
    };
    Waker* waker = makeWaker(true);
    rk::GameObject* stranger = rk::GameObject::Create("Crate");
    // A waker that fires switches its own object off. An object without the Player tag must leave
    // it on.
    waker->mWakeTrigger->onTriggerExit(stranger);
    EXPECT_TRUE(waker->gameObject()->activeSelf());
    waker->mWakeTrigger->onTriggerExit(PlayerStandIn());
    EXPECT_FALSE(waker->gameObject()->activeSelf());
    // Without related enemies the waker stays on even when the player leaves.
    Waker* empty = makeWaker(false);
    empty->mWakeTrigger->onTriggerExit(PlayerStandIn());
    EXPECT_TRUE(empty->gameObject()->activeSelf());
}

class MapTest : public RoomMapTest {
protected:
    MapManager* MakeMap(int pLevel) {
        // The level is set first because the map's boss flag depends on it.
        GameManager::Instance()->SetCurrentLevel(pLevel);
        rk::GameObject* go = rk::GameObject::Create("Map");
        mMap = go->AddComponent<MapManager>();
        return mMap;
    }
    MapManager* mMap = nullptr;
};

// The empty first room clears inside InitMap, which starts the win delay. The boss flag must be
// set by then, or level 3 would win after 1 s instead of 2 s.
TEST_F(MapTest, ABossFlagIsKnownBeforeAnEmptyFirstRoomClears) {
    for (int level : {1, 3}) {
        SCOPED_TRACE(level);
        Restart();
        MapManager* map = MakeMap(level);
        MakeRoom(map->transform(), {});
        map->InitMap();
        EXPECT_EQ(map->IsBossLevel(), level == 3);
        // Cleared by its own opening: the win is due after 1 s, 2 s on a boss level.
        EXPECT_EQ(map->LeftRoomCount(), 0);
        const double delay = level == 3 ? 2.0 : 1.0;
        // At 0.95 s (1.95 s on the boss level) the level is unchanged, and 0.1 s later it is one
        // higher. The last 3 s show that the win counts once.
        Step(delay - 0.05);
        EXPECT_EQ(GameManager::Instance()->CurrentLevel(), level);
        Step(0.1);
        EXPECT_EQ(GameManager::Instance()->CurrentLevel(), level + 1);
        Step(3.0);
        EXPECT_EQ(GameManager::Instance()->CurrentLevel(), level + 1);
    }
}

TEST_F(MapTest, RoomsOpenInOrderAfterTheirDelaySkippingInactiveChildren) {
    // Expected is the delay in seconds that should apply. The BulletTime flag brings a
    // RoomClearDelay of 2 down to 0.5; without the flag RoomClearDelay itself counts.
    struct Case {
        bool RemoteBulletTime;
        float RoomClearDelay;
        double Expected;
    };
    for (const Case c : {Case{false, 0.5f, 0.5}, Case{true, 2.f, 0.5}, Case{false, 2.f, 2.0}}) {
        SCOPED_TRACE(c.RoomClearDelay);
        Restart();
        mNative->Bools["BulletTime"] = c.RemoteBulletTime;
        MapManager* map = MakeMap(1);
        map->RoomClearDelay = c.RoomClearDelay;
        Room* first = MakeRoom(map->transform(), {{0, 0, 1}}, "Room1");
        // Inactive, so it is left out of AllRooms and Room2 follows Room1.
        MakeRoom(map->transform(), {}, "Off")->gameObject()->SetActive(false);
        Room* second = MakeRoom(map->transform(), {}, "Room2");
        Room* third = MakeRoom(map->transform(), {}, "Room3");
        map->InitMap();
        ASSERT_EQ(map->AllRooms().size(), 3u);
        EXPECT_EQ(map->LeftRoomCount(), 3);
        EXPECT_TRUE(third->IsLast());
        EXPECT_FALSE(second->IsLast());
        rk::GameObject* player = PlayerStandIn();
        first->OnEntranceTriggerEnter(player);
        first->OnEnemyClear();
        mEngine->StepFrames(2);
        EXPECT_EQ(map->LeftRoomCount(), 2);
        Step(c.Expected - 0.05);
        EXPECT_EQ(map->CurrentRoom(), first);
        Step(0.1);
        EXPECT_EQ(map->CurrentRoom(), second);
        EXPECT_TRUE(second->EntranceTrigger.Get() == nullptr ||
                    second->EntranceTrigger->gameObject()->activeSelf());
        // Room2 has no enemies, so it clears without an OnEnemyClear call.
        second->OnEntranceTriggerEnter(player);
        mEngine->StepFrames(2);
        EXPECT_EQ(map->LeftRoomCount(), 1);
        Step(c.Expected + 0.05);
        EXPECT_EQ(map->CurrentRoom(), third);
        third->OnEntranceTriggerEnter(player);
        mEngine->StepFrames(2);
        EXPECT_EQ(map->LeftRoomCount(), 0);
        // A stray clear after the last one changes nothing.
        map->OnRoomClear();
        EXPECT_EQ(map->LeftRoomCount(), 0);
        // Level 1 is no boss level, so the win comes 1 s after the last clear.
        Step(1.1);
        EXPECT_EQ(GameManager::Instance()->CurrentLevel(), 2);
    }
}

TEST_F(MapTest, AMapWithoutRoomsSaysSoAndCarriesOn) {
    MapManager* map = MakeMap(1);
    rk::GameObject::Create("Ground")->transform()->SetParent(map->transform(), false);
    rk::LogCapture log;
    map->InitMap();
    EXPECT_TRUE(log.Contains("the active child 'Ground' has no Room"));
    EXPECT_TRUE(log.Contains("no active room"));
    EXPECT_EQ(map->CurrentRoom(), nullptr);
    // With no current room these calls must pass without effect, and the query returns null.
    map->WakeUpAllEnemy();
    map->FreezeAllEnemy();
    EXPECT_EQ(map->GetNearestEnemy(glm::vec3(0.f), 10.f), nullptr);
    mEngine->StepFrames(5);
}

} // namespace
} // namespace test
