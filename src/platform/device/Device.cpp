/*
 * Reports language, model, screen, build and platform, and hands URLs to an external program.
 * Settings live in one DeviceState reached through State(); setters overwrite its fields, and
 * getters read them or fall back to the environment or the system. Build id, version and platform
 * are fixed at compile time and lie outside that state. OpenURL checks the address, then starts
 * the configured opener as a separate process and waits only until it is known whether the start
 * succeeded.
 */
#include "platform/device/Device.h"

#include "platform/core/Log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef RK_BUILD_ID
// Used when the build does not define the macro; a definition must be a string, since BuildId
// makes a std::string from it.
#define RK_BUILD_ID "unknown"
#endif
#ifndef RK_VERSION
#define RK_VERSION "0.0.0"
#endif

namespace rk {
namespace {

constexpr glm::ivec2 DEFAULT_SCREEN{1080, 1920};

struct DeviceState {
    std::optional<SystemLanguage> LanguageOverride;
    std::optional<std::string> Model;
    glm::ivec2 Screen = DEFAULT_SCREEN;
    int TargetFrameRate = -1;
    bool MultiTouch = true;
    std::string UrlOpener = "xdg-open";
};

// Created on first call, so code running during static initialization of other sources can use it
// too.
DeviceState& State() {
    static DeviceState sState;
    return sState;
}

// Gives for example "Desktop x86_64", or plain "Desktop" when uname fails or names no machine.
std::string DesktopModel() {
    utsname info{};
    if (uname(&info) == 0 && info.machine[0] != '\0') return std::string("Desktop ") + info.machine;
    return "Desktop";
}

// Handles ASCII letters only, so comparing language codes does not depend on the process's C
// locale.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

} // namespace

// "pt_BR.UTF-8" is cut to "pt_BR", then split into "pt" and "BR". The region matters only for
// Chinese; other languages are looked up by the first part alone.
SystemLanguage Device::ParseLocale(std::string_view pName) {
    // "ll[_CC][.charset][@modifier]"; BCP 47 forms ("zh-Hant-TW") are accepted too.
    const size_t cut = pName.find_first_of(".@");
    std::string_view name = pName.substr(0, cut);
    if (name.empty()) return SystemLanguage::Unknown;
    if (EqualsIgnoreCase(name, "C") || EqualsIgnoreCase(name, "POSIX")) return SystemLanguage::English;
    const size_t sep = name.find_first_of("_-");
    const std::string_view lang = name.substr(0, sep);
    const std::string_view rest = sep == std::string_view::npos ? std::string_view{} : name.substr(sep + 1);
    if (EqualsIgnoreCase(lang, "zh")) {
        // The script subtag decides first, then the region.
        std::string_view part = rest;
        // Tries the pieces from left to right and the first known one wins: "zh-Hans-HK" is
        // Simplified because Hans comes before HK. Unknown pieces are passed over, and with none
        // known the result is plain Chinese.
        while (!part.empty()) {
            const size_t next = part.find_first_of("_-");
            const std::string_view piece = part.substr(0, next);
            if (EqualsIgnoreCase(piece, "Hant") || EqualsIgnoreCase(piece, "TW") ||
                EqualsIgnoreCase(piece, "HK") || EqualsIgnoreCase(piece, "MO"))
                return SystemLanguage::ChineseTraditional;
            if (EqualsIgnoreCase(piece, "Hans") || EqualsIgnoreCase(piece, "CN") ||
                EqualsIgnoreCase(piece, "SG"))
                return SystemLanguage::ChineseSimplified;
            part = next == std::string_view::npos ? std::string_view{} : part.substr(next + 1);
        }
        return SystemLanguage::Chinese;
    }
    static constexpr std::pair<const char*, SystemLanguage> TABLE[] = {
        {"en", SystemLanguage::English}, {"ja", SystemLanguage::Japanese},   {"ko", SystemLanguage::Korean},
        {"fr", SystemLanguage::French},  {"de", SystemLanguage::German},     {"es", SystemLanguage::Spanish},
        {"it", SystemLanguage::Italian}, {"pt", SystemLanguage::Portuguese}, {"ru", SystemLanguage::Russian},
    };
    for (const auto& [code, language] : TABLE)
        if (EqualsIgnoreCase(lang, code)) return language;
    return SystemLanguage::Unknown;
}

const char* Device::LanguageName(SystemLanguage pLanguage) {
    // With no default label, compilers can warn when a new enumerator is missing here. Values
    // outside the enum also end at "Unknown".
    switch (pLanguage) {
    case SystemLanguage::English:
        return "English";
    case SystemLanguage::Chinese:
        return "Chinese";
    case SystemLanguage::ChineseSimplified:
        return "ChineseSimplified";
    case SystemLanguage::ChineseTraditional:
        return "ChineseTraditional";
    case SystemLanguage::Japanese:
        return "Japanese";
    case SystemLanguage::Korean:
        return "Korean";
    case SystemLanguage::French:
        return "French";
    case SystemLanguage::German:
        return "German";
    case SystemLanguage::Spanish:
        return "Spanish";
    case SystemLanguage::Italian:
        return "Italian";
    case SystemLanguage::Portuguese:
        return "Portuguese";
    case SystemLanguage::Russian:
        return "Russian";
    case SystemLanguage::Unknown:
        break;
    }
    return "Unknown";
}

SystemLanguage Device::Language() {
    if (State().LanguageOverride) return *State().LanguageOverride;
    // POSIX precedence: LC_ALL overrides LC_MESSAGES, which overrides LANG; empty values do not count.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(variable);
        // The first non-empty variable settles the answer even if its language is not in the
        // table: LC_ALL=nl_NL gives Unknown and LANG is not consulted.
        if (value != nullptr && value[0] != '\0') return ParseLocale(value);
    }
    return SystemLanguage::English;
}

