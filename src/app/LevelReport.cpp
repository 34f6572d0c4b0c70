/*
 * Follows the game frame by frame and prints a result line for each level and a summary at the
 * end. BeforeFrame detects a new map, starts a run for it and counts kicks, bullet times and
 * deaths from changes in the player's state; AfterFrame checks for a softlock. A run ends through
 * EndLevel, called by a button listener, a map change, the softlock check or Finish, and
 * mRun.Active makes the first of these the one that counts.
 */
#include "app/LevelReport.h"

#include "app/Recording.h"
#include "levelplay/Enemy.h"
#include "levelplay/GameLogic.h"
#include "levelplay/MapManager.h"
#include "levelplay/PlayerController.h"
#include "levelplay/Room.h"
#include "platform/assets/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "progression/GameManager.h"
#include "screens/PanelLose.h"
#include "screens/PanelWin.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// Counted afresh from the enemies that still exist, not added up from events. A room or enemy
// whose reference gives null is skipped, so the result can also go down.
int CountKilled(const MapManager* pMap) {
    int killed = 0;
    if (pMap == nullptr) return 0;
    for (const auto& room : pMap->AllRooms())
        if (const Room* r = room.Get())
            for (const auto& enemy : r->AllEnemies())
                if (const Enemy* e = enemy.Get(); e != nullptr && e->EnemyHP <= 0) ++killed;
    return killed;
}

int CountEntered(const MapManager* pMap) {
    int entered = 0;
    if (pMap == nullptr) return 0;
    for (const auto& room : pMap->AllRooms())
        if (const Room* r = room.Get(); r != nullptr && r->HasEntered()) ++entered;
    return entered;
}

// Where the player and the living enemies stand when a level softlocks: what a bug report needs first
// (an enemy out of reach, a player stuck, a screen that never opened).
void PrintSoftlockState(const MapManager* pMap) {
    std::string state;
    GameManager* game = GameManager::Instance();
    if (const PlayerController* player = game != nullptr ? game->CurPlayer.Get() : nullptr) {
        const glm::vec3 at = player->transform()->position();
        state += fmt::format(" player=({:.2f},{:.2f},{:.2f}) alive={} hp={}", at.x, at.y, at.z,
                             player->IsAlive() ? "yes" : "no", player->PlayerHP);
    }
    state += fmt::format(" lose={} win={}", OpenPanel<PanelLose>() != nullptr ? "open" : "closed",
                         OpenPanel<PanelWin>() != nullptr ? "open" : "closed");
    if (pMap != nullptr) {
        int index = 0;
        for (const auto& room : pMap->AllRooms()) {
            // Raised before cleared rooms are skipped, so the number is the room's place in the
            // map, from 1: with the first two cleared, the list begins at room3.
            ++index;
            const Room* r = room.Get();
            if (r == nullptr || r->IsCleared()) continue;
            state += fmt::format(" room{}{}:", index, r == pMap->CurrentRoom() ? "(current)" : "");
            for (const auto& enemy : r->AllEnemies())
                if (const Enemy* e = enemy.Get(); e != nullptr && e->EnemyHP > 0) {
                    const glm::vec3 at = e->transform()->position();
                    state += fmt::format(" {}({:.2f},{:.2f},{:.2f}) hp={} {}", e->gameObject()->name(), at.x,
                                         at.y, at.z, e->EnemyHP, e->CurrentState().Name());
                }
        }
    }
    std::printf("autoplay: softlock state:%s\n", state.c_str());
}

} // namespace

// Reads the peak resident memory that Linux reports in kB, so 204800 gives 200 MB. The + 6 steps
// over "VmHWM:", and strtod skips the blanks and stops at the unit. Where the file or the line
// does not exist the result is 0.
double PeakMemoryMb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0.0;
}

// Level times, the softlock limit and the summary all use this one clock, so they can be compared
// with each other.
double PlayedSeconds() {
    return rk::Time::unscaledTimeAsDouble();
}

LevelReport::LevelReport(LevelReportOptions pOptions) : mOptions(pOptions) {}

