#pragma once

// The game as a player meets it: the start-up scene, then "Game" with its UI root from content, driven
// by pointer events at the controls' places on the headless 1080 x 1920 screen. The SDK is the recording
// native layer with advertising on; its answers (reward granted, refused, failed; interstitial closed)
// are given through the SDK's own callback objects, as the phone's SDK would.
//
// Level play stands in where it must: when the level bootstrap has not placed a player, a bare player
// is placed; when a level-play step (the first move, the win, the death) does not open its screen, the
// fixture makes the same calls into the screens that level play makes.

#include "sdkbridge/RecordingNativeInterface.h"

#include "app/Registration.h"
#include "foundation/GameConfig.h"
#include "foundation/LanguageConfig.h"
#include "levelplay/PlayerController.h"
#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/device/Device.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "progression/GameManager.h"
#include "screens/PanelGame.h"
#include "screens/PanelLose.h"
#include "screens/PanelMain.h"
#include "screens/PanelWin.h"
#include "screens/UIManager.h"
#include "sdkbridge/AndroidInterADZRBAdCallback.h"
#include "sdkbridge/AndroidRewardADZRBAdCallback.h"
#include "sdkbridge/ZRBNativeInterface.h"
#include "sdkbridge/ZRBSDKCallback.h"
#include "sdkbridge/ZRBSDKManager.h"
#include "support/TapPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace screenstest {

/// The recording layer with an SDK that reports its start at once.
class InstantNative : public test::RecordingNativeInterface {
public:
    void Init(Zorbel::ZRBAction pCallback) override {
        Calls.push_back("Init");
        if (pCallback) pCallback();
    }
    int CountPrefix(const std::string& pPrefix) const {
        return static_cast<int>(std::count_if(
            Calls.begin(), Calls.end(), [&](const std::string& c) { return c.rfind(pPrefix, 0) == 0; }));
    }
    int CountWith(const std::string& pPrefix, const std::string& pPart) const {
        return static_cast<int>(std::count_if(Calls.begin(), Calls.end(), [&](const std::string& c) {
            return c.rfind(pPrefix, 0) == 0 && c.find(pPart) != std::string::npos;
        }));
    }
};

class ScreensFixture : public ::testing::Test {
protected:
    void SetUp() override { StartProcess(); }
    void TearDown() override {
        StopProcess();
        GameConfig::Reset();
    }

    /// A fresh engine on the in-memory store, or on the store file pStore (a restart keeps it).
    /// pBeforeStart runs on the new engine before the start-up scene (to set stored progress up).
    void StartProcess(const std::optional<std::filesystem::path>& pStore = std::nullopt,
                      const std::function<void()>& pBeforeStart = nullptr) {
        rk::Device::ResetForTests();
        rk::Resources::SetContentRoot(std::filesystem::path(RK_SOURCE_DIR) / "content");
        rk::InstallContentLoaders();
        RegisterAllTypes();
        if (pStore)
            rk::PlayerPrefs::Open(pStore->string());
        else
            rk::PlayerPrefs::Use(nullptr);
        rk::MainThreadQueue::Instance().Clear();
        Zorbel::ZRBSDKCallback::ClearAll();
        auto native = std::make_unique<InstantNative>();
        mNative = native.get();
        Zorbel::ZRBNativeInterface::SetInstance(std::move(native));
        mEngine = std::make_unique<rk::Engine>();
        if (pBeforeStart) pBeforeStart();
        ASSERT_TRUE(mEngine->LoadSceneImmediate(rk::SceneManager::BuildScenes().front()));
        mEngine->StepFrame();
        ASSERT_EQ(SceneName(), "Game");
        EnterLevel();
    }
    void StopProcess() {
        mEngine.reset();
        Zorbel::ZRBNativeInterface::SetInstance(nullptr);
        Zorbel::ZRBSDKCallback::ClearAll();
        rk::MainThreadQueue::Instance().Clear();
        rk::PlayerPrefs::Close();
        rk::Resources::ClearCache();
        LanguageConfig::Reset();
        mNative = nullptr;
    }

    std::string SceneName() const { return rk::SceneManager::GetActiveScene()->name(); }
    GameManager& Game() { return *GameManager::Instance(); }
    UIManager& Ui() { return *UIManager::Instance(); }

