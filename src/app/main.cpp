#include "app/AppOptions.h"
#include "app/Autoplay.h"
#include "app/InputFeed.h"
#include "app/LevelReport.h"
#include "app/Recording.h"
#include "app/Registration.h"
#include "app/Replay.h"
#include "app/SdkTape.h"
#include "foundation/PrefKeys.h"
#include "levelplay/GameLogic.h"
#include "platform/app/Application.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/java/JavaVm.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/RenderSystem.h"
#include "sdkbridge/ZRBNativeInterface.h"
#include "sdkbridge/ZRBSDKManager.h"
#include "sdkbridge/android/ZRBNativeInterfaceAndroid.h"

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#ifdef RK_HAS_GL
#include "app/InputScript.h"
#include "app/WindowLoop.h"
#endif

namespace {

constexpr double DEFAULT_HEADLESS_SECONDS = 10.0;
// An autoplay level that neither ends nor softlocks still ends the run after this much game time.
constexpr double AUTOPLAY_LEVEL_CAP_SECONDS = 300.0;
// The SDK simulator's fault modes (java/com/roomkick/sdkdouble).
constexpr const char* SDK_FAULTS[] = {"no-entry",    "init-throws",    "init-silent", "inter-fail",
                                      "reward-fail", "reward-refused", "twice",       "late"};

// The stored settings a run starts from, for its recording: a replay starts from the very same.
std::vector<RecordedPref> StoredPrefs() {
    std::vector<RecordedPref> prefs;
    for (const PrefKeys::Entry& entry : PrefKeys::ALL) {
        if (!rk::PlayerPrefs::HasKey(entry.Key)) continue;
        RecordedPref pref;
        pref.Key = entry.Key;
        if (entry.Kind == PrefKind::Float) {
            pref.Type = 'f';
            pref.Value = fmt::format("{}", rk::PlayerPrefs::GetFloat(entry.Key));
        } else if (entry.Kind == PrefKind::List) {
            pref.Type = 's';
            pref.Value = rk::PlayerPrefs::GetString(entry.Key);
        } else {
            pref.Value = std::to_string(rk::PlayerPrefs::GetInt(entry.Key));
        }
        prefs.push_back(std::move(pref));
    }
    return prefs;
}

// A replay's settings live in memory, as the recording found them: the player's own stay untouched.
void UseRecordedPrefs(const Recording& pRecording) {
    rk::PlayerPrefs::Open(":memory:");
    for (const RecordedPref& pref : pRecording.Prefs) {
        if (pref.Type == 'f')
            rk::PlayerPrefs::SetFloat(pref.Key, std::strtof(pref.Value.c_str(), nullptr));
        else if (pref.Type == 's')
            rk::PlayerPrefs::SetString(pref.Key, pref.Value);
        else
            rk::PlayerPrefs::SetInt(pref.Key, static_cast<int>(std::strtol(pref.Value.c_str(), nullptr, 10)));
    }
}

// Frames the bot gets for its whole run: its levels at the level cap each.
int64_t AutoplayFrameCap(const Autoplay& pBot) {
    const int levels = std::max(1, pBot.Options().Levels);
    return static_cast<int64_t>(levels * AUTOPLAY_LEVEL_CAP_SECONDS / pBot.Options().FrameSeconds);
}

int CountObjects(const rk::Scene* pScene) {
    int count = 0;
    auto visit = [&](auto& self, const rk::GameObject* go) -> void {
        ++count;
        for (const auto& child : go->children())
            self(self, child.get());
    };
    for (const rk::GameObject* root : pScene->GetRootGameObjects())
        visit(visit, root);
    return count;
}

// Chooses the native layer: the JNI one against a Java SDK when a class path is given, else the
// default one. Without an SDK no advertisement can ever be shown, so advertising is switched off
// before the bridge starts and every ad-gated flow goes on at once.
// A replay of a run that had an SDK plays the SDK's part from the recording (SdkTape) and starts no VM;
// a recorded run with an SDK talks to it through the tape, which writes its traffic down.
bool SetUpSdk(const AppOptions& pOptions, RecordingWriter* pWriter, const Recording* pReplayed,
              SdkTape*& pTape) {
    pTape = nullptr;
#ifdef __ANDROID__
    (void)pWriter;
    (void)pReplayed;
    // On a phone the SDK is always there, in the VM that loaded this library.
    Zorbel::ZRBNativeInterface::SetInstance(
        std::make_unique<Zorbel::ZRBNativeInterfaceAndroid>(pOptions.SdkPackage));
#else
    if (pReplayed != nullptr) {
        if (pReplayed->Sdk) {
            auto tape = std::make_unique<SdkTape>(*pReplayed);
            pTape = tape.get();
            Zorbel::ZRBNativeInterface::SetInstance(std::move(tape));
        }
        if (!pOptions.SdkClassPath.empty())
            rk::Log::Info("roomkick: the replay gives the SDK's recorded answers; no Java VM is started");
    } else if (!pOptions.SdkClassPath.empty()) {
        // The simulator reads its fault mode from the environment of the VM it runs in.
        if (!pOptions.SdkFault.empty()) setenv("RK_SDKDOUBLE_FAULT", pOptions.SdkFault.c_str(), 1);
        rk::JavaVmOptions vm;
        vm.ClassPath.push_back(pOptions.SdkClassPath);
        if (!rk::JavaVm::Create(vm)) {
            rk::Log::Errorf("--sdk-classpath: no Java VM could be started for '{}'", pOptions.SdkClassPath);
            return false;
        }
        auto live = std::make_unique<Zorbel::ZRBNativeInterfaceAndroid>(pOptions.SdkPackage);
        if (pWriter != nullptr) {
            auto tape = std::make_unique<SdkTape>(std::move(live), *pWriter);
            pTape = tape.get();
            Zorbel::ZRBNativeInterface::SetInstance(std::move(tape));
        } else {
            Zorbel::ZRBNativeInterface::SetInstance(std::move(live));
        }
        rk::Log::Infof("roomkick: the SDK bridge speaks JNI to the Java SDK on {}", pOptions.SdkClassPath);
    }
#endif
    Zorbel::ZRBSDKManager* sdk = Zorbel::ZRBSDKManager::Instance();
    if (!sdk->HasNativeSDK()) {
        sdk->SetIsNoAllAD(true);
        rk::Log::Info("roomkick: no publisher SDK on this platform; advertising is off");
    }
    return true;
}

#ifdef RK_HAS_GL
// A window on the desktop's display; without one, an offscreen window only when a screenshot is wanted or
// SDL's offscreen driver is asked for by name (a test playing in a window nobody sees).
std::unique_ptr<WindowLoop> OpenWindow(const AppOptions& pOptions, int64_t pBotFrames,
                                       const Recording* pReplayed) {
    WindowLoopOptions window;
    if (!pOptions.Window.empty()) {
        ParseWindowSize(pOptions.Window, window.Size.x, window.Size.y);
    } else if (pReplayed != nullptr) {
        // A replay shows the screen it was recorded on.
        for (const RecordedInput& input : pReplayed->Input)
            if (input.What == RecordedInput::Kind::Screen) {
                if (input.A >= 64 && input.B >= 64 && input.A <= 16384 && input.B <= 16384)
                    window.Size = {input.A, input.B};
                break;
            }
    }
    window.Fullscreen = pOptions.Fullscreen;
    window.Screenshot = pOptions.Screenshot;
    window.ScreenshotAt = pOptions.ScreenshotAt;
    window.Frames = pOptions.Frames;
    if (pBotFrames > 0 && !window.Frames) window.Frames = pBotFrames;
    window.Seconds = pOptions.Seconds;
    window.Speed = pOptions.Speed;
    window.Offscreen = !HasDisplay();
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    const bool offscreenAsked = driver != nullptr && std::string_view(driver) == "offscreen";
    if (window.Offscreen && pOptions.Screenshot.empty() && !offscreenAsked) {
        rk::Log::Info("roomkick: no display is reachable; running headless");
        return nullptr;
    }
    return WindowLoop::Open(window);
}
#endif

} // namespace

