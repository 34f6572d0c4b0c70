#pragma once

#include "platform/core/Log.h"
#include "progression/StaticOtherConfig.h"
#include "sdkconfig/StaticStringsKey.h"
#include "sdkconfig/ZRBFileTools.h"
#include "sdkconfig/ZRBLoadPropertiesConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace test {

/// A fresh application data folder in the temp directory, empty identifier fields, the log switch on and
/// a log capture.
class ConfigFixture : public ::testing::Test {
protected:
    void SetUp() override {
        mDataDir = std::filesystem::temp_directory_path() /
                   ("rk-sdkconfig-" + std::to_string(::getpid()) + "-" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(mDataDir);
        std::filesystem::create_directories(mDataDir);
        Zorbel::ZRBLoadPropertiesConfig::SetApplicationDataPath(mDataDir.string());
        Zorbel::StaticStringsKey::ClearAll();
        StaticOtherConfig::IsDebugLog = true;
        mLog = std::make_unique<rk::LogCapture>();
    }

    void TearDown() override {
        mLog.reset();
        Zorbel::ZRBLoadPropertiesConfig::SetApplicationDataPath("");
        Zorbel::ZRBFileTools::SetWebRequest(nullptr);
        Zorbel::StaticStringsKey::ClearAll();
        std::filesystem::remove_all(mDataDir);
    }

    /// Writes pText (bytes as given) to pRelative below the data folder.
    void WriteFile(const std::string& pRelative, const std::string& pText) {
        const auto path = mDataDir / pRelative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << pText;
    }

    std::vector<std::string> InfoLines() const { return mLog->Texts(rk::LogLevel::Info); }
    std::vector<std::string> ErrorLines() const { return mLog->Texts(rk::LogLevel::Error); }

    std::filesystem::path mDataDir;
    std::unique_ptr<rk::LogCapture> mLog;
};

} // namespace test
