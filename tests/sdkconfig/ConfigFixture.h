#pragma once

#include "platform/core/Log.h"
#include "progression/StaticOtherConfig.h"
#include "sdkconfig/StaticStringsKey.h"
#include "sdkconfig/ZRBFileTools.h"
#include "sdkconfig/ZRBLoadPropertiesConfig.h"
#include "support/TempDir.h"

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
        mDataDir = mTemp.Path();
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
    }

    /// Writes pText (bytes as given) to pRelative below the data folder.
    void WriteFile(const std::string& pRelative, const std::string& pText) {
        const auto path = mDataDir / pRelative;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << pText;
    }

    std::vector<std::string> InfoLines() const { return mLog->Texts(rk::LogLevel::Info); }
    std::vector<std::string> ErrorLines() const { return mLog->Texts(rk::LogLevel::Error); }

    rk::test::TempDir mTemp;
    std::filesystem::path mDataDir;
    std::unique_ptr<rk::LogCapture> mLog;
};

} // namespace test
