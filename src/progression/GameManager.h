#pragma once

#include "foundation/D_MonoSingleton.h"
#include "platform/core/Object.h"

#include <functional>
#include <string>
#include <vector>

class PlayerController;
class MapManager;

/// The player's progression between runs (level counter, roles, role offers), the level and period
/// arithmetic, and the player and map of the loaded level. Every property reads and writes the
/// preference store on each access.
class GameManager : public D_MonoSingleton<GameManager> {
public:
    /// The player of the loaded level, set by the level bootstrap.
    rk::Ref<PlayerController> CurPlayer;
    /// The map of the loaded level, set by the level bootstrap.
    rk::Ref<MapManager> CurMap;
    /// Shows the current role on a player; level play installs it, so progression needs no player code.
    static inline std::function<void(PlayerController&)> DelShowRole;

    /// 1-based level counter; values below 1 are stored as 1.
    int CurrentLevel() const;
    void SetCurrentLevel(int pLevel);
    /// The role being played, clamped to 0 … TotalRole − 1 on write.
    int CurrentRoleID() const;
    void SetCurrentRoleID(int pRoleID);
    /// A count of unlocked roles that only older stores carry.
    int UnlockedRole() const;
    /// The unlocked role ids in unlock order (role 0 when never stored).
    std::vector<int> UnlockedRoleIDs() const;
    void SetUnlockedRoleIDs(const std::vector<int>& pRoleIDs);
    /// Unlock progress of the role on offer, percent.
    int UnlockProgress() const;
    void SetUnlockProgress(int pProgress);
    /// The role on offer, −1 for none.
    int CurUnlockedRoleID() const;
    void SetCurUnlockedRoleID(int pRoleID);
    /// Index in SkinIDList of the role on offer, −1 before the first offer.
    int SkinDisplayIndex() const;
    void SetSkinDisplayIndex(int pIndex);
    /// The order in which roles are offered (remote parameter, default order when it is unusable).
    std::vector<int> SkinIDList() const;
    /// The current role counts as female.
    bool IsFemale() const;

    /// First-run defaults and, once per installed build, the build defaults.
    void SetFirstDefault();
    /// The build defaults: walking speed and the debug panel's toggles.
    void SetDebugDefault();
    void AddLevel();
    /// Adds the configured progress per level, at most 100.
    void AddRoleProgress();
    /// The role to offer after a won level, or −1 when every offered role is unlocked.
    int NextUnlockedRoleID();
    /// Unlocks and equips a role and restarts the unlock progress.
    void GetNewRole(int pRoleID);
    /// A light vibration when the vibration switch is on.
    void LightVibrate();
    /// Loads the scene "Game", which builds the current level.
    void LoadLevel();

    /// Period arithmetic; pLevel −1 means the current level.
    int GetLevelPeriod(int pLevel = -1) const;
    int GetStartLevelOfPeriod(int pLevel = -1) const;
    int GetEndLevelOfPeriod(int pLevel = -1) const;
    static int GetFirstNumOfCycle(int pNum, int pOffsetNum, int pCycleLength);
    static int GetLastNumOfCycle(int pNum, int pOffsetNum, int pCycleLength);
    bool IsBossLevel(int pLevel = -1) const;
    bool IsFirstMeetBossLevel(int pLevel = -1) const;
    std::string GetBossIconName(int pLevel = -1) const;
    /// The level template of the current level: the guide templates once, then the others in a cycle.
    std::string GetLevelTemplateName() const;

    /// The role offer order used when the remote one is empty or unusable.
    static constexpr const char* DEFAULT_SKIN_ID_LIST = "8,5,11,12,13,10,14,2,6,1,7,9,4,3";
    /// The name of the scene that holds a level.
    static constexpr const char* GAME_SCENE = "Game";

protected:
    void Initialize() override;

private:
    int Resolve(int pLevel) const { return pLevel == -1 ? CurrentLevel() : pLevel; }
};