// Needs a GameManager: BeforeFrame calls this after it has found the map through that same
// instance. mMap must already be the new map.
void LevelReport::StartLevel() {
    GameManager* game = GameManager::Instance();
    mRun = LevelRun{};
    mRun.Active = true;
    mRun.Level = game->CurrentLevel();
    mRun.Template = game->GetLevelTemplateName();
    // The bootstrap plays the first guide in place of a template the content lacks.
    if (!rk::Resources::FindFile(std::string(GameLogic::LEVELS_FOLDER) + mRun.Template, {".json"}))
        mRun.Template += "(missing)";
    mRun.StartSeconds = PlayedSeconds();
    if (!mStartShown) {
        // The stored progress the run begins from: a harness that kills and restarts the game compares
        // it with what the last run reached.
        mStartShown = true;
        std::printf("autoplay: start level=%d roles=%s\n", mRun.Level,
                    fmt::format("{}", fmt::join(game->UnlockedRoleIDs(), ",")).c_str());
        std::fflush(stdout);
    }
    // The run starts from a living player who is not kicking, so a kick already under way in the
    // first frame is counted.
    mLastKilled = 0;
    mWasAlive = true;
    mWasKicking = false;
    mWasInBT = false;
    // The same level again (given up) is no headway of itself: only its kills and new rooms are.
    if (mRun.Level != mProgressLevel) {
        mProgressLevel = mRun.Level;
        // Kept when the same level starts again: if an earlier try entered 3 rooms, it takes a
        // fourth to count as progress. A loop of retries without kills can therefore still reach
        // the softlock limit.
        mMostEnteredRooms = 0;
        Progress();
    }
}

void LevelReport::EndLevel(const char* pResult) {
    if (!mRun.Active) return;
    // Cleared first, so a second cause for the same level, such as another press of the button,
    // adds no second line.
    mRun.Active = false;
    // mMap is still the map of the level that ends, as BeforeFrame replaces it after this call.
    const int killed = CountKilled(mMap.Get());
    const double seconds = PlayedSeconds() - mRun.StartSeconds;
    // No offer prints "-"; an offered role 3 prints "3 taken=yes" or "3 taken=no".
    std::string role = mRun.RoleOffered < 0 ? std::string("-") : fmt::format("{}", mRun.RoleOffered);
    if (mRun.RoleOffered >= 0) role += mRun.RoleTaken ? " taken=yes" : " taken=no";
    std::string line = fmt::format(
        "level={} template={} result={} time={:.2f} kicks={} killed={} deaths={} bt={} role={}", mRun.Level,
        mRun.Template, pResult, seconds, mRun.Kicks, killed, mRun.Deaths, mRun.BulletTimes, role);
    std::printf("autoplay: %s\n", line.c_str());
    std::fflush(stdout);
    mTotalKicks += mRun.Kicks;
    mTotalKilled += killed;
    mTotalDeaths += mRun.Deaths;
    if (std::strcmp(pResult, "won") == 0) ++mWon;
    if (mOptions.Recorder != nullptr) mOptions.Recorder->Line(line);
    // The text is moved away here, so printing and recording it come before.
    mLines.push_back(std::move(line));
    // A limit of 0 means no limit. All results count towards it, lost and unfinished levels
    // included.
    if (mOptions.Levels > 0 && static_cast<int>(mLines.size()) >= mOptions.Levels) mFinished = true;
}

// Adds the end-of-level listener to the first button named pButton, once per panel. WatchScreens
// calls this again and again, so panels already in mHooked return early, as does a null panel. If
// no button has the name, the panel is not remembered and the next call searches again. The
// listener holds this, so the report must outlive any press of the button.
void LevelReport::Hook(rk::Component* pPanel, const char* pButton, bool pWon) {
    if (pPanel == nullptr ||
        std::any_of(mHooked.begin(), mHooked.end(), [&](const auto& pRef) { return pRef.Get() == pPanel; }))
        return;
    for (rk::Button* button : pPanel->GetComponentsInChildren<rk::Button>(true)) {
        if (button->gameObject()->name() != pButton) continue;
        mHooked.emplace_back(pPanel);
        // The level ends with the press itself, whoever pressed (a pointer, a key, the bot), in the frame the
        // game takes it.
        button->onClick.AddListener([this, pWon] {
            if (!mRun.Active) return;
            if (pWon) {
                const PanelWin* win = OpenPanel<PanelWin>();
                // mHasGet was true when the offer was noted, so false at the press means the role
                // was taken. If the win panel is no longer open by then, the role counts as not
                // taken.
                mRun.RoleTaken = mRun.RoleOffered >= 0 && win != nullptr && !win->mHasGet;
            }
            EndLevel(pWon ? "won" : "lost");
        });
        return;
    }
}

