/*
 * Tests ZRBSDKNative directly, the layer that the manager's calls pass through on their way to the
 * native bridge. Beyond plain forwarding it keeps a table of config defaults, writes log lines
 * under the static IsDebugLog switch and parks callbacks in the static ZRBSDKCallback registry
 * until the SDK answers. The default table belongs to one instance, while the switch and the
 * registry are shared by all of them. Tests call the layer and then compare the text recorded by
 * the bridge, the log lines and the registry slots.
 */
#include "BridgeFixture.h"

#include "sdkbridge/AndroidInterADZRBAdCallback.h"
#include "sdkbridge/AndroidRewardADZRBAdCallback.h"
#include "sdkbridge/ZRBSDKNative.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Zorbel;
using test::BridgeFixture;

namespace {

class ZRBSDKNativeTest : public BridgeFixture {
protected:
    // Built anew for each test, so its default table is empty until InitSDK or the test itself
    // fills it.
    ZRBSDKNative mCore;
};

} // namespace

// Each getter sends a default of its own type along with the native request. The text getter sends
// the table entry as it stands, while the integer and boolean getters read that same entry as a
// number. A missing entry and the skin list both fail to give a number, so they come out as 0 and
// False. Loading the defaults therefore shows only in the text requests, where LockEnemy gains a 0
// and SkinIDList gains its list.
TEST_F(ZRBSDKNativeTest, TypedDefaultsBeforeAndAfterInit) {
    struct Case {
        const char* Key;
        const char* StringCall;
        const char* IntCall;
        const char* BoolCall;
    };
    // Before InitSDK nothing has a default yet.
    const Case before[] = {
        {"LockEnemy", "GetConfigString(LockEnemy, )", "GetConfigInt(LockEnemy, 0)",
         "GetConfigBool(LockEnemy, False)"},
        {"SkinIDList", "GetConfigString(SkinIDList, )", "GetConfigInt(SkinIDList, 0)",
         "GetConfigBool(SkinIDList, False)"},
    };
    const Case after[] = {
        {"LockEnemy", "GetConfigString(LockEnemy, 0)", "GetConfigInt(LockEnemy, 0)",
         "GetConfigBool(LockEnemy, False)"},
        {"BulletTime", "GetConfigString(BulletTime, 0)", "GetConfigInt(BulletTime, 0)",
         "GetConfigBool(BulletTime, False)"},
        {"SkinIDList", "GetConfigString(SkinIDList, 8,5,11,12,13,10,14,2,6,1,7,9,4,3)",
         "GetConfigInt(SkinIDList, 0)", "GetConfigBool(SkinIDList, False)"},
        {"Unknown", "GetConfigString(Unknown, )", "GetConfigInt(Unknown, 0)",
         "GetConfigBool(Unknown, False)"},
    };
    // The getters run in the order text, integer, boolean, and the expected vector below has to
    // keep that order.
    auto check = [&](const Case& c) {
        SCOPED_TRACE(c.Key);
        mNative->Calls.clear();
        mCore.GetConfigStr(c.Key);
        mCore.GetConfigInt(c.Key);
        mCore.GetConfigBool(c.Key);
        EXPECT_EQ(mNative->Calls, (std::vector<std::string>{c.StringCall, c.IntCall, c.BoolCall}));
    };
    for (const Case& c : before)
        check(c);
    // Has to stay between the two loops: it loads the defaults, after which the first table no
    // longer holds.
    mCore.InitSDK();
    for (const Case& c : after)
        check(c);
}

