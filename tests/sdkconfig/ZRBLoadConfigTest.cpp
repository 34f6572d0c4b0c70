/*
 * Checks how SDK identifiers travel from a properties file into the static fields of
 * StaticStringsKey. A channel picks the region folder, the file below the data folder is read into
 * key and value entries, known keys are stored in their fields, and a dump with masked secrets
 * goes to the info log. Other tests cover lookup by key, which paths are refused, the
 * packaged-file URL and the files in the source tree. Fields, data path and web request are shared
 * by the whole process: the fixture resets them, and the tests without the fixture restore what
 * they change.
 */
#include "ConfigFixture.h"

#include "platform/assets/Resources.h"
#include "sdkconfig/ConfigKeys.h"
#include "sdkconfig/ZRBLoadConfig.h"

#include <gtest/gtest.h>

using namespace Zorbel;

namespace {

class ZRBLoadConfigTest : public test::ConfigFixture {};

} // namespace

TEST_F(ZRBLoadConfigTest, KnownKeysFillTheirFieldsWhateverTheirCase) {
    // Field points at the static string itself, so the check reads what the parser stored.
    struct Case {
        const char* Key;
        std::string* Field;
    };
    // The mixed spellings show that case does not matter for storing. Two keys,
    // ad_templete_natvie_id and ad_render_native_id, lead to the same field.
    const Case cases[] = {
        {"app_name", &StaticStringsKey::AppName},
        {"PACKAGE_NAME", &StaticStringsKey::BundleId},
        {"um_app_key", &StaticStringsKey::UMENG_APPKEY},
        {"Channel", &StaticStringsKey::UMENG_CHANNELID},
        {"ga_key", &StaticStringsKey::GA_gameKey},
        {"ga_secretkey", &StaticStringsKey::GA_secretKey},
        {"tenjin_api_key", &StaticStringsKey::TENJIN_KEY},
        {"admob_id", &StaticStringsKey::Admob_AppID},
        {"ad_appid", &StaticStringsKey::ZORBEL_SDK_APPID},
        {"AD_APPKEY", &StaticStringsKey::ZORBEL_SDK_APPKEY},
        {"ad_interstital_id", &StaticStringsKey::ZORBEL_SDK_INTERID},
        {"ad_reward_id", &StaticStringsKey::ZORBEL_SDK_REWARDID},
        {"ad_splash_id", &StaticStringsKey::ZORBEL_SDK_SPLASHID},
        {"ad_templete_natvie_id", &StaticStringsKey::ZORBEL_SDK_NATIVEID},
        {"ad_render_native_id", &StaticStringsKey::ZORBEL_SDK_NATIVEID},
        {"ad_banner_id", &StaticStringsKey::ZORBEL_SDK_BANNERID},
        {"ad_native_banner_id", &StaticStringsKey::ZORBEL_SDK_NATIVEBANNERID},
        {"ad_native_splash_id", &StaticStringsKey::ZORBEL_SDK_NATIVESPLASHID},
        {"zrk_age", &StaticStringsKey::PlayerAge},
        {"zrk_theme", &StaticStringsKey::GameTheme},
        {"zrk_url_privacy", &StaticStringsKey::PrivacyURL},
        {"ZRK_URL_AGREEMENT", &StaticStringsKey::AgreementURL},
        {"zrk_url_moregame", &StaticStringsKey::MoreGameURL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Key);
        // Without this, a value from an earlier case could still be in a shared field.
        StaticStringsKey::ClearAll();
        // The value contains the key, so a field filled from another key would not match.
        const std::string value = std::string("value of ") + c.Key;
        ZRBLoadConfig::ParseConfigsInner({{c.Key, value}, {"unknown_key", "ignored"}});
        EXPECT_EQ(*c.Field, value);
    }
}