int main(int argc, char** argv) {
    AppOptions options;
    options.ContentDir = (std::filesystem::path(RK_SOURCE_DIR) / "content").string();
    options.DataDir = DefaultDataDir();

    CLI::App app{"roomkick: rooms of enemies, one kicking hero"};
    app.add_flag("--headless", options.Headless,
                 "Run without a window (the default when no display is reachable)");
    app.add_option("--frames", options.Frames, "Stop after this many frames")->check(CLI::PositiveNumber);
    app.add_option("--seconds", options.Seconds, "Stop after this many seconds of real frame time")
        ->check(CLI::PositiveNumber);
    app.add_option("--content", options.ContentDir, "Content folder")->check(CLI::ExistingDirectory);
    app.add_option("--data-dir", options.DataDir, "Folder of the saved progress and settings");
    app.add_option("--seed", options.Seed, "Random seed (runs with the same seed are the same)");
    app.add_option("--log-level", options.LogLevel, "debug, info, warning (the default), error or off");
    app.add_option("--lang", options.Language, "Play in this language (a locale name such as en, zh_TW, ja)");
    std::string sdkHelp = "Play through the JNI bridge against the Java SDK on this class path";
#ifdef RK_SDKDOUBLE_JAR
    sdkHelp += " (the simulator: " RK_SDKDOUBLE_JAR ")";
#endif
    app.add_option("--sdk-classpath", options.SdkClassPath, sdkHelp);
    app.add_option("--sdk-package", options.SdkPackage, "Root Java package of that SDK")
        ->needs("--sdk-classpath");
    app.add_option("--window", options.Window, "Window size in points, WxH (default 540x960)")
        ->check([](const std::string& pText) {
            int w = 0, h = 0;
            return ParseWindowSize(pText, w, h) ? std::string() : "expected WxH such as 540x960";
        });
    app.add_flag("--fullscreen", options.Fullscreen, "Start in fullscreen (F11 switches)");
    auto* screenshot = app.add_option("--screenshot", options.Screenshot,
                                      "Write a PNG of the window at --at seconds of game time, then exit "
                                      "(works without a display); with the bot, of its run's last frame");
    screenshot->excludes("--headless");
    app.add_option("--at", options.ScreenshotAt, "Game time of the screenshot in seconds")
        ->check(CLI::NonNegativeNumber)
        ->needs(screenshot);
    app.add_option("--autoplay", options.Autoplay,
                   "Let the bot play this many levels (in the window when one opens, else headless)")
        ->check(CLI::PositiveNumber);
    app.add_option("--policy", options.Policy,
                   "The bot on the lose screen: always-revive, never-revive, random")
        ->check([](const std::string& pText) {
            AutoplayPolicy policy;
            return ParseAutoplayPolicy(pText, policy) ? std::string()
                                                      : "expected always-revive, never-revive or random";
        });
    app.add_option("--autoplay-menu", options.Menu,
                   "Before playing, the bot works the menus by pointer: a comma-separated list of "
                   "sound=on|off, vibrate=on|off and clear (the debug panel's clear-data button, which "
                   "needs GameConfig IsDebug and quits)")
        ->needs("--autoplay")
        ->check([](const std::string& pText) {
            std::vector<AutoplayMenuStep> steps;
            std::string error;
            return ParseAutoplayMenu(pText, steps, error) ? std::string()
                                                          : "unknown menu step '" + error + "'";
        });
    auto* record = app.add_option("--record", options.Record,
                                  "Write the run (the bot's, or yours in the window) to this file: its seed, "
                                  "every frame's length and input, the SDK's answers and the level lines");
    app.add_option("--replay", options.Replay, "Play a recording back and check its level lines")
        ->check(CLI::ExistingFile)
        ->excludes("--autoplay")
        ->excludes(record);
    std::string inputScript;
    app.add_option("--input-script", inputScript,
                   "Give the window these window-system events at these frames, as a person would (tests)")
        ->check(CLI::ExistingFile)
        ->group("");
    app.add_option("--speed", options.Speed,
                   "Game time per real time of the bot's play in a window (default 1: as a player plays)")
        ->check(CLI::Range(0.1, 1000.0));
    app.add_option("--level", options.Level,
                   "Start at this level; the stored progress stays unless the run wins")
        ->check(CLI::PositiveNumber);
    app.add_option("--sdk-fault", options.SdkFault,
                   "SDK simulator fault: no-entry, init-throws, init-silent, inter-fail, reward-fail, "
                   "reward-refused, twice, late (default: $RK_SDKDOUBLE_FAULT)")
        ->check(CLI::IsMember(std::vector<std::string>(std::begin(SDK_FAULTS), std::end(SDK_FAULTS))))
        ->needs("--sdk-classpath");
    CLI11_PARSE(app, argc, argv);

    rk::LogLevel level = rk::LogLevel::Warning;
    if (!rk::ParseLogLevel(options.LogLevel, level)) {
        std::fprintf(stderr, "--log-level: '%s' is not one of debug, info, warning, error, off\n",
                     options.LogLevel.c_str());
        return 2;
    }
    rk::Log::SetConsoleLevel(level);

    std::optional<Replay> replay;
    if (!options.Replay.empty()) {
        replay.emplace();
        if (const int status = replay->Load(options.Replay, BuildFingerprint(options.ContentDir));
            status != 0)
            return status;
        options.Seed = replay->recording().Seed;
    }
    const Recording* replayed = replay ? &replay->recording() : nullptr;
    const bool recording = !options.Record.empty();
    AutoplayOptions botOptions;
    if (options.Autoplay > 0) {
        botOptions.Levels = options.Autoplay;
        botOptions.Seed = options.Seed;
        ParseAutoplayPolicy(options.Policy, botOptions.Policy);
        std::string menuError;
        ParseAutoplayMenu(options.Menu, botOptions.Menu, menuError);
    }
    // Every run with levels to tell (the bot's, a recorded one, a replay) tells them through one report.
    RecordingWriter writer;
    std::optional<LevelReport> report;
    if (options.Autoplay > 0 || replay || recording || !inputScript.empty()) {
        LevelReportOptions reportOptions;
        reportOptions.Levels = options.Autoplay;
        reportOptions.DetectSoftlock =
            options.Autoplay > 0 || (replayed != nullptr && replayed->Driver == "bot");
        reportOptions.Recorder = &writer;
        report.emplace(reportOptions);
    }
    // The input of a headless run (the bot's touches, a replay's input) enters here; a window has its own.
    InputFeed headlessFeed;
    headlessFeed.SetRecorder(&writer);
    std::optional<Autoplay> bot;
    if (options.Autoplay > 0) bot.emplace(botOptions, *report, headlessFeed);

#ifdef RK_HAS_GL
    std::unique_ptr<WindowLoop> window;
    if (!options.Headless) window = OpenWindow(options, bot ? AutoplayFrameCap(*bot) : 0, replayed);
    options.Headless = window == nullptr;
    // Players hear the game; headless runs, windows nobody sees, tests and screenshots stay silent.
    if (window != nullptr && options.Screenshot.empty() && HasDisplay()) rk::AudioSystem::SetUseDevice(true);
#else
    if (!options.Headless && HasDisplay())
        rk::Log::Info("roomkick: this build has no GL backend; running headless");
    options.Headless = true;
#endif
    if (recording && !bot && options.Headless) {
        std::fprintf(stderr,
                     "--record: a headless run without the bot has no input to record (add --autoplay N, "
                     "or play in a window)\n");
        return 2;
    }
    if (!options.Screenshot.empty() && options.Headless) {
        std::fprintf(stderr, "--screenshot: no window or GL context could be made to draw it\n");
        // The test runner's code for "skipped": this machine cannot render at all.
        return 77;
    }

    if (!options.Language.empty() && !rk::Device::SetLanguageOverride(options.Language)) {
        std::fprintf(stderr, "--lang: '%s' is not a language this game knows\n", options.Language.c_str());
        return 2;
    }

    rk::Resources::SetContentRoot(options.ContentDir);
    rk::InstallContentLoaders();
    RegisterAllTypes();
    // A scene that cannot be built leaves the run on the scene before it (the start-up scene, when the
    // level scene is broken), which would otherwise end as a successful run.
    std::optional<std::string> failedScene;
    rk::SceneManager::SetBuilder(
        [build = rk::SceneManager::GetBuilder(),
         &failedScene](const std::string& pName, std::vector<std::unique_ptr<rk::GameObject>>& pRoots) {
            if (build && build(pName, pRoots)) return true;
            if (!failedScene) failedScene = pName;
            return false;
        });
    if (replayed != nullptr)
        UseRecordedPrefs(*replayed);
    else
        rk::PlayerPrefs::Open((std::filesystem::path(options.DataDir) / "prefs.db").string());
    // What a restart picks up, read before the game writes anything (end-to-end runs match this line).
    if (!rk::PlayerPrefs::HasKey(PrefKeys::FIRST_IN))
        rk::Log::Infof("roomkick: no stored progress in {}: a first run", options.DataDir);
    else
        rk::Log::Infof(
            "roomkick: stored progress: level {}, role {}, roles {}, sound {}, vibration {}",
            rk::PlayerPrefs::GetInt(PrefKeys::CURRENT_LEVEL, PrefKeys::CURRENT_LEVEL_DEFAULT),
            rk::PlayerPrefs::GetInt(PrefKeys::CURRENT_ROLE_ID),
            rk::PlayerPrefs::GetString(PrefKeys::UNLOCKED_ROLE_IDS, PrefKeys::UNLOCKED_ROLE_IDS_DEFAULT),
            rk::PlayerPrefs::GetInt(PrefKeys::TOGGLE_SOUND) == 1 ? "on" : "off",
            rk::PlayerPrefs::GetInt(PrefKeys::TOGGLE_VIBRATE) == 1 ? "on" : "off");
    const bool hadLevel = rk::PlayerPrefs::HasKey(PrefKeys::CURRENT_LEVEL);
    const int storedLevel = rk::PlayerPrefs::GetInt(PrefKeys::CURRENT_LEVEL, PrefKeys::CURRENT_LEVEL_DEFAULT);
    if (options.Level > 0 && replayed == nullptr)
        rk::PlayerPrefs::SetInt(PrefKeys::CURRENT_LEVEL, options.Level);
    // A run started at another level keeps the player's own progress unless it won a level there.
    auto restoreLevel = [&] {
        if (replayed != nullptr || options.Level <= 0 ||
            rk::PlayerPrefs::GetInt(PrefKeys::CURRENT_LEVEL, PrefKeys::CURRENT_LEVEL_DEFAULT) !=
                options.Level)
            return;
        if (hadLevel)
            rk::PlayerPrefs::SetInt(PrefKeys::CURRENT_LEVEL, storedLevel);
        else
            rk::PlayerPrefs::DeleteKey(PrefKeys::CURRENT_LEVEL);
    };

    // A replay steps the frames its recording was made with.
    const double frameSeconds = replayed != nullptr ? replayed->FrameSeconds
                                : bot               ? bot->Options().FrameSeconds
                                                    : 1.0 / 60.0;
    if (recording) {
        Recording header;
        header.Build = BuildFingerprint(options.ContentDir);
        header.Seed = options.Seed;
        header.StartLevel = rk::PlayerPrefs::GetInt(PrefKeys::CURRENT_LEVEL, PrefKeys::CURRENT_LEVEL_DEFAULT);
        header.Policy = bot ? AutoplayPolicyName(bot->Options().Policy) : "player";
        header.Driver = bot ? "bot" : "player";
        header.FrameSeconds = frameSeconds;
        header.Sdk = !options.SdkClassPath.empty();
        header.Prefs = StoredPrefs();
        if (!writer.Open(options.Record, header)) return 2;
    }
    rk::Engine engine(rk::EngineOptions{
        .FixedFrameSeconds = frameSeconds, .Seed = options.Seed, .Headless = options.Headless});
    SdkTape* tape = nullptr;
    if (!SetUpSdk(options, recording ? &writer : nullptr, replayed, tape)) return 1;
    // F5 in a window reads the content again; a replay of it does the same.
    headlessFeed.DelReload = [&engine] {
        if (engine.ActiveScene() == nullptr) return;
        const std::string scene = engine.ActiveScene()->name();
        rk::Resources::ClearCache();
        engine.LoadSceneImmediate(scene);
    };

    const auto& scenes = rk::SceneManager::BuildScenes();
    if (scenes.empty()) {
        rk::Log::Errorf("no scenes: {}/Scenes/Build.json lists none", options.ContentDir);
        return 1;
    }
    if (!engine.LoadSceneImmediate(scenes.front())) return 1;

    // A run with a report ends alike in a window and headless: its last line, the summary, the recording's
    // end, a replay's verdict, the exit status.
    auto finishRun = [&](std::chrono::steady_clock::time_point pStart) {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - pStart).count();
        restoreLevel();
        if (replayed == nullptr) rk::PlayerPrefs::Save();
        const int errors = static_cast<int>(rk::Log::ErrorCount());
        int code = bot ? bot->Finish(wall, errors)
                       : report->Finish(wall, errors, options.Seed,
                                        replayed != nullptr ? replayed->Policy : "player");
        // A person's run ends well whatever it logged: only the bot's runs are judged by their log.
        if (!bot && replayed == nullptr) code = 0;
        writer.End();
        if (replay) {
            const int verdict = replay->Check(report->Lines(), tape);
            if (verdict != 0) code = verdict;
        }
        if (failedScene || GameLogic::BootFailed()) code = 1;
        return code;
    };