// The whole text must be one decimal integer: surrounding white space and a single leading sign
// are accepted, and whatever else is found makes the result 0. So a tab, 12 and a line end give
// 12, while 3a, 1.5 and a sign followed by a space give 0. 99999999999 does not fit a 32-bit int
// and also gives 0 instead of a clipped value. The boolean is true for a nonzero number, so -1 is
// true, but the word true is not a number and reads as false.
TEST_F(ZRBSDKNativeTest, BooleanAndIntegerDefaultsReadTheTextAsANumber) {
    struct Case {
        const char* Text;
        int Int;
        bool Bool;
    };
    const Case cases[] = {{"1", 1, true},    {"0", 0, false},  {"true", 0, false}, {"", 0, false},
                          {" 7 ", 7, true},  {"-1", -1, true}, {"+2", 2, true},    {"\t12\r\n", 12, true},
                          {"1.5", 0, false}, {"3a", 0, false}, {"- 3", 0, false},  {"99999999999", 0, false},
                          {"-0", 0, false},  {"+-1", 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "'" << c.Text << "'");
        // Writing the table directly lets each text be tried without InitSDK, and reusing one key
        // replaces the text of the previous case.
        mCore.mDefaultDic["Key"] = std::string(c.Text);
        mNative->Calls.clear();
        mCore.GetConfigInt("Key");
        mCore.GetConfigBool("Key");
        EXPECT_EQ(mNative->Calls, (std::vector<std::string>{
                                      fmt::format("GetConfigInt(Key, {})", c.Int),
                                      fmt::format("GetConfigBool(Key, {})", ZRBDebugger::BoolText(c.Bool))}));
    }
    // Table entries need not be text: an integer can be assigned too and is read back as its
    // decimal text.
    mCore.mDefaultDic["Number"] = 5;
    EXPECT_EQ(mCore.GetConfigDefaultValue("Number"), "5");
}

// The native answer wins over the default, which is only a fallback handed to the SDK. Each getter
// logs twice: first the default it looked up, then the answer it returns. IsDebugLog silences the
// second line but not the first.
TEST_F(ZRBSDKNativeTest, GettersReturnTheNativeAnswerAndLogIt) {
    mCore.InitSDK();
    // These answers differ from the loaded defaults, which are the long list, 0 and False, so a
    // getter that returned its default instead would fail.
    mNative->StringAnswer = "3,1";
    mNative->IntAnswer = 42;
    mNative->BoolAnswer = true;
    mLog->Clear();
    EXPECT_EQ(mCore.GetConfigStr("SkinIDList"), "3,1");
    EXPECT_EQ(mCore.GetConfigInt("LockEnemy"), 42);
    EXPECT_TRUE(mCore.GetConfigBool("BulletTime"));
    EXPECT_EQ(InfoLines(),
              (std::vector<std::string>{
                  "getConfigDefaultValue, _key : SkinIDList , tDefault : 8,5,11,12,13,10,14,2,6,1,7,9,4,3",
                  "[ZRBSDKNative] tempOnline , _key : SkinIDList , tempOnline : 3,1",
                  "getConfigDefaultValue, _key : LockEnemy , tDefault : 0",
                  "[ZRBSDKNative] GetConfigInt , _key : LockEnemy , tempInt : 42",
                  "getConfigDefaultValue, _key : BulletTime , tDefault : 0",
                  "[ZRBSDKNative] GetConfigBool , _key : BulletTime , tBoolValue : True",
              }));

    // With the switch off only the unconditional default line remains.
    StaticOtherConfig::IsDebugLog = false;
    mLog->Clear();
    mCore.GetConfigBool("BulletTime");
    EXPECT_EQ(InfoLines(),
              (std::vector<std::string>{"getConfigDefaultValue, _key : BulletTime , tDefault : 0"}));
}

// InitSDK loads three defaults, for LockEnemy, BulletTime and SkinIDList. Filling the table again
// overwrites entries by key, so the size stays at 3.
TEST_F(ZRBSDKNativeTest, InitLoadsDefaultsBeforeStartingTheSDK) {
    mCore.InitSDK([] {});
    EXPECT_EQ(mCore.mDefaultDic.size(), 3u);
    EXPECT_EQ(mNative->Calls.front(), "Init");
    // Still set once InitSDK has returned, because the callback waits for the SDK to report
    // success.
    EXPECT_TRUE(ZRBSDKCallback::mInitCallback.IsSet());
    // A second fill keeps one entry per key.
    mCore.SetOnlineConfigInit();
    EXPECT_EQ(mCore.mDefaultDic.size(), 3u);
}