TEST_F(ZRBLoadConfigTest, TheDumpShowsKeysAsWrittenAndMasksSecrets) {
    ZRBLoadConfig::ParseConfigsInner({
        {"App_Name", "Room Kick"},
        {"UM_APP_KEY", "5f1a2b3c4d"},
        {"ga_key", "abcdef123"},
        {"ga_secretkey", "s3cr3tvalue"},
        {"tenjin_api_key", "TJKEY99"},
        {"ad_appkey", "kk"},
        {"ad_appid", "123"},
        {"unknown", "never shown"},
        {"channel", ""},
    });
    // Entries appear in the order given and with their own spelling. A key without a field, here
    // "unknown", is left out, and an empty value leaves the line ending after the separator.
    EXPECT_EQ(InfoLines(), (std::vector<std::string>{
                               "----------- config content begin-----------",
                               "App_Name   -   Room Kick",
                               "UM_APP_KEY   -   5f***",
                               "ga_key   -   ab***",
                               "ga_secretkey   -   s3***",
                               "tenjin_api_key   -   TJ***",
                               "ad_appkey   -   ***",
                               "ad_appid   -   123",
                               "channel   -   ",
                               "----------- config content end -----------",
                           }));
    EXPECT_EQ(StaticStringsKey::UMENG_APPKEY, "5f1a2b3c4d") << "only the dump is masked";
    // Looks for the full secrets in the captured texts, which would also catch a line written
    // outside the dump.
    for (const std::string& line : mLog->Texts())
        for (const char* secret : {"5f1a2b3c4d", "abcdef123", "s3cr3tvalue", "TJKEY99"})
            EXPECT_EQ(line.find(secret), std::string::npos) << line;
}

TEST_F(ZRBLoadConfigTest, MaskedValues) {
    struct Case {
        const char* LowerKey;
        const char* Value;
        const char* Shown;
    };
    // The rule turns on length: an empty value stays empty, one to four characters become "***",
    // and from five on the first two are kept, so "abcde" shows as "ab***". The key decides
    // whether to mask at all: the same PLACEHOLDER is cut under ad_appkey and whole under
    // ad_appid.
    const Case cases[] = {{"um_app_key", "", ""},
                          {"um_app_key", "a", "***"},
                          {"ga_key", "abcd", "***"},
                          {"ga_key", "abcde", "ab***"},
                          {"ad_appkey", "PLACEHOLDER", "PL***"},
                          {"ad_appid", "PLACEHOLDER", "PLACEHOLDER"},
                          {"app_name", "x", "x"}};
    for (const Case& c : cases)
        EXPECT_EQ(ZRBLoadConfig::DumpValue(c.LowerKey, c.Value), c.Shown) << c.Value;
}

// Entries are stored in order and each write replaces the one before, so neither of the two keys
// has priority. The second parse swaps the order to show this.
TEST_F(ZRBLoadConfigTest, TheLaterOfTwoNativeIdKeysWins) {
    ZRBLoadConfig::ParseConfigsInner({{"ad_templete_natvie_id", "first"}, {"ad_render_native_id", "second"}});
    EXPECT_EQ(StaticStringsKey::ZORBEL_SDK_NATIVEID, "second");
    ZRBLoadConfig::ParseConfigsInner({{"ad_render_native_id", "second"}, {"ad_templete_natvie_id", "first"}});
    EXPECT_EQ(StaticStringsKey::ZORBEL_SDK_NATIVEID, "first");
}

TEST_F(ZRBLoadConfigTest, TheRegionFolderFollowsTheChannel) {
    // The two files differ in their value, so the stored id tells which one was read.
    WriteFile("Configs/GB/zrb_config.properties", "ad_appid = gb\n");
    WriteFile("Configs/CN/zrb_config.properties", "ad_appid = cn\n");
    struct Case {
        AppChannel Channel;
        const char* Region;
    };
    // The channel's name does not decide the region: AppStore_GB reads the CN folder, and of the
    // channels listed here GooglePlay alone reads GB.
    const Case cases[] = {{AppChannel::GooglePlay, "GB"},
                          {AppChannel::GW002, "CN"},
                          {AppChannel::AppStore_GB, "CN"},
                          {AppChannel::None, "CN"},
                          {AppChannel::AndroidRoot, "CN"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.Channel));
        // Needed for the index below: the first info line must be the path line of this load.
        mLog->Clear();
        const auto entries = ZRBLoadConfig::ParseAndroidConfig(c.Channel);
        const std::string relative = std::string("Configs/") + c.Region + "/zrb_config.properties";
        ASSERT_FALSE(InfoLines().empty());
        EXPECT_EQ(InfoLines()[0], "GetAllFromProperties path : " + mDataDir.string() + "/" + relative +
                                      " , _configPath : " + relative);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(StaticStringsKey::ZORBEL_SDK_APPID, c.Channel == AppChannel::GooglePlay ? "gb" : "cn");
    }
    // The default load is the CN region.
    StaticStringsKey::ClearAll();
    // The last case also left "cn" in the field, so the fields have to be empty before this load
    // for the check to mean anything.
    ZRBLoadConfig::LoadSDKConfig();
    EXPECT_EQ(StaticStringsKey::ZORBEL_SDK_APPID, "cn");
}

