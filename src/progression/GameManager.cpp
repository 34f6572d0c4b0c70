/*
 * Keeps the player's progress (level, chosen role, unlocked roles, progress towards the next one)
 * and derives from it which level template, boss icon and role offer to use. The state lives in
 * DataManager under PrefKeys, so the accessors read and write the store on each call and hold no
 * copy. Initialize prepares that store first. After that, AddRoleProgress fills the meter,
 * NextUnlockedRoleID picks the role on offer, and GetNewRole grants a role and empties the meter.
 * Level periods are pure arithmetic: levels 1 to 3 form the first, and each later one spans six.
 */
#include "progression/GameManager.h"

#include "foundation/DataManager.h"
#include "foundation/GameConfig.h"
#include "foundation/PrefKeys.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Device.h"
#include "platform/prefs/PlayerPrefs.h"
#include "progression/ZRBParamKey.h"
#include "sdkbridge/NativeTool.h"
#include "sdkbridge/ZRBSDKManager.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>

namespace {

// The instance pointer is dereferenced without a test, so DataManager has to exist before a stored
// property is used.
DataManager& Data() {
    return *DataManager::Instance();
}

bool Contains(const std::vector<int>& pList, int pValue) {
    return std::find(pList.begin(), pList.end(), pValue) != pList.end();
}

// Parses one piece as a whole decimal 32-bit integer; false for anything else (blank, "3a", overflow).
bool ParseInt(std::string_view pText, int& pOut) {
    if (pText.empty()) return false;
    const char* end = pText.data() + pText.size();
    auto [ptr, ec] = std::from_chars(pText.data(), end, pOut);
    // Both tests are needed: from_chars reports success for "3a" after reading the 3, and only the
    // end pointer shows that text was left over. pOut may already have been written when this
    // returns false.
    return ec == std::errc() && ptr == end;
}

// Splits on commas and sets pOk to false for empty text or a piece that is not an integer. "1,2"
// gives 1 and 2, but "1," fails on the blank after the comma and "1, 2" fails on the space. After
// a failure the result still holds the pieces read so far, so callers must check pOk before using
// it.
std::vector<int> ParseIntList(std::string_view pText, bool& pOk) {
    std::vector<int> out;
    pOk = !pText.empty();
    while (pOk) {
        const size_t comma = pText.find(',');
        int value = 0;
        if (!ParseInt(pText.substr(0, comma), value)) {
            pOk = false;
            break;
        }
        out.push_back(value);
        if (comma == std::string_view::npos) break;
        pText.remove_prefix(comma + 1);
    }
    return out;
}

} // namespace

// Merges the stored role count into the list of unlocked ids. With a count of 3 and a list of 0,5
// the list becomes 0,5,1,2. Ids already present are not added again, so repeated runs leave the
// list the same length. Writing it back also drops pieces that UnlockedRoleIDs could not parse.
void GameManager::Initialize() {
    SetFirstDefault();
    std::vector<int> unlocked = UnlockedRoleIDs();
    const int count = UnlockedRole();
    for (int i = 0; i < count; ++i)
        if (!Contains(unlocked, i)) unlocked.push_back(i);
    SetUnlockedRoleIDs(unlocked);
}

// ---------------------------------------------------------------------------------------------
// Stored properties

int GameManager::CurrentLevel() const {
    // Writes keep the counter at 1 or more; a store from elsewhere may not, and level 0 or below would
    // index before the first guide template.
    return std::max(1, Data().GetInt(PrefKeys::CURRENT_LEVEL, PrefKeys::CURRENT_LEVEL_DEFAULT));
}
void GameManager::SetCurrentLevel(int pLevel) {
    Data().SetInt(PrefKeys::CURRENT_LEVEL, std::max(1, pLevel));
}

int GameManager::CurrentRoleID() const {
    // Read back under the same rule as written, so a damaged store cannot name a role without a model.
    const int last = std::max(0, GameConfig::Instance()->TotalRole - 1);
    return std::clamp(Data().GetInt(PrefKeys::CURRENT_ROLE_ID, 0), 0, last);
}
void GameManager::SetCurrentRoleID(int pRoleID) {
    // With no roles configured the only sensible id is 0, not an inverted clamp range.
    const int last = std::max(0, GameConfig::Instance()->TotalRole - 1);
    Data().SetInt(PrefKeys::CURRENT_ROLE_ID, std::clamp(pRoleID, 0, last));
}

int GameManager::UnlockedRole() const {
    return Data().GetInt(PrefKeys::UNLOCKED_ROLE, 0);
}

