#pragma once

// What a run's levels came to, as the bot prints it: one line per level (level, template, result, game
// time, kicks, enemies killed, deaths, bullet times, the role offered and whether it was taken) and a
// summary. The bot's runs, a person's window play and every replay watch the game through this one report,
// so a replay's lines are comparable with its recording's byte for byte.

#include "platform/core/Object.h"
#include "screens/UIManager.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rk {
class Button;
}
class MapManager;
class RecordingWriter;

/// The panel of type T when it is open and shown; null otherwise.
template <class T>
T* OpenPanel() {
    UIManager* ui = UIManager::Instance();
    if (ui == nullptr) return nullptr;
    T* panel = ui->GetUI<T>();
    return panel != nullptr && panel->IsOpened() && panel->isActiveAndEnabled() ? panel : nullptr;
}

/// How the report watches.
struct LevelReportOptions {
    /// Levels after whose end the run is over; 0: no limit.
    int Levels = 0;
    /// No progress for SOFTLOCK_SECONDS of game time ends the level as a softlock (the bot's runs).
    bool DetectSoftlock = false;
    /// Where the level lines are written too (null: nowhere).
    RecordingWriter* Recorder = nullptr;
};

/// Watches the game around every frame and reports its levels.
class LevelReport {
public:
    /// Seconds of game time without progress that count as a softlock.
    static constexpr double SOFTLOCK_SECONDS = 60.0;

    explicit LevelReport(LevelReportOptions pOptions);
    LevelReport(const LevelReport&) = delete;
    LevelReport& operator=(const LevelReport&) = delete;

    /// Before every frame: notices a level's start and counts kicks, deaths and bullet times. True when a
    /// level started with this frame.
    bool BeforeFrame();
    /// After every frame: the softlock watch.
    void AfterFrame();
    /// True once the asked levels are over or a level softlocked.
    bool Finished() const { return mFinished; }
    /// Ends the run: an unfinished level's line, then the summary; the exit status (4: softlock, 1: errors).
    int Finish(double pWallSeconds, int pErrors, uint32_t pSeed, const std::string& pPolicy);

    /// True between a level's start and its end.
    bool LevelActive() const { return mRun.Active; }
    /// The level being played.
    MapManager* Map() const { return mMap.Get(); }
    /// The frame the player's last kick began in (-1: none yet this run).
    int64_t LastKickFrame() const { return mLastKickFrame; }
    const std::vector<std::string>& Lines() const { return mLines; }
    int LevelsWon() const { return mWon; }
    bool Softlocked() const { return mSoftlocked; }

private:
    struct LevelRun {
        bool Active = false;
        int Level = 0;
        std::string Template;
        double StartSeconds = 0.0;
        int Kicks = 0;
        int Deaths = 0;
        int BulletTimes = 0;
        int RoleOffered = -1;
        bool RoleTaken = false;
        bool WinSeen = false;
    };

    void StartLevel();
    void EndLevel(const char* pResult);
    void WatchScreens();
    void Hook(rk::Component* pPanel, const char* pButton, bool pWon);
    void Progress();

    LevelReportOptions mOptions;
    LevelRun mRun;
    rk::Ref<MapManager> mMap;
    std::vector<std::string> mLines;
    // The screens whose level-ending button (the win screen's next, the lose screen's give-up) is listened
    // to: each once, and a screen shown for a while is not searched again every frame.
    std::vector<rk::Ref<rk::Component>> mHooked;
    bool mFinished = false;
    bool mStartShown = false;
    bool mSoftlocked = false;
    int mWon = 0;
    int mTotalKicks = 0;
    int mTotalKilled = 0;
    int mTotalDeaths = 0;
    bool mWasAlive = true;
    bool mWasKicking = false;
    bool mWasInBT = false;
    int64_t mLastKickFrame = -1;
    // Progress is a kill, a room entered for the first time on this level, or another level: deaths,
    // revivals and screens are not, so an endless death loop is reported.
    double mLastProgress = 0.0;
    int mLastKilled = 0;
    int mProgressLevel = -1;
    int mMostEnteredRooms = 0;
};

/// The game seconds a run has played (real frame time, unscaled by bullet time).
double PlayedSeconds();
/// The peak resident memory of this process in MB (VmHWM), 0 where it cannot be read.
double PeakMemoryMb();
