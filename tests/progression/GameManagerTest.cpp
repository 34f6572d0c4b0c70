/*
 * Checks the player's stored progress as GameManager handles it: which role is offered next, what
 * is unlocked and equipped, level and role limits, first-run and per-build defaults, vibration,
 * and loading the game scene. Values pass through GameManager into the preference store, and the
 * tests read them back through DataManager or PlayerPrefs, or write there directly to imitate an
 * older or damaged store. A fake native interface supplies the remote role order and counts
 * vibrations. Since GameManager sets up its data on first access, store contents meant for that
 * step have to be written before it.
 */
#include "progression/GameManager.h"

#include "ProgressionFixture.h"
#include "app/Registration.h"
#include "foundation/DataManager.h"
#include "foundation/PrefKeys.h"
#include "levelplay/PlayerController.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Device.h"
#include "sdkbridge/ZRBNativeInterface.h"
#include "sdkbridge/ZRBNativeInterfaceDefault.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>

namespace {

/// The native SDK as the tests want it: a remote SkinIDList when set, and a record of vibrations.
class FakeNative : public Zorbel::ZRBNativeInterfaceDefault {
public:
    // Static because SetInstance takes ownership of the fake and the tests keep no pointer to it.
    // The values outlive each instance, so SetUp has to reset them.
    static inline std::optional<std::string> RemoteSkins;
    static inline int Shakes = 0;
    std::string GetConfigString(const std::string& pKey, const std::string& pDefault) override {
        // An unset optional gives the caller's default, while an empty string counts as set and is
        // returned as it is. The remote order test depends on that difference.
        return pKey == "SkinIDList" && RemoteSkins ? *RemoteSkins : pDefault;
    }
    void shake(int, float) override { ++Shakes; }
};

class GameManagerTest : public ProgressionFixture {
protected:
    void SetUp() override {
        ProgressionFixture::SetUp();
        FakeNative::RemoteSkins.reset();
        FakeNative::Shakes = 0;
        // Installed after the base set-up and before the test body, so the fake is in place when a
        // test first asks for an offer.
        Zorbel::ZRBNativeInterface::SetInstance(std::make_unique<FakeNative>());
    }
    void TearDown() override {
        // Removes the fake before the base fixture takes down the rest, so it does not stay
        // installed for the next test.
        Zorbel::ZRBNativeInterface::SetInstance(nullptr);
        ProgressionFixture::TearDown();
    }
    GameManager& Gm() { return *GameManager::Instance(); }
    DataManager& Data() { return *DataManager::Instance(); }
};

TEST_F(GameManagerTest, FreshInstallOffersTheDefaultOrderOneByOne) {
    EXPECT_EQ(Gm().UnlockedRoleIDs(), std::vector<int>{0});
    // -1 means that nothing has been offered yet; the first search then starts at index 0.
    EXPECT_EQ(Gm().SkinDisplayIndex(), -1);
    // The built-in order holds the 14 roles other than 0, which is owned from the start.
    const int expected[] = {8, 5, 11, 12, 13, 10, 14, 2, 6, 1, 7, 9, 4, 3};
    EXPECT_EQ(Gm().NextUnlockedRoleID(), 8);
    EXPECT_EQ(Gm().SkinDisplayIndex(), 0);
    // Progress still 0: every call moves the offer on, wrapping after index 13.
    for (int i = 1; i < 14; ++i) {
        EXPECT_EQ(Gm().NextUnlockedRoleID(), expected[i]) << "offer " << i;
        EXPECT_EQ(Gm().SkinDisplayIndex(), i);
    }
    EXPECT_EQ(Gm().NextUnlockedRoleID(), 8);
    EXPECT_EQ(Gm().SkinDisplayIndex(), 0);
}

TEST_F(GameManagerTest, TakingARoleUnlocksEquipsAndMovesTheOfferOn) {
    ASSERT_EQ(Gm().NextUnlockedRoleID(), 8);
    // Progress from 1 to 99 would keep role 8 as the running offer. Taking the role has to bring
    // it back to 0, or the next call would return 8 again instead of 5.
    Gm().SetUnlockProgress(40);
    Gm().GetNewRole(8);
    EXPECT_EQ(Gm().UnlockedRoleIDs(), (std::vector<int>{0, 8}));
    EXPECT_EQ(Gm().CurrentRoleID(), 8);
    EXPECT_EQ(Gm().UnlockProgress(), 0);
    EXPECT_EQ(Gm().NextUnlockedRoleID(), 5);
    // Taking it again changes nothing in the list.
    Gm().GetNewRole(8);
    EXPECT_EQ(Gm().UnlockedRoleIDs(), (std::vector<int>{0, 8}));
}

TEST_F(GameManagerTest, OfferSearchEdgeCases) {
    // Every role of the list unlocked: no offer, the position stays.
    Gm().SetUnlockedRoleIDs({0, 8, 5, 11, 12, 13, 10, 14, 2, 6, 1, 7, 9, 4, 3});
    Gm().SetSkinDisplayIndex(4);
    EXPECT_EQ(Gm().NextUnlockedRoleID(), -1);
    EXPECT_EQ(Gm().CurUnlockedRoleID(), -1);
    EXPECT_EQ(Gm().SkinDisplayIndex(), 4);
    // The only locked role sits at the previous position: it is not offered again.
    Gm().SetUnlockedRoleIDs({0, 8, 5, 11, 12, 10, 14, 2, 6, 1, 7, 9, 4, 3});
    EXPECT_EQ(Gm().NextUnlockedRoleID(), -1);
    // A running offer with progress between 1 and 99 stands and nothing is written.
    Gm().SetCurUnlockedRoleID(11);
    Gm().SetUnlockProgress(50);
    Gm().SetSkinDisplayIndex(2);
    EXPECT_EQ(Gm().NextUnlockedRoleID(), 11);
    EXPECT_EQ(Gm().SkinDisplayIndex(), 2);
}

TEST_F(GameManagerTest, AStoredOfferPositionOutsideTheListStillOffersARoleOfTheList) {
    const std::vector<int> order = Gm().SkinIDList();
    for (int stored : {-12, -1000001, 14, 1000}) {
        // Written straight to the store, as the position might come from a longer list or a
        // damaged save. Valid positions are 0 to 13, so 14 is the first one too high, and the
        // negative values would give a negative remainder in C++.
        rk::PlayerPrefs::SetInt(PrefKeys::SKIN_DISPLAY_INDEX, stored);
        Gm().SetCurUnlockedRoleID(-1);
        const int offered = Gm().NextUnlockedRoleID();
        EXPECT_NE(std::find(order.begin(), order.end(), offered), order.end()) << "stored " << stored;
        EXPECT_GE(Gm().SkinDisplayIndex(), 0) << "stored " << stored;
        EXPECT_LT(Gm().SkinDisplayIndex(), static_cast<int>(order.size())) << "stored " << stored;
    }
}

TEST_F(GameManagerTest, RemoteOrderDecidesTheFirstOfferAndBadListsFallBack) {
    struct Case {
        const char* Remote;
        int FirstOffer;
        bool Warns;
    } cases[] = {{"3,8,5", 3, false}, {"", 8, true},     {"3,x,5", 8, true}, {"3,,5", 8, true},
                 {"3, 5", 8, true},   {"99,3", 8, true}, {"-1", 8, true}};
    for (const Case& c : cases) {
        // Clears the position and the running offer of the previous case, so each case asks for a
        // first offer.
        rk::PlayerPrefs::DeleteAll();
        FakeNative::RemoteSkins = c.Remote;
        rk::LogCapture log;
        EXPECT_EQ(Gm().NextUnlockedRoleID(), c.FirstOffer) << "remote '" << c.Remote << "'";
        EXPECT_EQ(log.Count("is not a list of role ids") > 0, c.Warns) << c.Remote;
    }
}

TEST_F(GameManagerTest, StoredValuesAreClampedOnWrite) {
    // Levels have a floor of 1 and no upper limit is tested here; role ids are held between 0 and
    // 14.
    const std::pair<int, int> levels[] = {{0, 1}, {-5, 1}, {1, 1}, {42, 42}};
    for (const auto& [written, stored] : levels) {
        Gm().SetCurrentLevel(written);
        EXPECT_EQ(Data().GetInt("CurrentLevel"), stored);
    }
    const std::pair<int, int> roles[] = {{-1, 0}, {0, 0}, {14, 14}, {15, 14}, {99, 14}};
    for (const auto& [written, stored] : roles) {
        Gm().SetCurrentRoleID(written);
        EXPECT_EQ(Gm().CurrentRoleID(), stored) << written;
    }
    // A store written elsewhere is read back under the same rules.
    const std::pair<int, int> storedLevels[] = {{0, 1}, {-305, 1}, {7, 7}};
    for (const auto& [stored, read] : storedLevels) {
        // Goes past the setter, so the limit has to be applied again on reading. A level of -305
        // reads as 1 and still gives a template name.
        rk::PlayerPrefs::SetInt(PrefKeys::CURRENT_LEVEL, stored);
        EXPECT_EQ(Gm().CurrentLevel(), read) << stored;
        EXPECT_FALSE(Gm().GetLevelTemplateName().empty()) << stored;
    }
    const std::pair<int, int> storedRoles[] = {{-3, 0}, {5, 5}, {40, 14}};
    for (const auto& [stored, read] : storedRoles) {
        rk::PlayerPrefs::SetInt(PrefKeys::CURRENT_ROLE_ID, stored);
        EXPECT_EQ(Gm().CurrentRoleID(), read) << stored;
    }
    // An out-of-range role is still recorded as unlocked, while the equipped id is clamped.
    Gm().GetNewRole(99);
    EXPECT_EQ(Gm().UnlockedRoleIDs().back(), 99);
    EXPECT_EQ(Gm().CurrentRoleID(), 14);
}

TEST_F(GameManagerTest, ProgressIsCappedAtAHundred) {
    // One step adds 16: 84 lands exactly on 100, while 90 would reach 106 and is cut to 100.
    const std::pair<int, int> cases[] = {{0, 16}, {84, 100}, {90, 100}, {100, 100}};
    for (const auto& [from, to] : cases) {
        Gm().SetUnlockProgress(from);
        Gm().AddRoleProgress();
        EXPECT_EQ(Gm().UnlockProgress(), to) << from;
    }
}

TEST_F(GameManagerTest, InitializeFoldsTheOldCountIntoTheList) {
    // The singleton is created lazily, so the store can be prepared before the first access.
    Data().SetInt("UnlockedRole", 3);
    Data().SetStr("UnlockedRoleIDs", "0,2,7");
    Data().SetInt("CurrentLevel", 5);
    EXPECT_EQ(Gm().UnlockedRoleIDs(), (std::vector<int>{0, 2, 7, 1}));
    EXPECT_EQ(Data().GetStr("UnlockedRoleIDs"), "0,2,7,1");
}

// Uses no fixture and builds its own engine, so the old count is the one thing this test stores
// before GameManager is first accessed.
TEST(GameManagerStartTest, OldCountWithoutAListGivesTheFirstRoles) {
    rk::PlayerPrefs::Use(nullptr);
    rk::Engine engine;
    rk::PlayerPrefs::SetInt("UnlockedRole", 3);
    EXPECT_EQ(GameManager::Instance()->UnlockedRoleIDs(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(rk::PlayerPrefs::GetString("UnlockedRoleIDs"), "0,1,2");
}

TEST_F(GameManagerTest, FirstRunAndBuildDefaults) {
    // Called for its effect alone: the first access creates the manager, which writes the defaults
    // checked below.
    Gm();
    EXPECT_TRUE(Data().GetBool("FirstIn"));
    EXPECT_TRUE(Data().GetBool("ToggleSound"));
    EXPECT_TRUE(Data().GetBool("ToggleVibrate"));
    EXPECT_EQ(Data().GetFloat("MoveSpeed"), 3.5f);
    EXPECT_TRUE(Data().GetBool("LockEnemy"));
    EXPECT_FALSE(Data().GetBool("BulletTime"));
    // The build identifier itself is a key in the store, and its value 1 marks that the defaults
    // of this build have been applied.
    EXPECT_EQ(rk::PlayerPrefs::GetInt(rk::Device::BuildId()), 1);

    // Later changes survive another default pass of the same build; a cleared store starts over.
    Data().SetBool("ToggleSound", false);
    Data().SetFloat("MoveSpeed", 5.f);
    Gm().SetFirstDefault();
    EXPECT_FALSE(Data().GetBool("ToggleSound"));
    EXPECT_EQ(Data().GetFloat("MoveSpeed"), 5.f);
    // A new build identifier brings the build defaults back, not the first-run ones.
    rk::PlayerPrefs::DeleteKey(rk::Device::BuildId());
    Gm().SetFirstDefault();
    EXPECT_EQ(Data().GetFloat("MoveSpeed"), 3.5f);
    EXPECT_FALSE(Data().GetBool("ToggleSound"));
}

TEST_F(GameManagerTest, VibrationFollowsTheSwitch) {
    Gm().LightVibrate();
    EXPECT_EQ(FakeNative::Shakes, 1);
    Data().SetBool("ToggleVibrate", false);
    Gm().LightVibrate();
    EXPECT_EQ(FakeNative::Shakes, 1);
}

TEST_F(GameManagerTest, FemaleRolesComeFromTheConfiguration) {
    GameConfig::Instance()->FemaleRole = {3, 7};
    Gm().SetCurrentRoleID(7);
    EXPECT_TRUE(Gm().IsFemale());
    Gm().SetCurrentRoleID(8);
    EXPECT_FALSE(Gm().IsFemale());
}

TEST_F(GameManagerTest, NewRoleIsShownOnThePlayer) {
    rk::GameObject* player = rk::GameObject::Create("Player");
    rk::GameObject* container = rk::GameObject::Create("Roles");
    container->transform()->SetParent(player->transform());
    // The child index serves as the role id, so the order of creation matters: taking role 2 has
    // to leave child 2 active and switch the others off.
    for (int i = 0; i < 4; ++i)
        rk::GameObject::Create("Role" + std::to_string(i))->transform()->SetParent(container->transform());
    auto* controller = player->AddComponent<PlayerController>();
    controller->RoleContainer = container->transform();
    Gm().CurPlayer = controller;
    Gm().GetNewRole(2);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(container->transform()->GetChild(i)->gameObject()->activeSelf(), i == 2);
}

TEST_F(GameManagerTest, LoadLevelLoadsTheGameSceneAndTheManagerSurvives) {
    // The shipped scene holds components of every subsystem.
    RegisterAllTypes();
    // The address is kept to show that the same manager is still there after the scene change, not
    // a new one created on demand.
    GameManager* manager = &Gm();
    manager->LoadLevel();
    mEngine->StepFrame();
    EXPECT_EQ(rk::SceneManager::GetActiveScene()->name(), "Game");
    EXPECT_EQ(GameManager::Instance(), manager);
}

} // namespace