    /// After a load of "Game": the player and the open main screen the bootstrap provides.
    void EnterLevel() {
        mEngine->StepFrame();
        if (Game().CurPlayer == nullptr) {
            rk::GameObject* go = rk::GameObject::Create("Player");
            PlayerController* player = go->AddComponent<PlayerController>();
            Game().CurPlayer = player;
            player->InitPlayer();
        }
        if (!Ui().GetUI<PanelMain>()->IsOpened()) Ui().OpenUI<PanelMain>();
        mLevelUi = &Ui();
        mEngine->StepFrame();
    }
    /// Runs frames until the scene has been loaded again, then enters the new level.
    void AwaitReload() {
        for (int i = 0; i < 10 && (mLevelUi != nullptr || SceneName() != "Game"); ++i)
            mEngine->StepFrame();
        ASSERT_EQ(mLevelUi, nullptr) << "the scene did not reload";
        ASSERT_EQ(SceneName(), "Game");
        EnterLevel();
    }

    /// The first deflection of the joystick: a drag on its area.
    void StartPlaying() {
        rk::UIInput::PointerDown(1, {540.f, 400.f});
        mEngine->StepFrame();
        rk::UIInput::PointerMove(1, {700.f, 400.f});
        mEngine->StepFrame();
        rk::UIInput::PointerUp(1, {700.f, 400.f});
        mEngine->StepFrame();
        if (Ui().GetUI<PanelMain>()->IsOpened()) {
            Ui().CloseUI<PanelMain>();
            Ui().OpenUI<PanelGame>()->StartGame();
        }
        mEngine->StepFrame();
    }
    /// The last room cleared: the counter advances and the win screen opens.
    void WinLevel() {
        Game().AddLevel();
        Ui().OpenUI<PanelWin>();
        mEngine->StepFrame();
    }
    void Die() {
        Game().CurPlayer->Die();
        if (!Ui().GetUI<PanelLose>()->IsOpened()) Ui().OpenUI<PanelLose>();
        mEngine->StepFrame();
    }

    /// The object at pPath under the UI root ("SafeArea/PanelWin/BtnNext"), or null.
    rk::GameObject* UiObject(const std::string& pPath) const {
        for (rk::GameObject* root : mEngine->ActiveScene()->GetRootGameObjects())
            if (root->name() == "UIRoot") {
                rk::Transform* t = root->transform()->Find(pPath);
                return t != nullptr ? t->gameObject() : nullptr;
            }
        return nullptr;
    }
    bool Visible(const std::string& pPath) const {
        const rk::GameObject* go = UiObject(pPath);
        return go != nullptr && go->activeInHierarchy();
    }
    template <class T>
    T* UiComponent(const std::string& pPath) const {
        rk::GameObject* go = UiObject(pPath);
        return go != nullptr ? go->GetComponent<T>() : nullptr;
    }

    /// The screen point at the middle of a control, after checking that a pointer there reaches it
    /// (it is shown and nothing covers it).
    std::optional<glm::vec2> PointOf(const std::string& pPath) {
        std::string whyNot;
        std::optional<glm::vec2> at = rk::test::TapPoint(UiObject(pPath), &whyNot);
        if (!at) ADD_FAILURE() << pPath << ": " << whyNot;
        return at;
    }
    /// A tap on a control, pCount times within one frame.
    void Tap(const std::string& pPath, int pCount = 1) {
        const std::optional<glm::vec2> at = PointOf(pPath);
        if (!at) return;
        for (int i = 0; i < pCount; ++i)
            rk::UIInput::Click(*at);
        mEngine->StepFrame();
    }
    void Wait(double pSeconds) { mEngine->StepSeconds(pSeconds); }

    // The SDK's answers, delivered on the main thread at the next frame.
    void RewardAnswer(bool pGranted) {
        Zorbel::AndroidRewardADZRBAdCallback sdk;
        sdk.onReward("", 0, pGranted);
        mEngine->StepFrame();
    }
    void RewardShowFails() {
        Zorbel::AndroidRewardADZRBAdCallback sdk;
        sdk.onShowFail(-1, "no fill");
        mEngine->StepFrame();
    }
    void InterstitialClosed() {
        Zorbel::AndroidInterADZRBAdCallback sdk;
        sdk.onClosed();
        mEngine->StepFrame();
    }

    std::unique_ptr<rk::Engine> mEngine;
    InstantNative* mNative = nullptr;
    // The loaded level's UI root: it reads empty once the scene has been loaded again.
    rk::Ref<UIManager> mLevelUi;
};

} // namespace screenstest