void LevelReport::WatchScreens() {
    if (PanelWin* win = OpenPanel<PanelWin>()) {
        // The offer is read when the win screen is first seen, because mHasGet may have changed by
        // the time the button is pressed.
        if (!mRun.WinSeen) {
            mRun.WinSeen = true;
            mRun.RoleOffered = win->mHasGet ? win->mUnlockedRoleID : -1;
        }
        Hook(win, "BtnNext", true);
    }
    Hook(OpenPanel<PanelLose>(), "BtnNo", false);
}

// Returns true in the frame where a new map is picked up and its run starts, otherwise false. A
// level is told apart by its map object and not its number, so a retry on a new map is a new run.
bool LevelReport::BeforeFrame() {
    if (mFinished) return false;
    GameManager* game = GameManager::Instance();
    MapManager* map = game != nullptr ? game->CurMap.Get() : nullptr;
    bool started = false;
    if (map != nullptr && map != mMap.Get()) {
        // A level left without its end button (the debug panel's restart) ends as unfinished.
        EndLevel("unfinished");
        // The line just written may have been the last one asked for; no new run starts then.
        if (mFinished) return false;
        mMap = map;
        StartLevel();
        started = true;
    }
    if (map == nullptr || !mRun.Active) return started;
    if (PlayerController* player = game->CurPlayer.Get()) {
        const bool kicking = player->IsKicking();
        // Counts the change from not kicking to kicking: a kick that lasts 20 frames adds 1.
        // Bullet times and deaths below are counted the same way.
        if (kicking && !mWasKicking) {
            ++mRun.Kicks;
            mLastKickFrame = rk::Time::frameCount();
        }
        mWasKicking = kicking;
        const bool inBT = player->IsInBT();
        if (inBT && !mWasInBT) ++mRun.BulletTimes;
        mWasInBT = inBT;
        const bool alive = player->IsAlive();
        if (!alive && mWasAlive) ++mRun.Deaths;
        mWasAlive = alive;
    }
    const int killed = CountKilled(map);
    const int entered = CountEntered(map);
    // Any change in kills is progress, also a drop when enemies are gone from the map. Rooms must
    // exceed the highest number entered so far.
    if (killed != mLastKilled || entered > mMostEnteredRooms) {
        mLastKilled = killed;
        mMostEnteredRooms = std::max(mMostEnteredRooms, entered);
        Progress();
    }
    WatchScreens();
    return started;
}

void LevelReport::Progress() {
    mLastProgress = PlayedSeconds();
}

void LevelReport::AfterFrame() {
    if (mFinished || !mRun.Active) return;
    // A screen opened in this frame is heard before any input of the next: a key pressed at once counts.
    WatchScreens();
    // Measured from the last kill or newly entered room, not from the level's start, so a long
    // level that keeps moving is not cut off.
    if (mOptions.DetectSoftlock && PlayedSeconds() - mLastProgress > SOFTLOCK_SECONDS) {
        PrintSoftlockState(mMap.Get());
        mSoftlocked = true;
        EndLevel("softlock");
        // A softlock stops the whole run, however many levels were still to be played.
        mFinished = true;
    }
}

int LevelReport::Finish(double pWallSeconds, int pErrors, uint32_t pSeed, const std::string& pPolicy) {
    // A level still in play gets its line and enters the totals before they are printed.
    if (mRun.Active) EndLevel("unfinished");
    const double game = PlayedSeconds();
    // 600 s of game time in 10 s of wall time gives 60x; a wall time of zero gives 0.
    const double speed = pWallSeconds > 0.0 ? game / pWallSeconds : 0.0;
    std::printf(
        "autoplay: summary levels=%zu won=%d kicks=%d killed=%d deaths=%d errors=%d softlock=%s seed=%u "
        "policy=%s\n",
        mLines.size(), mWon, mTotalKicks, mTotalKilled, mTotalDeaths, pErrors, mSoftlocked ? "yes" : "no",
        pSeed, pPolicy.c_str());
    std::printf("autoplay: %.1f s game time in %.3f s wall, %.0fx real time, peak memory %.1f MB\n", game,
                pWallSeconds, speed, PeakMemoryMb());
    // A softlock outranks errors: with both, the result is 4 and not 1.
    if (mSoftlocked) return 4;
    if (pErrors > 0) return 1;
    return 0;
}
