#pragma once

// The autoplay bot: plays the game, headless or in the window, through the input a player gives (the
// on-screen stick and the screens' buttons, as pointer events); the level report it drives prints one line
// per level and a summary.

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
class InputFeed;
class LevelReport;
class MapManager;
class PlayerController;

/// How the bot answers the lose screen.
enum class AutoplayPolicy { AlwaysRevive, NeverRevive, Random };

/// The policy's command-line name.
const char* AutoplayPolicyName(AutoplayPolicy pPolicy);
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
    /// Levels to play to their end (won, or given up).
    int Levels = 0;
    uint32_t Seed = 0;
    AutoplayPolicy Policy = AutoplayPolicy::AlwaysRevive;
    /// Worked on the main screen, through the settings (and debug) panels, before the first level.
    std::vector<AutoplayMenuStep> Menu;
    /// Game seconds of every frame the run steps.
    double FrameSeconds = 1.0 / 60.0;
};

/// Drives one run. The loop calls BeforeFrame before every engine frame and AfterFrame after it; the
/// level report (which the bot drives) tells the levels' ends.
class Autoplay {
public:
    /// The pointer that holds the stick; buttons are pressed with pointer 0.
    static constexpr int STICK_POINTER = 1;
    /// Reward ads asked for on one lose screen before the bot gives up.
    static constexpr int MAX_REVIVE_ASKS = 3;

    /// Where the bot's pointer events go (kind D, M or U, pointer, shares of the screen from its lower
    /// left): straight to the input feed when unset; a window sends them through its own input path, as a
    /// player's would come.
    std::function<void(char, int, glm::vec2)> DelPointer;

    /// pReport watches the levels (and ends the run), pFeed takes the touches when no window does.
    Autoplay(AutoplayOptions pOptions, LevelReport& pReport, InputFeed& pFeed);
    Autoplay(const Autoplay&) = delete;
    Autoplay& operator=(const Autoplay&) = delete;

    /// Observes the game and queues this frame's input.
    void BeforeFrame();
    /// Observes the frame's outcome (softlock timer).
    void AfterFrame();
    /// True while an SDK's answer may be on its way (the win and lose screens, start-up): a run with an
    /// SDK attached keeps those frames in step with real time and plays the rest as fast as it can.
    bool WantsRealTime() const;
    /// True once the asked levels are played or the game softlocked.
    bool Finished() const;
    /// Ends the run: the last line and the summary; returns the exit status.
    int Finish(double pWallSeconds, int pErrors);
    const AutoplayOptions& Options() const { return mOptions; }

private:
    void ResetForLevel();
    void Steer();
    void PressButtons();
    bool PressButton(const char* pPanelButton);
    bool PressIn(const rk::Component* pPanel, const char* pButton);
    bool WorkMenu();
    void ReleaseStick();
    void Send(char pKind, int pPointer, glm::vec2 pShare);
    void Queue(char pKind, int pPointer, glm::vec2 pScreen);
    glm::vec3 ChooseGoal(PlayerController& pPlayer, bool& pHasGoal) const;
    double GameSeconds() const;
    uint32_t Roll(uint32_t pSides);
    uint32_t Decide(uint32_t pSides);
    glm::vec3 Approach(const PlayerController& pPlayer, glm::vec3 pDirection) const;

    AutoplayOptions mOptions;
    LevelReport& mReport;
    InputFeed& mFeed;
    // Steering's rolls follow the path the player takes; the screens' decisions have a stream of their
    // own, restarted every level, so a path that varies (an ad's answer coming earlier or later) cannot
    // turn a role taken into a role left.
    std::mt19937 mRng;
    std::mt19937 mDecideRng;
    size_t mMenuNext = 0;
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
