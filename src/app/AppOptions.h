#pragma once

#include <cstdint>
#include <optional>
#include <string>

/// What the command line asked for.
struct AppOptions {
    bool Headless = false;
    std::optional<int64_t> Frames;
    std::optional<double> Seconds;
    std::string ContentDir;
    std::string DataDir;
    uint32_t Seed = 0;
    /// Lowest level printed. Warnings and errors by default: the plain and debug lines (the SDK
    /// bridge writes some every frame while its log switch is on) only when asked for.
    std::string LogLevel = "warning";
    /// Language override as a locale name ("ja", "zh_TW"); empty: the system's.
    std::string Language;
    /// Class path of a publisher SDK (or the simulator); empty: no SDK, advertising off.
    std::string SdkClassPath;
    /// Root Java package of that SDK; empty: the build's default.
    std::string SdkPackage;
    /// Window size as "WxH" in points; empty: portrait 540x960.
    std::string Window;
    bool Fullscreen = false;
    /// PNG to write of the window at ScreenshotAt seconds of game time, then exit.
    std::string Screenshot;
    double ScreenshotAt = 0.0;
    /// Levels the autoplay bot plays; 0: no bot.
    int Autoplay = 0;
    /// The bot's answer to the lose screen: always-revive, never-revive or random.
    std::string Policy = "always-revive";
    /// Menu steps the bot works by pointer before it plays (ParseAutoplayMenu).
    std::string Menu;
    /// Recording to write, or to play back.
    std::string Record;
    std::string Replay;
    /// Game time per real time of the bot's play in a window.
    double Speed = 1.0;
    /// Level to start at (0: the stored one); the stored progress stays unless the run wins.
    int Level = 0;
    /// The SDK simulator's fault mode (RK_SDKDOUBLE_FAULT); empty: the environment's.
    std::string SdkFault;
};

/// A short fingerprint of this executable and the content folder: recordings replay only on the same.
std::string BuildFingerprint(const std::string& pContentDir);

/// Parses "WxH" (both 64..16384); false when it is not that.
bool ParseWindowSize(const std::string& pText, int& pWidth, int& pHeight);

/// The platform's data folder for the game: $XDG_DATA_HOME/roomkick, else ~/.local/share/roomkick.
std::string DefaultDataDir();
/// True when a window could be opened (a display server is reachable).
bool HasDisplay();