// The channel text may be the name of an enum value, matched with exact case, or its number, so
// both GooglePlay and 3 give GooglePlay while googleplay gives None. The word default is a special
// case that stands for AndroidRoot, again only in lower case. A number without a matching value,
// such as 77, gives None and is not cast blindly.
TEST_F(ZRBSDKNativeTest, ChannelParsing) {
    struct Case {
        const char* Native;
        AppChannel Expected;
    };
    const Case cases[] = {
        {"default", AppChannel::AndroidRoot},
        {"GooglePlay", AppChannel::GooglePlay},
        {"googleplay", AppChannel::None},
        {"", AppChannel::None},
        {"3", AppChannel::GooglePlay},
        {"GW002", AppChannel::GW002},
        {"AndroidRoot", AppChannel::AndroidRoot},
        {"Default", AppChannel::None},
        {"77", AppChannel::None},
        {"AppStore_GB", AppChannel::AppStore_GB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Native);
        mNative->ChannelText = c.Native;
        mNative->Calls.clear();
        mLog->Clear();
        EXPECT_EQ(mCore.GetChannel(), c.Expected);
        // A lookup reads the native text twice but logs it once. The line carries the raw text, so
        // a channel that parsed to None can still be recognised in the log.
        EXPECT_EQ(mNative->Calls, (std::vector<std::string>{"GetChannel", "GetChannel"}));
        EXPECT_EQ(InfoLines(),
                  (std::vector<std::string>{std::string("android back getchannel : ") + c.Native}));
    }
    // The channel line is written whatever the bridge's switch says.
    StaticOtherConfig::IsDebugLog = false;
    mLog->Clear();
    mCore.GetChannel();
    EXPECT_EQ(mLog->Count("android back getchannel : "), 1);
}

// Each row pairs a call with its exact log line and its native call. The two LevelEnd overloads
// label the result differently, _stageResult for an integer level and _win for a text level, so a
// search through the logs has to allow for both. LogRewardAdBtnShow has no native call of its own
// and is sent as an ad_button_show event with the position as its parameter.
TEST_F(ZRBSDKNativeTest, EveryLoggedForwardWritesItsLineThenCallsTheSDK) {
    struct Case {
        const char* Name;
        // May hold expectations of its own: the LevelEnd rows also check the returned value, which
        // the loop cannot see.
        std::function<void(ZRBSDKNative&)> Call;
        const char* Line;
        const char* NativeCall;
    };
    // Captured by reference in the event table row, so it must be declared before the cases and
    // outlive them. A std::map iterates in key order, which makes the recorded text a=1 b=2
    // predictable.
    const std::map<std::string, std::string> dic = {{"a", "1"}, {"b", "2"}};
    const Case cases[] = {
        {"event", [](ZRBSDKNative& s) { s.LogEvent("ev"); }, "[ZRBSDKNative] logEvent : ev", "onEvent(ev)"},
        {"event 1 pair", [](ZRBSDKNative& s) { s.LogEvent("ev", "k", "v"); },
         "[ZRBSDKNative] logEvent : ev , _key : k , _value : v", "onEvent(ev, k, v)"},
        {"event 2 pairs", [](ZRBSDKNative& s) { s.LogEvent("ev", "k1", "v1", "k2", "v2"); },
         "[ZRBSDKNative] logEvent : ev , _key01 : k1 , _value01 : v1 , _key2 : k2 , _value02 : v2",
         "onEvent(ev, k1, v1, k2, v2)"},
        {"event table", [&](ZRBSDKNative& s) { s.LogEvent("ev", dic); },
         "[ZRBSDKNative] logEvent : ev , _eventDic.count : 2", "onEvent(ev, map a=1 b=2)"},
        {"event empty table", [](ZRBSDKNative& s) { s.LogEvent("ev", std::map<std::string, std::string>{}); },
         "[ZRBSDKNative] logEvent : ev , _eventDic.count : 0", "onEvent(ev, map)"},
        {"level start int", [](ZRBSDKNative& s) { s.LevelStart(12); },
         "[ZRBSDKNative] LevelStart _level : 12", "LevelStart(12)"},
        {"level start text", [](ZRBSDKNative& s) { s.LevelStart("L7"); },
         "[ZRBSDKNative] LevelStart _level : L7", "LevelStart(L7)"},
        {"level end int", [](ZRBSDKNative& s) { EXPECT_TRUE(s.LevelEnd(5, StageResult::StageFail)); },
         "[ZRBSDKNative] LevelEnd _level : 5 , _stageResult : StageFail", "LevelEnd(5, StageFail)"},
        {"level end text", [](ZRBSDKNative& s) { EXPECT_TRUE(s.LevelEnd("5", StageResult::StageSucc)); },
         "[ZRBSDKNative] LevelEnd _level : 5 , _win : StageSucc", "LevelEnd(5, StageSucc)"},
        {"reward button", [](ZRBSDKNative& s) { s.LogRewardAdBtnShow("get_new_shoes"); },
         "[ZRBSDKNative] LogRewardAdBtnShow _pos : get_new_shoes",
         "onEvent(ad_button_show, ad_position, get_new_shoes)"},
        {"tracking", [](ZRBSDKNative& s) { s.LogTrackingEvent(TrackingEventType::GuildEnd); },
         "[ZRBSDKNative] LogTrackingEvent _eventType : GuildEnd", "LogTrackingEvent(GuildEnd)"},
        {"review", [](ZRBSDKNative& s) { s.Review(); }, "[ZRBSDKNative] Review", "Review"},
        {"privacy", [](ZRBSDKNative& s) { s.OpenPrivacyURL(); }, "[ZRBSDKNative] OpenPrivacyURL",
         "OpenPrivacyURL"},
        {"terms", [](ZRBSDKNative& s) { s.OpenUserTermURL(); }, "[ZRBSDKNative] OpenUserTermURL",
         "OpenUserTermURL"},
        {"policy", [](ZRBSDKNative& s) { s.OpenPolicyPop(); }, "[ZRBSDKNative] OpenPolicyPop",
         "OpenPolicyPop"},
        {"more games", [](ZRBSDKNative& s) { s.OpenMoreGame(); }, "[ZRBSDKNative] OpenMoreGame",
         "OpenMoreGame"},
    };
    // Runs the whole table under both settings, because the switch may silence the line but must
    // not hold back the native call.
    for (bool logOn : {true, false}) {
        StaticOtherConfig::IsDebugLog = logOn;
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.Name << (logOn ? " (log on)" : " (log off)"));
            mNative->Calls.clear();
            mLog->Clear();
            c.Call(mCore);
            EXPECT_EQ(mNative->Calls, std::vector<std::string>{c.NativeCall});
            EXPECT_EQ(InfoLines(), logOn ? std::vector<std::string>{c.Line} : std::vector<std::string>{});
        }
    }
}