#ifdef RK_HAS_GL
    if (window != nullptr) {
        const auto start = std::chrono::steady_clock::now();
        if (!report) {
            const int code = window->Run(engine);
            restoreLevel();
            rk::PlayerPrefs::Save();
            return code;
        }
        InputFeed& feed = window->input().feed();
        feed.SetRecorder(&writer);
        feed.DelReload = headlessFeed.DelReload;
        InputScript script;
        if (!inputScript.empty()) {
            std::string error;
            if (!script.Load(inputScript, error)) {
                std::fprintf(stderr, "--input-script: %s\n", error.c_str());
                return 2;
            }
        }
        int64_t loopFrames = 0;
        WindowDriver driver;
        if (bot) {
            bot->DelPointer = [&window](char pKind, int pPointer, glm::vec2 pShare) {
                window->PushPointer(pKind, pPointer, pShare);
            };
            driver.DelBeforeFrame = [&bot] { bot->BeforeFrame(); };
            driver.DelAfterFrame = [&bot, &writer] {
                bot->AfterFrame();
                writer.AfterFrame();
            };
        } else if (replay) {
            // The recording gives every input and frame length; the window only shows them.
            driver.OwnsInput = true;
            driver.FixedFrames = replayed->Driver == "bot";
            driver.DelBeforeFrame = [&] {
                report->BeforeFrame();
                replay->BeforeFrame(feed);
                if (tape != nullptr) tape->BeforeFrame();
            };
            driver.DelFrameSeconds = [&replay] { return replay->FrameSeconds(); };
            driver.DelAfterFrame = [&report] { report->AfterFrame(); };
        } else {
            // A person plays: frames as the window takes them, the report watching.
            driver.FixedFrames = false;
            driver.DelBeforeFrame = [&] {
                script.Push(loopFrames++, window->WindowId());
                report->BeforeFrame();
            };
            driver.DelAfterFrame = [&] {
                report->AfterFrame();
                writer.AfterFrame();
            };
        }
        driver.DelFinished = [&] {
            return (bot && bot->Finished()) || (replay && replay->Finished()) || failedScene.has_value() ||
                   GameLogic::BootFailed();
        };
        driver.DelRunEnded = [&writer] { writer.MarkEnd(); };
        const int windowCode = window->Run(engine, &driver);
        if (bot) bot->DelPointer = nullptr;
        const int code = finishRun(start);
        // The run's own status first; then the window's (a screenshot that could not be written).
        return code != 0 ? code : windowCode;
    }