// Pieces that fail to parse are logged and skipped, so one damaged entry does not cost the player
// the remaining roles. Ids are not checked against the number of roles here.
std::vector<int> GameManager::UnlockedRoleIDs() const {
    std::vector<int> out;
    for (const std::string& piece :
         Data().GetList(PrefKeys::UNLOCKED_ROLE_IDS, PrefKeys::UNLOCKED_ROLE_IDS_DEFAULT)) {
        int value = 0;
        if (ParseInt(piece, value))
            out.push_back(value);
        else
            rk::Log::Warningf("GameManager: UnlockedRoleIDs holds '{}', which is not a role id; skipped",
                              piece);
    }
    return out;
}

void GameManager::SetUnlockedRoleIDs(const std::vector<int>& pRoleIDs) {
    std::vector<std::string> pieces;
    pieces.reserve(pRoleIDs.size());
    for (int id : pRoleIDs)
        pieces.push_back(std::to_string(id));
    Data().SetList(PrefKeys::UNLOCKED_ROLE_IDS, pieces);
}

int GameManager::UnlockProgress() const {
    return Data().GetInt(PrefKeys::UNLOCK_PROGRESS, 0);
}
void GameManager::SetUnlockProgress(int pProgress) {
    Data().SetInt(PrefKeys::UNLOCK_PROGRESS, pProgress);
}

// The value -1 means that no role is on offer; NextUnlockedRoleID stores it when its search finds
// nothing.
int GameManager::CurUnlockedRoleID() const {
    return Data().GetInt(PrefKeys::CUR_UNLOCKED_ROLE_ID, PrefKeys::CUR_UNLOCKED_ROLE_ID_DEFAULT);
}
void GameManager::SetCurUnlockedRoleID(int pRoleID) {
    Data().SetInt(PrefKeys::CUR_UNLOCKED_ROLE_ID, pRoleID);
}

int GameManager::SkinDisplayIndex() const {
    return Data().GetInt(PrefKeys::SKIN_DISPLAY_INDEX, PrefKeys::SKIN_DISPLAY_INDEX_DEFAULT);
}
void GameManager::SetSkinDisplayIndex(int pIndex) {
    Data().SetInt(PrefKeys::SKIN_DISPLAY_INDEX, pIndex);
}

// Takes the offer order from remote config and falls back to the built-in order if any part is
// unusable. With 10 roles, "2,5,10" is rejected as a whole because 10 is outside 0..9. The order
// of the list matters, since SkinDisplayIndex is a position in it and not a role id.
std::vector<int> GameManager::SkinIDList() const {
    const std::string remote = Zorbel::ZRBSDKManager::Instance()->GetConfigStr(ZRBParamKey::SkinIDList);
    bool ok = false;
    std::vector<int> list = ParseIntList(remote, ok);
    const int total = GameConfig::Instance()->TotalRole;
    // An offer of a role without a model or icons would break the win screen, so such ids count as
    // an unusable list just like text that is not a list of numbers.
    if (ok) ok = std::all_of(list.begin(), list.end(), [total](int id) { return id >= 0 && id < total; });
    if (ok) return list;
    rk::Log::Warningf(
        "GameManager: the remote SkinIDList '{}' is not a list of role ids 0..{}; using the default "
        "order",
        remote, total - 1);
    bool defaultOk = false;
    // The flag is not examined here, so DEFAULT_SKIN_ID_LIST itself has to be a well-formed list.
    return ParseIntList(DEFAULT_SKIN_ID_LIST, defaultOk);
}

bool GameManager::IsFemale() const {
    return Contains(GameConfig::Instance()->FemaleRole, CurrentRoleID());
}

// ---------------------------------------------------------------------------------------------
// Operations

void GameManager::SetFirstDefault() {
    DataManager& data = Data();
    // Two independent guards follow. This one sets the player's sound and vibration switches once
    // per store, so later starts keep the player's own choice.
    if (!data.GetBool(PrefKeys::FIRST_IN)) {
        data.SetBool(PrefKeys::FIRST_IN, true);
        data.SetBool(PrefKeys::TOGGLE_SOUND, true);
        data.SetBool(PrefKeys::TOGGLE_VIBRATE, true);
    }
    const std::string& build = rk::Device::BuildId();
    // The build id itself is the key, and its presence is the marker; the stored 1 is not read
    // here. A build not yet seen therefore resets the debug settings but leaves the sound and
    // vibration switches alone.
    if (!rk::PlayerPrefs::HasKey(build)) {
        data.SetInt(build, 1);
        SetDebugDefault();
    }
}

