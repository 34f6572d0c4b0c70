#pragma once

// The autoplay bot: plays the game, headless or in the window, through the input a player gives (the
// on-screen stick and the screens' buttons, as pointer events), prints one line per level and a summary, and
// records or replays a run's input so a bug report is a file.

#include "platform/core/Object.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace rk {
class Component;
}
class MapManager;
class PlayerController;

/// How the bot answers the lose screen.
enum class AutoplayPolicy { AlwaysRevive, NeverRevive, Random };

/// Parses "always-revive", "never-revive" or "random"; false for anything else.
bool ParseAutoplayPolicy(const std::string& pText, AutoplayPolicy& pPolicy);

/// One step the bot works through the menus before it plays: a settings switch set to a state, or the
/// debug panel's clear-data button (which deletes the stored data and quits).
struct AutoplayMenuStep {
    enum class Kind { Sound, Vibrate, Clear };
    Kind What = Kind::Sound;
    bool On = false;
};

/// Parses a comma-separated list of "sound=on|off", "vibrate=on|off" and "clear"; false (with the
/// offending step in pError) for anything else.
bool ParseAutoplayMenu(const std::string& pText, std::vector<AutoplayMenuStep>& pSteps, std::string& pError);

/// What the command line asked the bot for.
struct AutoplayOptions {
    /// Levels to play to their end (won, or given up); 0 when only replaying.
    int Levels = 0;
    uint32_t Seed = 0;
    /// The level the run starts at (0: the stored one).
    int StartLevel = 0;
    AutoplayPolicy Policy = AutoplayPolicy::AlwaysRevive;
    /// Worked on the main screen, through the settings (and debug) panels, before the first level.
    std::vector<AutoplayMenuStep> Menu;
    /// Write the run's seed and per-frame input here; empty: no recording.
    std::string RecordPath;
    /// Play this recording back instead of deciding; empty: the bot decides.
    std::string ReplayPath;
    /// Identifies the build and content a recording is bound to.
    std::string BuildId;
    /// Game seconds of every frame the run steps; a replay takes the recording's.
    double FrameSeconds = 1.0 / 60.0;
};

/// One pointer event as recorded: the frame it was queued before, its kind and where (shares of the
/// screen, so a recording replays on another screen size).
struct AutoplayEvent {
    int64_t Frame = 0;
    char Kind = 'D'; // D(own), M(ove), U(p)
    int Pointer = 0;
    glm::vec2 At{0.f};
};

/// Drives one run. The loop calls BeforeFrame before every engine frame and AfterFrame after it.
class Autoplay {
public:
    /// Seconds of game time without progress that count as a softlock.
    static constexpr double SOFTLOCK_SECONDS = 60.0;
    /// The pointer that holds the stick; buttons are pressed with pointer 0.
    static constexpr int STICK_POINTER = 1;
    /// Reward ads asked for on one lose screen before the bot gives up.
    static constexpr int MAX_REVIVE_ASKS = 3;

    /// Where the bot's pointer events go (kind D, M or U, pointer, shares of the screen from its lower
    /// left): straight to the UI when unset; a window sends them through its own input path, as a
    /// player's would come.
    std::function<void(char, int, glm::vec2)> DelPointer;

    explicit Autoplay(AutoplayOptions pOptions);
    ~Autoplay();
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    /// Opens the recording or the replay; false (printed) when that fails or the replay is unusable.
    bool Begin();
    /// Observes the game and queues this frame's input.
    void BeforeFrame();
    /// Observes the frame's outcome (softlock timer).
    void AfterFrame();
    /// True while an SDK's answer may be on its way (the win and lose screens, start-up): a run with an
    /// SDK attached keeps those frames in step with real time and plays the rest as fast as it can.
    bool WantsRealTime() const;
    /// True once the asked levels are played, the replay has ended, or the game softlocked.
    bool Finished() const { return mFinished; }
    /// Ends the run: the last line, the summary, the recording; returns the exit status.
    int Finish(double pWallSeconds, int pErrors);
    /// The options, with a replay's seed, start level and level count once Begin has read it.
    const AutoplayOptions& Options() const { return mOptions; }
    /// Levels won in this run.
    int LevelsWon() const { return mWon; }

private:
    struct LevelRun {
        bool Active = false;
        int Level = 0;
        std::string Template;
        int64_t StartFrame = 0;
        int Kicks = 0;
        int Deaths = 0;
        int BulletTimes = 0;
        int RoleOffered = -1;
        bool RoleTaken = false;
    };

    void StartLevel();
    void EndLevel(const char* pResult);
    void Steer();
    void PressButtons();
    bool PressButton(const char* pPanelButton);
    bool PressIn(const rk::Component* pPanel, const char* pButton);
    bool WorkMenu();
    void ReleaseStick();
    void Send(char pKind, int pPointer, glm::vec2 pShare);
    void Queue(char pKind, int pPointer, glm::vec2 pScreen);
    void ReplayFrame();
    void CheckScreen();
    glm::vec3 ChooseGoal(PlayerController& pPlayer, bool& pHasGoal) const;
    double GameSeconds() const;
    uint32_t Roll(uint32_t pSides);
    uint32_t Decide(uint32_t pSides);
    glm::vec3 Approach(const PlayerController& pPlayer, glm::vec3 pDirection) const;
    void Progress();

    AutoplayOptions mOptions;
    // Steering's rolls follow the path the player takes; the screens' decisions have a stream of their
    // own, restarted every level, so a path that varies (an ad's answer coming earlier or later) cannot
    // turn a role taken into a role left.
    std::mt19937 mRng;
    std::mt19937 mDecideRng;
    LevelRun mRun;
    std::vector<std::string> mLines;
    std::vector<std::string> mRecordedLines;
    std::vector<AutoplayEvent> mReplay;
    size_t mReplayNext = 0;
    size_t mMenuNext = 0;
    std::FILE* mRecord = nullptr;
    rk::Ref<MapManager> mMap;
    bool mFinished = false;
    bool mStartShown = false;
    bool mSoftlocked = false;
    bool mReplayMismatch = false;
    // The screen the recording was made on (0: not said), and whether this run's was compared with it.
    glm::ivec2 mRecordedScreen{0};
    bool mScreenChecked = false;
    int mWon = 0;
    int mTotalKicks = 0;
    int mTotalKilled = 0;
    int mTotalDeaths = 0;
    // Progress is a kill, a room entered for the first time on this level, or another level: deaths,
    // revivals and screens are not, so an endless death loop is reported.
    double mLastProgress = 0.0;
    int mLastKilled = 0;
    int mProgressLevel = -1;
    int mMostEnteredRooms = 0;
    bool mWasAlive = true;
    bool mWasKicking = false;
    bool mWasInBT = false;
    double mLastKickAt = -100.0;
    bool mStickHeld = false;
    glm::vec2 mStickBase{0.f};
    glm::vec2 mStickLast{-1.f};
    // Unsticking: the last place the player made headway from, and a sideways nudge while it lasts.
    glm::vec3 mAnchor{0.f};
    double mAnchorAt = 0.0;
    double mNudgeUntil = -1.0;
    float mNudgeSide = 1.f;
    // The lose and win screens: what the bot decided and when a button was last pressed.
    bool mLoseOpen = false;
    bool mLoseRevive = false;
    int mReviveAsks = 0;
    bool mWinDecided = false;
    bool mWinTake = false;
    bool mNextPressed = false;
    double mLastPressAt = -100.0;
    double mAdAskedAt = -100.0;
};

/// The peak resident memory of this process in MB (VmHWM), 0 where it cannot be read.
double PeakMemoryMb();