#endif

    if (replay) {
        const auto start = std::chrono::steady_clock::now();
        while (!replay->Finished() && !failedScene && !rk::Application::IsQuitRequested()) {
            report->BeforeFrame();
            replay->BeforeFrame(headlessFeed);
            if (tape != nullptr) tape->BeforeFrame();
            engine.StepFrame(replay->FrameSeconds());
            report->AfterFrame();
            if (GameLogic::BootFailed()) break;
        }
        return finishRun(start);
    }

    if (bot) {
        const int64_t limit = options.Frames.value_or(AutoplayFrameCap(*bot));
        const bool sdk = !options.SdkClassPath.empty();
        const auto start = std::chrono::steady_clock::now();
        const auto frameLength = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(engine.Options().FixedFrameSeconds));
        auto deadline = start;
        for (int64_t i = 0;
             i < limit && !bot->Finished() && !failedScene && !rk::Application::IsQuitRequested(); ++i) {
            headlessFeed.Screen(rk::Device::ScreenSize());
            bot->BeforeFrame();
            engine.StepFrame();
            bot->AfterFrame();
            writer.AfterFrame();
            if (GameLogic::BootFailed()) break;
            // Frames where an SDK's answer may be due run at its pace, the rest as fast as they can.
            if (sdk && bot->WantsRealTime()) {
                deadline += frameLength;
                std::this_thread::sleep_until(deadline);
            } else {
                deadline = std::chrono::steady_clock::now();
            }
        }
        return finishRun(start);
    }
    int64_t frames = 0;
    if (options.Frames)
        frames = *options.Frames;
    else
        frames = static_cast<int64_t>(std::llround(options.Seconds.value_or(DEFAULT_HEADLESS_SECONDS) /
                                                   engine.Options().FixedFrameSeconds));

    // A Java SDK answers on its own clock (init, ad closes, rewards), so a run that talks to one keeps
    // frames in step with real time; without one a headless run goes as fast as the CPU allows.
    const bool paced = !options.SdkClassPath.empty();
    const auto start = std::chrono::steady_clock::now();
    const std::chrono::duration<double> frameLength(engine.Options().FixedFrameSeconds);
    for (int64_t i = 0; i < frames && !failedScene && !rk::Application::IsQuitRequested(); ++i) {
        engine.StepFrame();
        if (GameLogic::BootFailed()) break;
        if (paced)
            std::this_thread::sleep_until(start +
                                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                              frameLength * static_cast<double>(i + 1)));
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

    restoreLevel();
    rk::PlayerPrefs::Save();
    const rk::Scene* scene = engine.ActiveScene();
    std::printf("roomkick: headless, scene '%s', %lld frames, %.2f s game time, %d objects, %.3f s wall\n",
                scene->name().c_str(), static_cast<long long>(rk::Time::frameCount()), rk::Time::time(),
                CountObjects(scene) + CountObjects(engine.PersistentScene()), wall);
    // What the GL backend would have drawn in the last frame: the list a window would have had.
    rk::RenderSystem* render = engine.FindSystem<rk::RenderSystem>();
    if (render != nullptr) render->Build();
    std::printf("roomkick: last frame %d draw calls from %zu cameras\n",
                render != nullptr ? render->renderList().drawCallCount() : 0,
                render != nullptr ? render->renderList().views().size() : size_t{0});
    if (failedScene) {
        rk::Log::Errorf("roomkick: the scene '{}' could not be loaded; the run stops with an error",
                        *failedScene);
        return 1;
    }
    if (GameLogic::BootFailed()) {
        std::fprintf(stderr, "roomkick: the level could not be built (see the error lines above)\n");
        return 1;
    }
    return 0;
}