// An empty optional removes the override, so Language() reads the environment again.
void Device::SetLanguageOverride(std::optional<SystemLanguage> pLanguage) {
    State().LanguageOverride = pLanguage;
}

bool Device::SetLanguageOverride(std::string_view pLocaleName) {
    const SystemLanguage language = ParseLocale(pLocaleName);
    // An unrecognized name changes nothing, so an override set earlier remains in force.
    if (language == SystemLanguage::Unknown) {
        Log::Warningf("device: the language '{}' is not known; the system language stays", pLocaleName);
        return false;
    }
    State().LanguageOverride = language;
    return true;
}

// Filled on first use unless SetModel came before. The reference points into the shared state:
// SetModel changes the text behind it and ResetForTests ends its life, so copy it to keep it.
const std::string& Device::Model() {
    if (!State().Model) State().Model = DesktopModel();
    return *State().Model;
}

void Device::SetModel(std::string pModel) {
    State().Model = std::move(pModel);
}

glm::ivec2 Device::ScreenSize() {
    return State().Screen;
}

void Device::SetScreenSize(glm::ivec2 pSize) {
    if (pSize.x <= 0 || pSize.y <= 0) {
        Log::Warningf("device: screen size {}x{} ignored (both sides must be positive)", pSize.x, pSize.y);
        return;
    }
    State().Screen = pSize;
}

const std::string& Device::BuildId() {
    static const std::string sId = RK_BUILD_ID;
    return sId;
}

const std::string& Device::Version() {
    static const std::string sVersion = RK_VERSION;
    return sVersion;
}

RuntimePlatform Device::Platform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

const char* Device::PlatformName() {
    switch (Platform()) {
    case RuntimePlatform::LinuxPlayer:
        return "LinuxPlayer";
    case RuntimePlatform::WindowsPlayer:
        return "WindowsPlayer";
    case RuntimePlatform::OSXPlayer:
        return "OSXPlayer";
    case RuntimePlatform::Android:
        return "Android";
    case RuntimePlatform::IPhonePlayer:
        return "IPhonePlayer";
    }
    return "Unknown";
}

int Device::TargetFrameRate() {
    return State().TargetFrameRate;
}

void Device::SetTargetFrameRate(int pFramesPerSecond) {
    // Zero and all negative values are stored as -1, the same value as the default, so readers
    // have a single case for "no target".
    State().TargetFrameRate = pFramesPerSecond <= 0 ? -1 : pFramesPerSecond;
}

bool Device::MultiTouchEnabled() {
    return State().MultiTouch;
}
void Device::SetMultiTouchEnabled(bool pEnabled) {
    State().MultiTouch = pEnabled;
}

void Device::SetUrlOpener(std::string pProgram) {
    State().UrlOpener = std::move(pProgram);
}

// A leading '-' could be taken for an option by the opener. The loop variable is unsigned so that
// UTF-8 bytes from 0x80 up pass; as signed chars they would be negative and fall below 0x20.
bool Device::IsSafeUrl(std::string_view pUrl) {
    if (pUrl.empty() || pUrl.front() == '-') return false;
    for (unsigned char c : pUrl)
        if (c < 0x20 || c == 0x7f) return false;
    return true;
}

// True means the opener was started, not that it could show the URL. No shell is involved, so
// characters such as '&' or ';' reach the program unchanged as part of one argument.
bool Device::OpenURL(const std::string& pUrl) {
    if (!IsSafeUrl(pUrl)) {
        Log::Warning(
            "device: OpenURL refused a URL that is empty, starts with '-' or holds control characters");
        return false;
    }
    const std::string program = State().UrlOpener;
    // The exec result comes back through a close-on-exec pipe: EOF means the opener started.
    int report[2];
    // The flag is set as the pipe is created, so a successful exec closes the opener's write end
    // without further code.
    if (pipe2(report, O_CLOEXEC) != 0) {
        Log::Errorf("device: OpenURL cannot create a pipe: {}", std::strerror(errno));
        return false;
    }
    const pid_t child = fork();
    if (child < 0) {
        Log::Errorf("device: OpenURL cannot fork: {}", std::strerror(errno));
        close(report[0]);
        close(report[1]);
        return false;
    }
    if (child == 0) {
        // The intermediate child exits at once so the opener is adopted by init and never left a zombie.
        close(report[0]);
        const pid_t grandchild = fork();
        if (grandchild < 0) {
            int error = errno;
            (void)!write(report[1], &error, sizeof error);
            // _exit skips exit handlers and the flushing of stdio buffers copied from the parent,
            // which would otherwise run or be written twice.
            _exit(1);
        }
        if (grandchild > 0) _exit(0);
        char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(pUrl.c_str()), nullptr};
        // Looks the program up in PATH and returns only on failure. The opener setting is taken as
        // one program name, so arguments added to it would become part of that name.
        execvp(argv[0], argv);
        int error = errno;
        (void)!write(report[1], &error, sizeof error);
        _exit(127);
    }
    // The parent must drop its own write end first, or the read below would never see end of file.
    close(report[1]);
    int error = 0;
    ssize_t got = 0;
    do {
        // Blocks until the exec succeeds, giving 0 bytes, or an errno value arrives from a failed
        // second fork or exec. A signal may interrupt the wait, hence the retry.
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    int status = 0;
    // Collects the intermediate child, which would otherwise remain a zombie. It exits right after
    // its fork, so this wait is short.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (got > 0) {
        Log::Errorf("device: OpenURL cannot run '{}': {}", program, std::strerror(error));
        return false;
    }
    return true;
}

// Also drops the remembered model, so the next Model() call asks the system again.
void Device::ResetForTests() {
    State() = DeviceState{};
}

} // namespace rk