void GameManager::SetDebugDefault() {
    DataManager& data = Data();
    data.SetFloat(PrefKeys::MOVE_SPEED, PrefKeys::MOVE_SPEED_BUILD_DEFAULT);
    data.SetBool(PrefKeys::LOCK_ENEMY, true);
    data.SetBool(PrefKeys::BULLET_TIME, false);
}

void GameManager::AddLevel() {
    // CurrentLevel already lifts a stored value below 1 to 1, so a damaged store continues at
    // level 2.
    SetCurrentLevel(CurrentLevel() + 1);
}

void GameManager::AddRoleProgress() {
    SetUnlockProgress(UnlockProgress() + GameConfig::Instance()->ProgressPerLevel);
    // The sum is stored first and then capped, so 90 plus 25 is written as 115 and then as 100.
    // The cap matters to NextUnlockedRoleID, which treats 1 to 99 as a role still being earned and
    // 100 as finished.
    SetUnlockProgress(std::min(UnlockProgress(), 100));
}

// Returns the role on offer, or -1 if none is found. It is not a plain getter: outside progress 1
// to 99 it searches again and stores both the new offer and its position, so a second call at
// progress 0 or 100 can move on to another role.
int GameManager::NextUnlockedRoleID() {
    const int current = CurUnlockedRoleID();
    const int progress = UnlockProgress();
    if (current != -1 && progress >= 1 && progress <= 99) return current;

    int start = 1;
    // An index of -1 means that nothing has been shown yet. The search then starts at position 0
    // itself, whereas otherwise it starts one past the stored position.
    if (SkinDisplayIndex() == -1) {
        SetSkinDisplayIndex(0);
        start = 0;
    }
    const std::vector<int> unlocked = UnlockedRoleIDs();
    const std::vector<int> skins = SkinIDList();
    const int n = static_cast<int>(skins.size());
    // Cleared before the search so that -1 remains if each role examined is already unlocked or
    // the list is empty. The display index keeps its old value in that case.
    SetCurUnlockedRoleID(-1);
    const int display = SkinDisplayIndex();
    // Goes round the list at most once. With five skins, a stored position of 3 and start 1, the
    // positions tried are 4, 0, 1 and 2; position 3 itself is left out.
    for (int i = start; i < n; ++i) {
        // A stored position is outside input (another build, a damaged store): wrap it into the list
        // rather than index before its start.
        const int idx = static_cast<int>(((static_cast<int64_t>(display) + i) % n + n) % n);
        if (!Contains(unlocked, skins[static_cast<size_t>(idx)])) {
            SetCurUnlockedRoleID(skins[static_cast<size_t>(idx)]);
            SetSkinDisplayIndex(idx);
            break;
        }
    }
    return CurUnlockedRoleID();
}

// Unlocks and equips the role, then sets progress to 0 so that the next NextUnlockedRoleID call
// looks for a new offer. The store is updated before the player is touched, so the role is kept
// even when no player is loaded and only the warning is logged.
void GameManager::GetNewRole(int pRoleID) {
    std::vector<int> unlocked = UnlockedRoleIDs();
    if (!Contains(unlocked, pRoleID)) {
        unlocked.push_back(pRoleID);
        SetUnlockedRoleIDs(unlocked);
    }
    SetCurrentRoleID(pRoleID);
    SetUnlockProgress(0);
    if (PlayerController* player = CurPlayer.Get(); player != nullptr && DelShowRole)
        DelShowRole(*player);
    else
        rk::Log::Warning("GameManager.GetNewRole: no player in the loaded level to show the new role");
}

void GameManager::LightVibrate() {
    if (Data().GetBool(PrefKeys::TOGGLE_VIBRATE)) Zorbel::NativeTool::Shake(1, 1.f);
}

void GameManager::LoadLevel() {
    rk::SceneManager::LoadScene(GAME_SCENE);
}

// ---------------------------------------------------------------------------------------------
// Level periods

