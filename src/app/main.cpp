#include "app/AppOptions.h"
#include "app/Autoplay.h"
#include "app/Registration.h"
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

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#ifdef RK_HAS_GL
#include "app/WindowLoop.h"
#endif

namespace {

constexpr double DEFAULT_HEADLESS_SECONDS = 10.0;
// An autoplay level that neither ends nor softlocks still ends the run after this much game time.
constexpr double AUTOPLAY_LEVEL_CAP_SECONDS = 300.0;
// The SDK simulator's fault modes (java/com/roomkick/sdkdouble).
constexpr const char* SDK_FAULTS[] = {"no-entry",    "init-throws",    "init-silent", "inter-fail",
                                      "reward-fail", "reward-refused", "twice",       "late"};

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
bool SetUpSdk(const AppOptions& pOptions) {
#ifdef __ANDROID__
    // On a phone the SDK is always there, in the VM that loaded this library.
    Zorbel::ZRBNativeInterface::SetInstance(
        std::make_unique<Zorbel::ZRBNativeInterfaceAndroid>(pOptions.SdkPackage));
#else
    if (!pOptions.SdkClassPath.empty()) {
        // The simulator reads its fault mode from the environment of the VM it runs in.
        if (!pOptions.SdkFault.empty()) setenv("RK_SDKDOUBLE_FAULT", pOptions.SdkFault.c_str(), 1);
        rk::JavaVmOptions vm;
        vm.ClassPath.push_back(pOptions.SdkClassPath);
        if (!rk::JavaVm::Create(vm)) {
            rk::Log::Errorf("--sdk-classpath: no Java VM could be started for '{}'", pOptions.SdkClassPath);
            return false;
        }
        Zorbel::ZRBNativeInterface::SetInstance(
            std::make_unique<Zorbel::ZRBNativeInterfaceAndroid>(pOptions.SdkPackage));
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
std::unique_ptr<WindowLoop> OpenWindow(const AppOptions& pOptions, int64_t pBotFrames) {
    WindowLoopOptions window;
    if (!pOptions.Window.empty()) ParseWindowSize(pOptions.Window, window.Size.x, window.Size.y);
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
    app.add_option("--record", options.Record, "Write the bot's seed and per-frame input to this file");
    app.add_option("--replay", options.Replay, "Play a recording back and check its level lines")
        ->check(CLI::ExistingFile)
        ->excludes("--autoplay");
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

    std::optional<Autoplay> bot;
    if (options.Autoplay > 0 || !options.Replay.empty()) {
        AutoplayOptions botOptions;
        botOptions.Levels = options.Autoplay;
        botOptions.Seed = options.Seed;
        botOptions.StartLevel = options.Level;
        ParseAutoplayPolicy(options.Policy, botOptions.Policy);
        std::string menuError;
        ParseAutoplayMenu(options.Menu, botOptions.Menu, menuError);
        botOptions.RecordPath = options.Record;
        botOptions.ReplayPath = options.Replay;
        if (!options.Record.empty() || !options.Replay.empty())
            botOptions.BuildId = BuildFingerprint(options.ContentDir);
        bot.emplace(botOptions);
        if (!bot->Begin()) return 2;
        options.Seed = bot->Options().Seed;
        options.Level = bot->Options().StartLevel;
    } else if (!options.Record.empty()) {
        std::fprintf(stderr, "--record: only the autoplay bot's runs are recorded (add --autoplay N)\n");
        return 2;
    }

#ifdef RK_HAS_GL
    std::unique_ptr<WindowLoop> window;
    if (!options.Headless) window = OpenWindow(options, bot ? AutoplayFrameCap(*bot) : 0);
    options.Headless = window == nullptr;
    // Players hear the game; headless runs, windows nobody sees, tests and screenshots stay silent.
    if (window != nullptr && options.Screenshot.empty() && HasDisplay()) rk::AudioSystem::SetUseDevice(true);
#else
    if (!options.Headless && HasDisplay())
        rk::Log::Info("roomkick: this build has no GL backend; running headless");
    options.Headless = true;
#endif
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
    if (options.Level > 0) rk::PlayerPrefs::SetInt(PrefKeys::CURRENT_LEVEL, options.Level);
    // A run started at another level keeps the player's own progress unless it won a level there.
    auto restoreLevel = [&] {
        if (options.Level <= 0 || rk::PlayerPrefs::GetInt(PrefKeys::CURRENT_LEVEL,
                                                          PrefKeys::CURRENT_LEVEL_DEFAULT) != options.Level)
            return;
        if (hadLevel)
            rk::PlayerPrefs::SetInt(PrefKeys::CURRENT_LEVEL, storedLevel);
        else
            rk::PlayerPrefs::DeleteKey(PrefKeys::CURRENT_LEVEL);
    };

    // A replay steps the frames its recording was made with.
    rk::Engine engine(rk::EngineOptions{.FixedFrameSeconds = bot ? bot->Options().FrameSeconds : 1.0 / 60.0,
                                        .Seed = options.Seed,
                                        .Headless = options.Headless});
    if (!SetUpSdk(options)) return 1;

    const auto& scenes = rk::SceneManager::BuildScenes();
    if (scenes.empty()) {
        rk::Log::Errorf("no scenes: {}/Scenes/Build.json lists none", options.ContentDir);
        return 1;
    }
    if (!engine.LoadSceneImmediate(scenes.front())) return 1;

    // The bot's run ends alike in a window and headless: its last line, the summary, the exit status.
    auto finishBot = [&](std::chrono::steady_clock::time_point pStart) {
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - pStart).count();
        restoreLevel();
        rk::PlayerPrefs::Save();
        int code = bot->Finish(wall, static_cast<int>(rk::Log::ErrorCount()));
        if (failedScene || GameLogic::BootFailed()) code = 1;
        return code;
    };

#ifdef RK_HAS_GL
    if (window != nullptr) {
        const auto start = std::chrono::steady_clock::now();
        if (!bot) {
            const int code = window->Run(engine);
            restoreLevel();
            rk::PlayerPrefs::Save();
            return code;
        }
        bot->DelPointer = [&window](char pKind, int pPointer, glm::vec2 pShare) {
            window->PushPointer(pKind, pPointer, pShare);
        };
        WindowDriver driver;
        driver.DelBeforeFrame = [&bot] { bot->BeforeFrame(); };
        driver.DelAfterFrame = [&bot] { bot->AfterFrame(); };
        driver.DelFinished = [&bot, &failedScene] {
            return bot->Finished() || failedScene.has_value() || GameLogic::BootFailed();
        };
        const int windowCode = window->Run(engine, &driver);
        bot->DelPointer = nullptr;
        const int code = finishBot(start);
        // The run's own status first; then the window's (a screenshot that could not be written).
        return code != 0 ? code : windowCode;
    }
#endif

    if (bot) {
        const int64_t limit = options.Frames.value_or(AutoplayFrameCap(*bot));
        const bool sdk = !options.SdkClassPath.empty();
        const auto start = std::chrono::steady_clock::now();
        const auto frameLength = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(engine.Options().FixedFrameSeconds));
        auto deadline = start;
        for (int64_t i = 0;
             i < limit && !bot->Finished() && !failedScene && !rk::Application::IsQuitRequested(); ++i) {
            bot->BeforeFrame();
            engine.StepFrame();
            bot->AfterFrame();
            if (GameLogic::BootFailed()) break;
            // Frames where an SDK's answer may be due run at its pace, the rest as fast as they can.
            if (sdk && bot->WantsRealTime()) {
                deadline += frameLength;
                std::this_thread::sleep_until(deadline);
            } else {
                deadline = std::chrono::steady_clock::now();
            }
        }
        return finishBot(start);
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