// Loading does not clear the fields first. When the file is missing there are no entries, nothing
// is overwritten, and values from an earlier load remain.
TEST_F(ZRBLoadConfigTest, AMissingFileKeepsWhatWasStored) {
    StaticStringsKey::AppName = "earlier";
    const auto entries = ZRBLoadConfig::ParseAndroidConfig(AppChannel::GooglePlay);
    EXPECT_TRUE(entries.empty());
    const std::string full = mDataDir.string() + "/Configs/GB/zrb_config.properties";
    // A missing file is reported at info level, and the dump still runs with nothing between its
    // two marks.
    EXPECT_EQ(InfoLines(),
              (std::vector<std::string>{
                  "GetAllFromProperties path : " + full + " , _configPath : Configs/GB/zrb_config.properties",
                  "Config is null, path : " + full,
                  "----------- config content begin-----------",
                  "----------- config content end -----------",
              }));
    EXPECT_EQ(StaticStringsKey::AppName, "earlier");
}

TEST_F(ZRBLoadConfigTest, GetConfigByKeyRereadsTheFileAndMatchesExactly) {
    // The last line is a bare key without "=", which is stored with an empty value.
    WriteFile("Configs/CN/zrb_config.properties", "ad_appid = 123\ncustom_key = hello\nchannel\n");
    EXPECT_EQ(ZRBLoadConfig::GetConfigByKey("ad_appid", AppChannel::GW002), "123");
    // The lookup compares the key as written in the file, unlike the filling of the fields, which
    // ignores case.
    EXPECT_EQ(ZRBLoadConfig::GetConfigByKey("AD_APPID", AppChannel::GW002), "");
    EXPECT_EQ(ZRBLoadConfig::GetConfigByKey("custom_key", AppChannel::GW002), "hello")
        << "unknown keys stay visible";
    // A bare key answers "", the same as a key that is absent, so a caller cannot tell the two
    // apart.
    EXPECT_EQ(ZRBLoadConfig::GetConfigByKey("channel", AppChannel::GW002), "");
    // Replaces the whole file, so custom_key and channel are gone as well.
    WriteFile("Configs/CN/zrb_config.properties", "ad_appid = 456\n");
    EXPECT_EQ(ZRBLoadConfig::GetConfigByKey("ad_appid", AppChannel::GW002), "456") << "nothing is cached";
    // The lookup has a side effect: it runs the full parse, which also refills the static fields.
    EXPECT_EQ(StaticStringsKey::ZORBEL_SDK_APPID, "456");
}