// These calls are silent even with logging on, unlike the ones in the previous table, so adding a
// log line to one of them breaks this test. SetShowSDKToast is a separate forward at this level;
// it is the manager that sends it ahead of a rewarded ad.
TEST_F(ZRBSDKNativeTest, PlainForwardsWriteNoLine) {
    struct Case {
        std::function<void(ZRBSDKNative&)> Call;
        const char* NativeCall;
    };
    const Case cases[] = {
        {[](ZRBSDKNative& s) { s.PurchasedRemoveAds(); }, "PurchasedRemoveAds"},
        {[](ZRBSDKNative& s) { s.RemoveNativeAd(); }, "RemoveNativeAd"},
        {[](ZRBSDKNative& s) { s.IsReadyNativeAd(); }, "IsReadyNativeAd"},
        {[](ZRBSDKNative& s) { s.ShowNativeAd(nullptr, nullptr, "Native_Stage_Fail"); },
         "ShowNativeAd(Native_Stage_Fail)"},
        {[](ZRBSDKNative& s) { s.ShowBanner(ZRBBannerAlign::BannerCenterTopAlign); },
         "showBannerAd(BannerCenterTopAlign)"},
        {[](ZRBSDKNative& s) { s.HideBanner(); }, "hideBannerAd"},
        {[](ZRBSDKNative& s) { s.SetShowSDKToast(true); }, "SetShowSDKToast(True)"},
        {[](ZRBSDKNative& s) { s.IsReadyInterstitialAd(); }, "isInterstitialAdReady"},
        {[](ZRBSDKNative& s) { s.IsReadyRewardAd(); }, "isRewardAdReady"},
        {[](ZRBSDKNative& s) { s.Toast("hi"); }, "toast(hi)"},
        {[](ZRBSDKNative& s) { s.Shake(2, 0.5f); }, "shake(2, 0.5)"},
        {[](ZRBSDKNative& s) { s.SetLogEnable(false); }, "SetLogEnable(False)"},
        {[](ZRBSDKNative& s) { s.ShareTxt("look"); }, "ShareTxt(look)"},
        {[](ZRBSDKNative& s) { s.RegistAPNS(); }, "RegistAPNS"},
        {[](ZRBSDKNative& s) { s.RegistNotification("n1", "body", "2027-01-01", 3, "t", "s"); },
         "RegistNotification(n1, body, 2027-01-01, 3, t, s)"},
        {[](ZRBSDKNative& s) { s.RemoveAllNotifications(); }, "RemoveAllNotifications"},
        {[](ZRBSDKNative& s) { s.RemoveNotification("n1"); }, "RemoveNotification(n1)"},
        {[](ZRBSDKNative& s) { s.SetEngineSDKVersion("9.9"); }, "SetEngineSDKVersion(9.9)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.NativeCall);
        mNative->Calls.clear();
        mLog->Clear();
        c.Call(mCore);
        EXPECT_EQ(mNative->Calls, std::vector<std::string>{c.NativeCall});
        EXPECT_TRUE(InfoLines().empty());
    }
    // One flag of the recording bridge answers all three readiness queries, so this shows that
    // each returns the native answer and not a fixed value.
    mNative->Ready = true;
    EXPECT_TRUE(mCore.IsReadyRewardAd());
    EXPECT_TRUE(mCore.IsReadyInterstitialAd());
    EXPECT_TRUE(mCore.IsReadyNativeAd());
}

// Callbacks have to be in the registry before the native request goes out, since an SDK that
// answers during the request would otherwise find an empty slot and the answer would be lost.
TEST_F(ZRBSDKNativeTest, RequestsThatAnswerLaterFillTheRegistryFirst) {
    mCore.ShowInterstitialAd(
        ZRBIVAdPositionName::stage_end, [] {}, IVADType::IV3);
    mCore.ShowRewardAd(
        ZRBRVPositionName::failure_reborn, [](bool) {}, [] {});
    mCore.SetZRBCommonCallback([](CommonCallbackCode, const std::string&) {});
    mCore.SetUserSourceListener([](bool, const std::string&) {});
    mCore.SetUserSourceListener([](bool, const std::string&, const std::string&) {});
    // The functions asked for are joined into one text with @ between the names, in the order
    // given.
    mCore.SetFunctionSwitchListener({FunctionType::Function_IA, FunctionType::Function_IP},
                                    [](FunctionType, bool) {});
    EXPECT_EQ(mNative->Calls, (std::vector<std::string>{
                                  "showInterstitialAd(stage_end, IV3)",
                                  "showRewardAd(failure_reborn, -1)",
                                  "SetSDKCommonCallback",
                                  "SetUserSourceCallback",
                                  "SetUserSourceCallback(campaign)",
                                  "SetFunctionSwitchCalllback(Function_IA@Function_IP)",
                              }));
    // Six requests fill seven slots, because a rewarded ad stores two callbacks, one for the
    // reward and one for a failure to show. The two user source overloads have separate slots, so
    // the second does not replace the first.
    EXPECT_EQ(
        mNative->SlotsSetAtRequest,
        (std::vector<std::string>{"mInterAdCallback", "mRewardCallback", "mRewardShowFailedCallback",
                                  "mZRBCommonCallback", "mZRBUserSourceCallback",
                                  "mZRBUserSourceCallbackWithCampaignName", "mFunctionSwitchCalllback"}));
    // The listener requests also hand the native side a callback object through which the SDK can
    // answer.
    EXPECT_NE(mNative->Common, nullptr);
    EXPECT_NE(mNative->UserSource, nullptr);
    EXPECT_NE(mNative->UserSourceCampaign, nullptr);
    EXPECT_NE(mNative->FunctionSwitch, nullptr);
}

// The registry has one slot per kind of callback, not a queue. A second request overwrites the
// slot, so the first caller is never told the outcome; code that needs each answer must wait
// before asking again.
TEST_F(ZRBSDKNativeTest, ASecondRequestBeforeTheAnswerReplacesTheFirstCallback) {
    struct Case {
        const char* Name;
        // Takes the vector by reference and stores the caller's label in it when the callback
        // runs, so the final content tells which request was answered.
        std::function<void(ZRBSDKNative&, std::vector<std::string>&, const char*)> Request;
        // Plays the part of the SDK by calling the Android callback object that belongs to this
        // kind of request.
        std::function<void()> Answer;
    };
    const Case cases[] = {
        {"interstitial",
         [](ZRBSDKNative& s, std::vector<std::string>& runs, const char* pWho) {
             s.ShowInterstitialAd(ZRBIVAdPositionName::stage_end, [&runs, pWho] { runs.push_back(pWho); });
         },
         [] { AndroidInterADZRBAdCallback().onClosed(); }},
        {"reward",
         [](ZRBSDKNative& s, std::vector<std::string>& runs, const char* pWho) {
             s.ShowRewardAd(ZRBRVPositionName::get_new_shoes, [&runs, pWho](bool) { runs.push_back(pWho); });
         },
         [] { AndroidRewardADZRBAdCallback().onReward("", 0, true); }},
        {"reward show failure",
         [](ZRBSDKNative& s, std::vector<std::string>& runs, const char* pWho) {
             s.ShowRewardAd(ZRBRVPositionName::get_new_shoes, nullptr,
                            [&runs, pWho] { runs.push_back(pWho); });
         },
         [] { AndroidRewardADZRBAdCallback().onShowFail(1, ""); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Callbacks of the previous case refer to a vector that no longer exists, so the registry
        // is emptied before the next one starts.
        ZRBSDKCallback::ClearAll();
        std::vector<std::string> runs;
        c.Request(mCore, runs, "first");
        c.Request(mCore, runs, "second");
        c.Answer();
        // The answer only queues the callback; without this step runs would still be empty.
        mEngine->StepFrame();
        EXPECT_EQ(runs, std::vector<std::string>{"second"});
    }
}

// The native call takes a count as its second argument, and this layer sends -1 for each of the
// three positions.
TEST_F(ZRBSDKNativeTest, RewardAdsAlwaysPassNoItemCount) {
    for (ZRBRVPositionName pos : {ZRBRVPositionName::get_new_shoes, ZRBRVPositionName::speed_faster,
                                  ZRBRVPositionName::failure_reborn}) {
        mNative->Calls.clear();
        mCore.ShowRewardAd(pos);
        EXPECT_EQ(mNative->Calls, std::vector<std::string>{"showRewardAd(" + EnumName(pos) + ", -1)"});
    }
    // A request without callbacks empties what an earlier one stored.
    mCore.ShowRewardAd(
        ZRBRVPositionName::speed_faster, [](bool) {}, [] {});
    // Clearing both slots matters because an answer to this request would otherwise run callbacks
    // that belong to the earlier one.
    mCore.ShowRewardAd(ZRBRVPositionName::speed_faster);
    EXPECT_FALSE(ZRBSDKCallback::mRewardCallback.IsSet());
    EXPECT_FALSE(ZRBSDKCallback::mRewardShowFailedCallback.IsSet());
}

// The address goes to the opener set through ZRBUtils and not to the bridge, so the list of native
// calls stays empty.
TEST_F(ZRBSDKNativeTest, OpeningAURLGoesToThePlatformOpenerNotTheSDK) {
    std::vector<std::string> opened;
    ZRBUtils::SetUrlOpener([&](const std::string& pUrl) { opened.push_back(pUrl); });
    // Quotes, spaces, an ampersand and a dollar sign with brackets are included to show that the
    // text arrives unchanged, without escaping or splitting.
    mCore.OpenUrlByBrowser("https://example.com/a?b=c&d='e' $(f)");
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.com/a?b=c&d='e' $(f)"});
    EXPECT_TRUE(mNative->Calls.empty());
    EXPECT_EQ(InfoLines(), std::vector<std::string>{"[ZRBSDKNative] OpenUrlByBrowser"});
}

// The focus and reward click listeners are recorded as plain calls without parameters, yet each
// also ends up in its registry slot, where the check looks for it.
TEST_F(ZRBSDKNativeTest, ListenersOfTheNativeLayerGoStraightThrough) {
    mCore.SetGameFocusListener([](bool) {});
    mCore.SetRewardClickListener([] {});
    EXPECT_EQ(mNative->Calls, (std::vector<std::string>{"SetGameFocusListener", "SetRewardClickListener"}));
    EXPECT_TRUE(ZRBSDKCallback::mGameFocusCallback.IsSet());
    EXPECT_TRUE(ZRBSDKCallback::mRewardClickCallback.IsSet());
}
