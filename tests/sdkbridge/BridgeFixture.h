#pragma once

#include "RecordingNativeInterface.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/prefs/PlayerPrefs.h"
#include "progression/StaticOtherConfig.h"
#include "progression/ZRBParams.h"
#include "sdkbridge/ZRBNativeInterface.h"
#include "sdkbridge/ZRBSDKCallback.h"
#include "sdkbridge/ZRBUtils.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace test {

/// A headless engine, a fresh in-memory preference store, an empty callback registry, the bridge's log
/// switch on, the game's tuning parameters handed over as start-up does, and the recording native
/// layer in place of the SDK.
class BridgeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        rk::PlayerPrefs::Use(nullptr);
        rk::MainThreadQueue::Instance().Clear();
        Zorbel::ZRBSDKCallback::ClearAll();
        StaticOtherConfig::IsDebugLog = true;
        Zorbel::ZRBBridgeConfig::OnlineParamDic = ZRBParams::OnlineParamDic();
        auto native = std::make_unique<RecordingNativeInterface>();
        mNative = native.get();
        Zorbel::ZRBNativeInterface::SetInstance(std::move(native));
        mEngine = std::make_unique<rk::Engine>();
        mLog = std::make_unique<rk::LogCapture>();
    }

    void TearDown() override {
        mLog.reset();
        mEngine.reset();
        Zorbel::ZRBNativeInterface::SetInstance(nullptr);
        Zorbel::ZRBSDKCallback::ClearAll();
        Zorbel::ZRBUtils::SetUrlOpener(nullptr);
        rk::MainThreadQueue::Instance().Clear();
        StaticOtherConfig::IsDebugLog = true;
        rk::PlayerPrefs::Use(nullptr);
    }

    /// Uses the build's own native layer (the default one on desktop) instead of the recording one.
    void UseDefaultNative() {
        Zorbel::ZRBNativeInterface::SetInstance(nullptr);
        mNative = nullptr;
    }

    /// Info and debug lines: the bridge's own lines and the engine-log lines, at info or debug level.
    std::vector<std::string> InfoLines() const {
        std::vector<std::string> out;
        for (const auto& line : mLog->Lines())
            if (line.Level == rk::LogLevel::Info || line.Level == rk::LogLevel::Debug)
                out.push_back(line.Text);
        return out;
    }
    std::vector<std::string> ErrorLines() const { return mLog->Texts(rk::LogLevel::Error); }

    RecordingNativeInterface* mNative = nullptr;
    std::unique_ptr<rk::Engine> mEngine;
    std::unique_ptr<rk::LogCapture> mLog;
};

} // namespace test
