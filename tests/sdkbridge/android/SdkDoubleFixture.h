#pragma once

#include "platform/core/Log.h"
#include "platform/core/MainThreadQueue.h"
#include "platform/java/JavaClass.h"
#include "progression/StaticOtherConfig.h"
#include "sdkbridge/ZRBSDKCallback.h"
#include "sdkbridge/android/ZRBNativeInterfaceAndroid.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace test {

/// The JNI native layer against the recording SDK double, with an empty registry, the bridge log on and
/// an empty main-thread queue.
class SdkDoubleFixture : public ::testing::Test {
protected:
    void SetUp() override {
        mDouble = rk::JavaClass::Find("com.roomkick.sdkdouble.SdkDouble").Value();
        ASSERT_TRUE(mDouble.CallStatic("reset"));
        ASSERT_TRUE(mDouble.CallStatic("setSimulate", false));
        rk::MainThreadQueue::Instance().Clear();
        Zorbel::ZRBSDKCallback::ClearAll();
        StaticOtherConfig::IsDebugLog = true;
        mNative = std::make_unique<Zorbel::ZRBNativeInterfaceAndroid>();
        ASSERT_TRUE(mNative->ConstructionError().empty()) << mNative->ConstructionError();
        mLog = std::make_unique<rk::LogCapture>();
    }

    void TearDown() override {
        AwaitFired();
        mLog.reset();
        rk::MainThreadQueue::Instance().Clear();
        Zorbel::ZRBSDKCallback::ClearAll();
    }

    /// The calls the double saw since the last take, one per entry.
    std::vector<std::string> TakeCalls() {
        std::vector<std::string> lines;
        std::istringstream text(mDouble.CallStatic<std::string>("takeCalls").Value());
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }
    /// Runs the script's lines ("method|arg|...") on the callback of slot, on a Java thread of the double.
    void Fire(const std::string& pSlot, const std::string& pScript) {
        auto fired = mDouble.CallStatic("fire", pSlot, pScript);
        ASSERT_TRUE(fired) << fired.Error();
    }
    void AwaitFired() { ASSERT_TRUE(mDouble.CallStatic("awaitFired")); }
    void FailNext(const std::string& pMethod) { ASSERT_TRUE(mDouble.CallStatic("failNext", pMethod, 1)); }
    size_t Drain() { return rk::MainThreadQueue::Instance().Drain(); }
    std::vector<std::string> Errors() const { return mLog->Texts(rk::LogLevel::Error); }

    rk::JavaClass mDouble;
    std::unique_ptr<Zorbel::ZRBNativeInterfaceAndroid> mNative;
    std::unique_ptr<rk::LogCapture> mLog;
};

} // namespace test
