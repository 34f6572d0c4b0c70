#pragma once

#include <glm/vec2.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace rk {

/// Languages the device can report; the game's localization maps them to its own table.
enum class SystemLanguage {
    Unknown,
    English,
    Chinese,
    ChineseSimplified,
    ChineseTraditional,
    Japanese,
    Korean,
    French,
    German,
    Spanish,
    Italian,
    Portuguese,
    Russian,
};

/// The platform the program runs on.
enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

/// Facts about the device and the build, and the few device services the game uses. Main thread only;
/// every value has a desktop default and can be overridden (command line, tests).
class Device {
public:
    /// The system language: the override when set, else the locale (LC_ALL, LC_MESSAGES, LANG).
    static SystemLanguage Language();
    /// Forces a language (the `--lang` option); nothing restores the locale's.
    static void SetLanguageOverride(std::optional<SystemLanguage> pLanguage);
    /// Forces a language from a locale name such as "zh_TW" or "ja"; false (nothing changed) when unknown.
    static bool SetLanguageOverride(std::string_view pLocaleName);
    /// Maps a POSIX locale name ("zh_TW.UTF-8", "fr_FR", "C") to a language; Unknown when unrecognised.
    static SystemLanguage ParseLocale(std::string_view pLocaleName);
    /// The language's name ("ChineseTraditional").
    static const char* LanguageName(SystemLanguage pLanguage);

    /// The device model ("Desktop x86_64" on desktop; phones report e.g. "iPhone10,3").
    static const std::string& Model();
    static void SetModel(std::string pModel);

    /// Screen (window) size in pixels; 1080 x 1920 until a window or a test sets it.
    static glm::ivec2 ScreenSize();
    static void SetScreenSize(glm::ivec2 pSize);

    /// A stable identifier of the built version: project version plus the commit it was configured from.
    static const std::string& BuildId();
    /// The project version alone.
    static const std::string& Version();

    static RuntimePlatform Platform();
    static const char* PlatformName();

    /// Frames per second the main loop aims for; -1 means the platform default.
    static int TargetFrameRate();
    static void SetTargetFrameRate(int pFramesPerSecond);

    /// Whether more than one touch at a time reaches the UI; true by default.
    static bool MultiTouchEnabled();
    static void SetMultiTouchEnabled(bool pEnabled);

    /// Opens a URL with the desktop's opener, passing it as one argument (no shell); false when the URL
    /// is refused (empty, starts with '-', contains control characters) or the opener cannot start.
    static bool OpenURL(const std::string& pUrl);
    /// False for a URL no opener may receive: empty, starting with '-' or holding control characters.
    static bool IsSafeUrl(std::string_view pUrl);
    /// The program OpenURL runs ("xdg-open" by default, looked up on PATH).
    static void SetUrlOpener(std::string pProgram);

    /// Restores every default (tests).
    static void ResetForTests();
};

} // namespace rk