namespace {
// The debug panel and the store accept any 32-bit level, so the cycle arithmetic runs in 64 bits and
// the answer is clamped back; near the ends of the range a period simply ends at the range's end.
int ClampToInt(int64_t pValue) {
    return static_cast<int>(
        std::clamp<int64_t>(pValue, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
} // namespace

// First number of the cycle that contains pNum, where cycles start just after pOffsetNum. With
// offset 3 and length 6, level 12 gives d = 9 and q = 1, hence 10. The callers here pass levels of
// 4 or more, so d is positive, and pCycleLength must not be 0.
int GameManager::GetFirstNumOfCycle(int pNum, int pOffsetNum, int pCycleLength) {
    const int64_t d = static_cast<int64_t>(pNum) - pOffsetNum;
    int64_t q = d / pCycleLength;
    // A number that closes a cycle divides evenly and would be counted in the next one. Level 9
    // gives d = 6 and q = 1; stepping back to 0 makes its cycle start at 4 instead of 10.
    if (d - q * pCycleLength == 0) --q;
    return ClampToInt(pOffsetNum + q * pCycleLength + 1);
}

// The matching upper end, using the same quotient rule so that both ends describe one cycle. Level
// 12 gives q = 1 and ends at 15, while level 9 steps back to q = 0 and ends at 9.
int GameManager::GetLastNumOfCycle(int pNum, int pOffsetNum, int pCycleLength) {
    const int64_t d = static_cast<int64_t>(pNum) - pOffsetNum;
    int64_t q = d / pCycleLength;
    if (d - q * pCycleLength == 0) --q;
    return ClampToInt(pOffsetNum + (q + 1) * pCycleLength);
}

int GameManager::GetLevelPeriod(int pLevel) const {
    return Resolve(pLevel) < 4 ? 3 : 6;
}

int GameManager::GetStartLevelOfPeriod(int pLevel) const {
    const int level = Resolve(pLevel);
    return level < 4 ? 1 : GetFirstNumOfCycle(level, 3, 6);
}

int GameManager::GetEndLevelOfPeriod(int pLevel) const {
    const int level = Resolve(pLevel);
    return level < 4 ? 3 : GetLastNumOfCycle(level, 3, 6);
}

namespace {
// Gives 0 for the last level of a period and 1 for its first. Levels 3, 9 and 15 give 0, and
// levels 1, 4 and 10 give 1. The split at 3 has to agree with the period functions above, or boss
// levels would no longer fall on period ends.
int PositionInPeriod(int pLevel) {
    return pLevel <= 3 ? pLevel % 3 : static_cast<int>((static_cast<int64_t>(pLevel) - 3) % 6);
}
} // namespace

bool GameManager::IsBossLevel(int pLevel) const {
    return PositionInPeriod(Resolve(pLevel)) == 0;
}
bool GameManager::IsFirstMeetBossLevel(int pLevel) const {
    return PositionInPeriod(Resolve(pLevel)) == 1;
}

// The icon depends on the period's last level, so the levels of one period share it. Periods
// ending at 9 and 15 use entries 1 and 2, Boss_Office and Boss_Road. Entry 0 first comes up at 57,
// where 54 / 6 = 9 wraps round.
std::string GameManager::GetBossIconName(int pLevel) const {
    static constexpr const char* BOSS_NAMES[9] = {"Boss_Jail",     "Boss_Office", "Boss_Road",
                                                  "Boss_Hospital", "Boss_Home",   "Boss_School",
                                                  "Boss_Road",     "Boss_Police", "Boss_Home"};
    const int end = GetEndLevelOfPeriod(pLevel);
    if (end == 3) return "Boss_Home";
    const int k = static_cast<int>(((static_cast<int64_t>(end) - 3) / 6) % 9);
    return k >= 0 && k < 9 ? BOSS_NAMES[k] : "Boss_Office";
}

// Levels first walk through the guide templates once, then repeat LevelNames. With 3 guides and 5
// names, level 3 uses the last guide, level 4 uses name 0, and level 9 returns to name 0.
std::string GameManager::GetLevelTemplateName() const {
    const GameConfig& config = *GameConfig::Instance();
    const int level = CurrentLevel();
    const int guides = static_cast<int>(config.LevelGuides.size());
    const int cycle = static_cast<int>(config.LevelNames.size());
    // CurrentLevel is at least 1, so level - 1 cannot fall below the first guide.
    if (level <= guides) return config.LevelGuides[static_cast<size_t>(level - 1)];
    if (cycle == 0) {
        // An empty cycle list would divide by zero; the last guide template is the least surprising level.
        rk::Log::Error(
            "GameConfig: LevelNames is empty; levels after the guide templates replay the last guide");
        return guides > 0 ? config.LevelGuides.back() : std::string();
    }
    return config.LevelNames[static_cast<size_t>((static_cast<int64_t>(level) - guides - 1) % cycle)];
}
