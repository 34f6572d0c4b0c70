/*
 * Checks the static device facts, the choice of language, the build identifier and the opening of
 * URLs. Device keeps its settings in process-wide state, so the fixture resets it around each
 * test, and a guard object puts the locale variables back after the test that changes them. The
 * URL tests install a small shell script as the opener and read back the arguments it wrote to a
 * scratch directory. That script runs detached, so its result has to be waited for.
 */
#include "platform/device/Device.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

using rk::Device;
using rk::SystemLanguage;

/// Sets or clears the locale variables for one test and restores them afterwards.
class LocaleEnv {
public:
    LocaleEnv() {
        for (int i = 0; i < 3; ++i)
            if (const char* v = std::getenv(NAMES[i])) mSaved[i] = v;
    }
    ~LocaleEnv() {
        for (int i = 0; i < 3; ++i)
            Set(NAMES[i], mSaved[i] ? mSaved[i]->c_str() : nullptr);
    }
    // A null value removes the variable, which differs from setting it to an empty string; the
    // final 1 lets setenv replace an existing value.
    static void Set(const char* pName, const char* pValue) {
        if (pValue == nullptr)
            unsetenv(pName);
        else
            setenv(pName, pValue, 1);
    }
    static constexpr const char* NAMES[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};

private:
    // Indexed like NAMES. An empty optional means the variable was unset, so the destructor unsets
    // it again instead of leaving it empty.
    std::optional<std::string> mSaved[3];
};

class DeviceTest : public ::testing::Test {
protected:
    // Runs before a derived fixture's constructor, so an opener installed there survives the
    // reset.
    DeviceTest() { Device::ResetForTests(); }
    ~DeviceTest() override { Device::ResetForTests(); }
};