TEST_F(ZRBLoadConfigTest, PathsNeverLeaveTheConfigsFolder) {
    // This file exists inside the data folder but outside Configs, so an empty result for it comes
    // from the refusal and not from a missing file.
    WriteFile("secret.properties", "ad_appkey = stolen\n");
    WriteFile("Configs/ok.properties", "ad_appid = fine\n");
    struct Case {
        std::string Path;
        bool Reads;
    };
    // The forms with "//" and "/./" would lead the file system to the existing ok.properties.
    // Their refusal shows that the spelling of the path is judged, not where it ends up.
    // Backslashes are refused too.
    const Case cases[] = {
        {"Configs/ok.properties", true},
        {"../secret.properties", false},
        {"Configs/../secret.properties", false},
        {"Configs/GB/../../secret.properties", false},
        {"secret.properties", false},
        {"/etc/passwd", false},
        {"Configs//ok.properties", false},
        {"Configs/./ok.properties", false},
        {"Configs/a\\..\\..\\secret.properties", false},
        {"Configs/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Path);
        mLog->Clear();
        const auto entries = ZRBLoadPropertiesConfig::GetAllFromProperties(c.Path);
        EXPECT_EQ(entries.empty(), !c.Reads);
        // A refused path writes one error line, whereas a path that is accepted but has no file is
        // reported at info level.
        EXPECT_EQ(ErrorLines().size(), c.Reads ? 0u : 1u);
    }

    struct Region {
        const char* Name;
        bool Usable;
    };
    // A region has to be a plain folder name: empty names, separators of either kind, dots that
    // stand for folders and a trailing line break are refused. So is "x..y", although it would be
    // a single folder name.
    const Region regions[] = {{"GB", true},   {"CN", true},    {"", false},     {"..", false},  {".", false},
                              {"a/b", false}, {"a\\b", false}, {"x..y", false}, {"GB\n", false}};
    for (const Region& r : regions) {
        SCOPED_TRACE(r.Name);
        mLog->Clear();
        const std::string path = ZRBLoadPropertiesConfig::ConfigPathForRegion(r.Name);
        // An unusable region is signalled by an empty path, which callers have to expect.
        EXPECT_EQ(path.empty(), !r.Usable);
        if (r.Usable) {
            EXPECT_EQ(path, std::string("Configs/") + r.Name + "/zrb_config.properties");
        } else {
            EXPECT_EQ(ErrorLines().size(), 1u);
        }
    }
}

TEST_F(ZRBLoadConfigTest, PackagedFileURLAndItsDesktopRead) {
    // The URL is built from the text alone; the file does not exist yet at this point. The form,
    // an archive path followed by "!/assets/", is how Android addresses files inside a package.
    EXPECT_EQ(ZRBFileTools::GetFileURL("Configs/GB/zrb_config.properties"),
              "jar:file://" + mDataDir.string() + "!/assets/Configs/GB/zrb_config.properties");
    WriteFile("Configs/GB/zrb_config.properties", "app_name = x\n");
    // No web request is set here, so the content comes straight from the data folder.
    EXPECT_EQ(ZRBFileTools::EngineWebRequestFile("Configs/GB/zrb_config.properties"), "app_name = x\n");
    ASSERT_EQ(ErrorLines().size(), 1u) << "the warning line is always written";
    // The path in the brackets has no region folder; the URL at the end shows which file was
    // really asked for.
    EXPECT_EQ(ErrorLines()[0],
              "[Error] Warning: If an exception occurs, check whether the 「Assets/StreamingAssets/"
              "Configs/zrb_config.properties」 file exists : jar:file://" +
                  mDataDir.string() + "!/assets/Configs/GB/zrb_config.properties");

    WriteFile("outside.txt", "no");
    mLog->Clear();
    // The path climbs out of the data folder and back in, to a file that exists, and is still not
    // read.
    EXPECT_EQ(ZRBFileTools::EngineWebRequestFile("../" + mDataDir.filename().string() + "/outside.txt"), "");
    EXPECT_EQ(ZRBFileTools::EngineWebRequestFile("missing.txt"), "");
    // Two reads with two lines each give 4; the capture was cleared just before them.
    EXPECT_EQ(ErrorLines().size(), 4u) << "a warning and a failure line each";

    std::vector<std::string> asked;
    // The lambda holds a reference to the local vector, so it must not be called once the test has
    // ended; TearDown removes it.
    ZRBFileTools::SetWebRequest([&](const std::string& pUrl) -> std::optional<std::string> {
        asked.push_back(pUrl);
        return "fetched";
    });
    // There is no a.txt in the data folder, so this answer can only come from the function that
    // was set.
    EXPECT_EQ(ZRBFileTools::EngineWebRequestFile("a.txt"), "fetched");
    EXPECT_EQ(asked, std::vector<std::string>{ZRBFileTools::GetFileURL("a.txt")});
}

// Runs without the fixture because it reads the content folder of the source tree instead of a
// temporary one. It therefore has to set and reset the shared state itself.
TEST(ZRBLoadConfigShipped, BothRegionFilesCarryEveryKnownKey) {
    ZRBLoadPropertiesConfig::SetApplicationDataPath(
        (std::filesystem::path(RK_SOURCE_DIR) / "content").string());
    // One channel for each region folder: GooglePlay reads GB and GW002 reads CN.
    for (AppChannel channel : {AppChannel::GooglePlay, AppChannel::GW002}) {
        SCOPED_TRACE(EnumName(channel));
        // Keeps a value from the GB file from hiding a key that the CN file lacks.
        StaticStringsKey::ClearAll();
        rk::LogCapture log;
        const auto entries = ZRBLoadConfig::ParseAndroidConfig(channel);
        EXPECT_FALSE(entries.empty());
        // The check goes by field, not by key: the native id has two keys, and either of them is
        // enough to fill it.
        for (const std::string* field : {&StaticStringsKey::AppName,
                                         &StaticStringsKey::BundleId,
                                         &StaticStringsKey::UMENG_APPKEY,
                                         &StaticStringsKey::UMENG_CHANNELID,
                                         &StaticStringsKey::GA_gameKey,
                                         &StaticStringsKey::GA_secretKey,
                                         &StaticStringsKey::TENJIN_KEY,
                                         &StaticStringsKey::Admob_AppID,
                                         &StaticStringsKey::ZORBEL_SDK_APPID,
                                         &StaticStringsKey::ZORBEL_SDK_APPKEY,
                                         &StaticStringsKey::ZORBEL_SDK_INTERID,
                                         &StaticStringsKey::ZORBEL_SDK_REWARDID,
                                         &StaticStringsKey::ZORBEL_SDK_SPLASHID,
                                         &StaticStringsKey::ZORBEL_SDK_NATIVEID,
                                         &StaticStringsKey::ZORBEL_SDK_BANNERID,
                                         &StaticStringsKey::ZORBEL_SDK_NATIVEBANNERID,
                                         &StaticStringsKey::ZORBEL_SDK_NATIVESPLASHID,
                                         &StaticStringsKey::PlayerAge,
                                         &StaticStringsKey::GameTheme,
                                         &StaticStringsKey::PrivacyURL,
                                         &StaticStringsKey::AgreementURL,
                                         &StaticStringsKey::MoreGameURL})
            EXPECT_FALSE(field->empty());
        EXPECT_TRUE(log.Texts(rk::LogLevel::Error).empty());
    }
    // Leaves empty fields and no data path behind, as the fixture's TearDown does.
    StaticStringsKey::ClearAll();
    ZRBLoadPropertiesConfig::SetApplicationDataPath("");
}

TEST(ZRBLoadConfigDesktop, TheDataPathIsTheContentFolder) {
    // The content root is shared by the process, so it is saved here and put back at the end.
    const auto before = rk::Resources::ContentRoot();
    rk::Resources::SetContentRoot("/some/content");
    // The path comes back with a slash appended, so a relative path can be added directly.
    EXPECT_EQ(ZRBLoadPropertiesConfig::resourcePath(), "/some/content/");
    rk::Resources::SetContentRoot(before);
}

TEST_F(ZRBLoadConfigTest, AFileWithWindowsLineEndsAndCapitalKeysFillsTheFields) {
    // A value to be overwritten: if the bare channel line were skipped as well, "before" would
    // still be there.
    StaticStringsKey::UMENG_CHANNELID = "before";
    WriteFile("Configs/CN/zrb_config.properties",
              "ad_appid = 123 \r\nAD_APPKEY=abcdef\r\nchannel=a=b\r\nchannel\r\n\r\nextra = kept\r\n");
    const auto entries = ZRBLoadConfig::ParseAndroidConfig(AppChannel::GW002);
    // The four are ad_appid, AD_APPKEY, channel and extra. The empty line and the line with two
    // "=" give no entry.
    EXPECT_EQ(entries.size(), 4u);
    // The space and the carriage return after the number are trimmed away.
    EXPECT_EQ(StaticStringsKey::ZORBEL_SDK_APPID, "123");
    EXPECT_EQ(StaticStringsKey::ZORBEL_SDK_APPKEY, "abcdef");
    EXPECT_EQ(StaticStringsKey::UMENG_CHANNELID, "")
        << "the line with two '=' is ignored, the bare key stores ''";
    const auto lines = InfoLines();
    // Skips the first info line, which holds the path. The key "extra" is among the entries but
    // not in the dump, since it has no field.
    const std::vector<std::string> dump(lines.begin() + 1, lines.end());
    EXPECT_EQ(dump, (std::vector<std::string>{"----------- config content begin-----------",
                                              "ad_appid   -   123", "AD_APPKEY   -   ab***", "channel   -   ",
                                              "----------- config content end -----------"}));
}