TEST_F(DeviceTest, LocaleNamesMapToLanguages) {
    // Script outranks region: zh-Hant-CN is Traditional despite CN. Without a script the region
    // decides, and bare zh stays plain Chinese. Encoding and modifier suffixes such as .UTF-8 and
    // @euro do not change the result.
    const std::pair<const char*, SystemLanguage> cases[] = {
        {"zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {"zh_HK", SystemLanguage::ChineseTraditional},
        {"zh-Hant-CN", SystemLanguage::ChineseTraditional},
        {"zh_CN.GB18030", SystemLanguage::ChineseSimplified},
        {"zh_SG", SystemLanguage::ChineseSimplified},
        {"zh", SystemLanguage::Chinese},
        {"ja_JP.UTF-8", SystemLanguage::Japanese},
        {"en_GB.UTF-8", SystemLanguage::English},
        {"fr_FR", SystemLanguage::French},
        {"de_DE@euro", SystemLanguage::German},
        {"C", SystemLanguage::English},
        {"POSIX", SystemLanguage::English},
        {"C.UTF-8", SystemLanguage::English},
        {"", SystemLanguage::Unknown},
        {"tlh_XX", SystemLanguage::Unknown},
    };
    for (const auto& [name, language] : cases)
        EXPECT_EQ(Device::ParseLocale(name), language) << name;
}

TEST_F(DeviceTest, TheLanguageComesFromTheFirstSetLocaleVariableUnlessOverridden) {
    LocaleEnv env;
    struct Case {
        const char* All;
        const char* Messages;
        const char* Lang;
        SystemLanguage Expected;
    };
    // LC_ALL wins over LC_MESSAGES, which wins over LANG. With all three unset the result is
    // English, although parsing an empty name gives Unknown.
    const Case cases[] = {
        {nullptr, nullptr, "zh_TW.UTF-8", SystemLanguage::ChineseTraditional},
        {nullptr, "ja_JP", "zh_TW.UTF-8", SystemLanguage::Japanese},
        {"fr_FR", "ja_JP", "zh_TW", SystemLanguage::French},
        // An empty variable does not count.
        {"", nullptr, "ja_JP", SystemLanguage::Japanese},
        {nullptr, nullptr, nullptr, SystemLanguage::English},
    };
    for (const Case& c : cases) {
        // All three are written for each row, since a null must clear what the previous row left.
        LocaleEnv::Set("LC_ALL", c.All);
        LocaleEnv::Set("LC_MESSAGES", c.Messages);
        LocaleEnv::Set("LANG", c.Lang);
        EXPECT_EQ(Device::Language(), c.Expected) << (c.Lang ? c.Lang : "-");
    }
    // The last row left everything unset, so French can now only come from LANG; this tells the
    // override apart from the environment.
    LocaleEnv::Set("LANG", "fr_FR");
    EXPECT_TRUE(Device::SetLanguageOverride(std::string_view("zh_TW")));
    EXPECT_EQ(Device::Language(), SystemLanguage::ChineseTraditional);
    // An unknown name leaves the override as it was.
    rk::LogCapture log;
    EXPECT_FALSE(Device::SetLanguageOverride(std::string_view("klingon")));
    EXPECT_EQ(Device::Language(), SystemLanguage::ChineseTraditional);
    EXPECT_TRUE(log.Contains("klingon"));
    // An empty optional drops the override, and the language follows LANG again.
    Device::SetLanguageOverride(std::optional<SystemLanguage>{});
    EXPECT_EQ(Device::Language(), SystemLanguage::French);
}

TEST_F(DeviceTest, DeviceFactsHaveDesktopDefaultsAndCanBeSet) {
    EXPECT_EQ(Device::ScreenSize(), glm::ivec2(1080, 1920));
    Device::SetScreenSize({1125, 2436});
    EXPECT_EQ(Device::ScreenSize(), glm::ivec2(1125, 2436));
    rk::LogCapture log;
    // A size with a zero side is rejected whole: the height of 100 is not taken either.
    Device::SetScreenSize({0, 100});
    EXPECT_EQ(Device::ScreenSize(), glm::ivec2(1125, 2436));
    // rfind with start position 0 can only match at the beginning, which makes it a prefix test.
    EXPECT_EQ(Device::Model().rfind("Desktop", 0), 0u) << Device::Model();
    Device::SetModel("iPhone10,3");
    EXPECT_EQ(Device::Model(), "iPhone10,3");
    EXPECT_EQ(Device::TargetFrameRate(), -1);
    Device::SetTargetFrameRate(60);
    EXPECT_EQ(Device::TargetFrameRate(), 60);
    // Zero returns the rate to -1, the same value as the default.
    Device::SetTargetFrameRate(0);
    EXPECT_EQ(Device::TargetFrameRate(), -1);
    EXPECT_TRUE(Device::MultiTouchEnabled());
    Device::SetMultiTouchEnabled(false);
    EXPECT_FALSE(Device::MultiTouchEnabled());
    EXPECT_EQ(Device::Platform(), rk::RuntimePlatform::LinuxPlayer);
    EXPECT_STREQ(Device::PlatformName(), "LinuxPlayer");
}

TEST_F(DeviceTest, TheBuildIdentifierIsTheVersionWithTheCommitWhenKnown) {
    const std::string& id = Device::BuildId();
    const std::string& version = Device::Version();
    ASSERT_FALSE(version.empty());
    ASSERT_EQ(id.rfind(version, 0), 0u) << id;
    // The commit part is optional. For a version "1.2.0", the plus sign sits at index 5 and the 12
    // lowercase hex digits start at index 6.
    if (id.size() > version.size()) {
        ASSERT_EQ(id[version.size()], '+') << id;
        const std::string commit = id.substr(version.size() + 1);
        EXPECT_EQ(commit.size(), 12u) << id;
        EXPECT_EQ(commit.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
    }
}

class OpenUrlTest : public DeviceTest {
protected:
    OpenUrlTest() {
        mDir = mTemp.Path();
        mScript = mDir / "opener";
        mOutput = mDir / "args";
        // Records its argument count and each argument on its own line, then publishes atomically.
        std::ofstream(mScript)
            << "#!/bin/sh\n{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
            << mOutput.string() << ".tmp'\nmv '" << mOutput.string() << ".tmp' '" << mOutput.string()
            << "'\n";
        // The temporary stream closed the script at the end of its statement, so it is complete
        // here; it still needs the execute bit to be started as a program.
        std::filesystem::permissions(mScript, std::filesystem::perms::owner_all);
        Device::SetUrlOpener(mScript.string());
    }

    /// What the opener wrote; the opener runs detached, so this waits for its file (bounded).
    std::string WaitForOutput() {
        // Waits about 10 seconds at most (1000 times 10 ms). The script renames its finished file
        // into place, so existence means complete content; after a timeout the result is an empty
        // string.
        for (int i = 0; i < 1000 && !std::filesystem::exists(mOutput); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::ifstream in(mOutput);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    rk::test::TempDir mTemp;
    std::filesystem::path mDir, mScript, mOutput;
};

TEST_F(OpenUrlTest, TheUrlReachesTheOpenerAsOneUntouchedArgument) {
    // Holds a space, quotes and characters a shell would split on or expand, so any shell between
    // Device and the opener would alter the text or the argument count.
    const std::string url = "https://example.org/a b?q='x';rm -rf $HOME&n=`id`|$(whoami)\"";
    ASSERT_TRUE(Device::OpenURL(url));
    EXPECT_EQ(WaitForOutput(), "1\n" + url + "\n");
}

TEST_F(OpenUrlTest, SuspiciousUrlsAndMissingOpenersAreRefused) {
    rk::LogCapture log;
    // Covers an empty string, a leading dash that a program could read as an option, and two
    // control characters, newline and DEL.
    for (const char* url : {"", "--help", "https://a\nb", "https://a\x7f"})
        EXPECT_FALSE(Device::OpenURL(url)) << url;
    Device::SetUrlOpener((mDir / "no-such-program").string());
    EXPECT_FALSE(Device::OpenURL("https://example.org"));
    EXPECT_TRUE(log.Contains("no-such-program"));
    // The script was still the opener during the loop, so its output file would show that a
    // refused URL had reached it.
    EXPECT_FALSE(std::filesystem::exists(mOutput));
}

} // namespace
