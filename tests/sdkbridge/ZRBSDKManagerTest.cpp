/*
 * Drives the ZRBSDKManager facade and checks what reaches the recording native bridge, what is
 * answered at once and what is stored. A request either goes down to the bridge, with its callback
 * parked in the static ZRBSDKCallback registry, or is settled inside the call when an ad flag or a
 * missing SDK rules it out. Parked callbacks are released by the Android callback objects and run
 * when the engine steps a frame. Launch count, win count and review flag live in PlayerPrefs. The
 * table tests clear the recorded calls before each measured step, so comparisons cover that step
 * alone.
 */
#include "BridgeFixture.h"

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/prefs/PlayerPrefs.h"
#include "progression/ZRBParamKey.h"
#include "sdkbridge/AndroidInterADZRBAdCallback.h"
#include "sdkbridge/AndroidProxyCallback.h"
#include "sdkbridge/AndroidRewardADZRBAdCallback.h"
#include "sdkbridge/ZRBSDKManager.h"

#include <gtest/gtest.h>

#include <optional>

using namespace Zorbel;
using test::BridgeFixture;

namespace {

class ZRBSDKManagerTest : public BridgeFixture {
protected:
    // The base SetUp has to come first, because Instance() returns null while no engine exists. A
    // failed ASSERT_NE is fatal and googletest then skips the test body, so tests may use mManager
    // without checking it.
    void SetUp() override {
        BridgeFixture::SetUp();
        mManager = ZRBSDKManager::Instance();
        ASSERT_NE(mManager, nullptr);
    }

    // Borrowed: the facade is a component of a GameObject in the engine's scene, so tests must not
    // delete it.
    ZRBSDKManager* mManager = nullptr;
};

} // namespace

// SetUp has already called Instance(), so the call in the body shows that a repeat returns the
// same component. Living in the persistent scene is what keeps the host across scene loads.
TEST_F(ZRBSDKManagerTest, OneFacadePerProcessOnAnObjectThatSurvivesSceneLoads) {
    EXPECT_EQ(ZRBSDKManager::Instance(), mManager);
    rk::GameObject* host = mManager->gameObject();
    EXPECT_EQ(host->name(), "ZRBSDKManager");
    EXPECT_EQ(host->scene(), mEngine->PersistentScene());
    EXPECT_TRUE(host->activeInHierarchy());
}

// Uses plain TEST because the SetUp of ZRBSDKManagerTest calls Instance() and would have a facade
// in place before this test could add its own.
TEST(ZRBSDKManagerSingleton, AFacadePlacedInTheSceneIsFoundNotDuplicated) {
    rk::PlayerPrefs::Use(nullptr);
    rk::Engine engine;
    rk::GameObject* placed = rk::GameObject::Create("Placed");
    ZRBSDKManager* own = placed->AddComponent<ZRBSDKManager>();
    EXPECT_EQ(ZRBSDKManager::Instance(), own);
    EXPECT_EQ(placed->scene(), engine.ActiveScene()) << "a found facade is not moved";
    EXPECT_EQ(engine.PersistentScene()->rootCount(), 0);
}

// No engine is constructed in this test, so a host object has nowhere to live. Instance() then
// answers null, which callers outside an engine's lifetime must expect.
TEST(ZRBSDKManagerSingleton, NoEngineNoFacade) {
    EXPECT_EQ(ZRBSDKManager::Instance(), nullptr);
}

// The two flags gate ads differently. SetIsNoAllAD(true) stops all four kinds: the interstitial
// callback runs at once, the reward is granted at once with true, and banner and native ads are
// dropped. SetIsRemoveAds(true) alone does the same except for rewarded ads, which still go to the
// SDK and wait for its answer.
TEST_F(ZRBSDKManagerTest, AdGating) {
    struct Case {
        const char* Name;
        bool NoAllAD;
        bool RemoveAds;
        bool InterRunsAtOnce;
        std::vector<std::string> InterCalls;
        // Empty means the reward callback must not have run yet, which is different from false, an
        // answer of not earned.
        std::optional<bool> RewardAtOnce;
        std::vector<std::string> RewardCalls;
        std::vector<std::string> BannerCalls;
        std::vector<std::string> NativeCalls;
    };
    const Case cases[] = {
        {"no ads at all", true, false, true, {}, true, {}, {}, {}},
        {"both flags", true, true, true, {}, true, {}, {}, {}},
        {"ads removed",
         false,
         true,
         true,
         {},
         std::nullopt,
         {"SetShowSDKToast(True)", "showRewardAd(get_new_shoes, -1)"},
         {},
         {}},
        {"neither",
         false,
         false,
         false,
         {"showInterstitialAd(stage_end, IV1)"},
         std::nullopt,
         {"SetShowSDKToast(True)", "showRewardAd(get_new_shoes, -1)"},
         {"showBannerAd(BannerCenterBottomAlign)"},
         {"ShowNativeAd(Native_Stage_Success)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        mManager->SetIsNoAllAD(c.NoAllAD);
        mManager->SetIsRemoveAds(c.RemoveAds);
        // Drops callbacks left by the previous case, whose lambdas refer to locals of that
        // iteration, and makes the IsSet check below speak for this case alone.
        ZRBSDKCallback::ClearAll();

        int interRuns = 0;
        // Cleared after the flags are set, since switching one on makes native calls of its own
        // that would spoil the comparison.
        mNative->Calls.clear();
        mManager->ShowInterstitialAd(ZRBIVAdPositionName::stage_end, [&] { ++interRuns; });
        EXPECT_EQ(interRuns, c.InterRunsAtOnce ? 1 : 0);
        EXPECT_EQ(mNative->Calls, c.InterCalls);

        std::optional<bool> rewarded;
        int failed = 0;
        mNative->Calls.clear();
        mManager->ShowRewardAd(
            ZRBRVPositionName::get_new_shoes, [&](bool pEarned) { rewarded = pEarned; }, [&] { ++failed; },
            true);
        EXPECT_EQ(rewarded, c.RewardAtOnce);
        EXPECT_EQ(mNative->Calls, c.RewardCalls);
        // A reward granted at once must leave nothing in the registry, or a later SDK answer could
        // grant it again.
        EXPECT_EQ(ZRBSDKCallback::mRewardCallback.IsSet(), !c.RewardCalls.empty()) << "a requested ad waits";
        EXPECT_EQ(failed, 0);

        mNative->Calls.clear();
        mManager->ShowBanner(ZRBBannerAlign::BannerCenterBottomAlign);
        EXPECT_EQ(mNative->Calls, c.BannerCalls);
        mNative->Calls.clear();
        mManager->ShowNative(nullptr, nullptr, "Native_Stage_Success");
        EXPECT_EQ(mNative->Calls, c.NativeCalls);

        // Requests without callbacks are fine under every flag.
        mManager->ShowInterstitialAd(ZRBIVAdPositionName::stage_end);
        mManager->ShowRewardAd(ZRBRVPositionName::speed_faster);
    }
}

// Follows one request through the round trip: the callback is stored, onClosed() only queues it,
// and StepFrame() runs it. Calling it straight from onClosed() would run game code on whatever
// thread the SDK uses.
TEST_F(ZRBSDKManagerTest, AForwardedInterstitialAnswersThroughTheSDKsCallback) {
    int runs = 0;
    mManager->ShowInterstitialAd(
        ZRBIVAdPositionName::stage_end, [&] { ++runs; }, IVADType::IV2);
    EXPECT_TRUE(mNative->Called("showInterstitialAd(stage_end, IV2)"));
    AndroidInterADZRBAdCallback sdk;
    sdk.onClosed();
    EXPECT_EQ(runs, 0) << "runs on the main thread at the next frame";
    mEngine->StepFrame();
    EXPECT_EQ(runs, 1);
}

// Switching either flag on first reports the purchase and then hides the banner; switching it off
// sends nothing. Each case ends with its flag off again, so the second starts clean.
TEST_F(ZRBSDKManagerTest, TurningAFlagOnReportsThePurchaseAndHidesTheBanner) {
    struct Case {
        const char* Name;
        std::function<void(ZRBSDKManager&, bool)> Set;
    };
    const Case cases[] = {{"IsNoAllAD", [](ZRBSDKManager& m, bool v) { m.SetIsNoAllAD(v); }},
                          {"IsRemoveAds", [](ZRBSDKManager& m, bool v) { m.SetIsRemoveAds(v); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        mNative->Calls.clear();
        c.Set(*mManager, true);
        EXPECT_EQ(mNative->Calls, (std::vector<std::string>{"PurchasedRemoveAds", "hideBannerAd"}));
        mNative->Calls.clear();
        c.Set(*mManager, false);
        EXPECT_TRUE(mNative->Calls.empty());
    }
    EXPECT_FALSE(mManager->IsNoAllAD());
    EXPECT_FALSE(mManager->IsRemoveAds());
}

// InitSDK acts once: it raises the stored launch count, marks the facade as initialised and starts
// the SDK, while its callback waits for onInitSuccess() and the next frame. A second call does
// none of this and drops its callback.
TEST_F(ZRBSDKManagerTest, InitRunsOncePerProcessAndCountsTheLaunch) {
    // Starting from 4 makes the expected 5 prove an increment; starting from nothing could not
    // tell adding one from storing one.
    rk::PlayerPrefs::SetInt("mLoginCount", 4);
    int runs = 0;
    mManager->InitSDK([&] { ++runs; });
    EXPECT_EQ(mManager->LoginCount(), 5);
    EXPECT_TRUE(mManager->IsInit());
    // One channel lookup asks the native side twice, hence the pair of GetChannel entries.
    EXPECT_EQ(mNative->Calls,
              (std::vector<std::string>{"Init", "SetEngineSDKVersion(2.2.7)", "GetChannel", "GetChannel"}));
    EXPECT_EQ(runs, 0) << "waits for the SDK";

    int secondRuns = 0;
    mNative->Calls.clear();
    mManager->InitSDK([&] { ++secondRuns; });
    EXPECT_TRUE(mNative->Calls.empty());
    EXPECT_EQ(mManager->LoginCount(), 5);

    AndroidProxyCallback sdk;
    sdk.onInitSuccess();
    mEngine->StepFrame();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(secondRuns, 0) << "the second call's callback never runs";
}

TEST_F(ZRBSDKManagerTest, FirstLaunchStoresOne) {
    EXPECT_EQ(mManager->LoginCount(), 0);
    mManager->InitSDK();
    // The -1 fallback would come back if the key had not been written, so this proves the count is
    // stored and not only held in memory.
    EXPECT_EQ(rk::PlayerPrefs::GetInt("mLoginCount", -1), 1);
}

// Only StageSucc raises the win counter, and it does so per call, so reporting level 7 twice
// counts twice. The integer overload produces the _win log wording that ZRBSDKNative uses for text
// levels, which shows that the level is turned into text on the way down.
TEST_F(ZRBSDKManagerTest, LevelReportsAndTheWinCounter) {
    struct Case {
        StageResult Result;
        int PassAdded;
    };
    const Case cases[] = {{StageResult::StageSucc, 1},
                          {StageResult::StageFail, 0},
                          {StageResult::StageRetry, 0},
                          {StageResult::StageBack, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(EnumName(c.Result));
        // The total is not reset between cases: StageSucc takes it from 0 to 2 through both
        // overloads, and the other results must leave it there.
        const int before = mManager->PassCount();
        mNative->Calls.clear();
        mLog->Clear();
        EXPECT_TRUE(mManager->LevelEnd(7, c.Result));
        EXPECT_EQ(mManager->PassCount(), before + c.PassAdded);
        EXPECT_EQ(mNative->Calls, std::vector<std::string>{"LevelEnd(7, " + EnumName(c.Result) + ")"});
        EXPECT_EQ(InfoLines(), std::vector<std::string>{"[ZRBSDKNative] LevelEnd _level : 7 , _win : " +
                                                        EnumName(c.Result)});
        EXPECT_TRUE(mManager->LevelEnd("7", c.Result));
        EXPECT_EQ(mManager->PassCount(), before + 2 * c.PassAdded);
    }
    EXPECT_EQ(rk::PlayerPrefs::GetInt("mPassCount", -1), 2);

    mNative->Calls.clear();
    mLog->Clear();
    mManager->LevelStart(12);
    EXPECT_EQ(mNative->Calls, std::vector<std::string>{"LevelStart(12)"});
    EXPECT_EQ(InfoLines(), std::vector<std::string>{"[ZRBSDKNative] LevelStart _level : 12"});
}

// The login count picks the rule: at 1 the level must equal FirstLoginPopLevel, above 1 it must
// equal OtherLoginPopLevel, and at 0 nothing is shown. A review already popped blocks both. With
// levels 2 and 5 and four logins, level 5 shows the later-run review and level 2 shows nothing.
TEST_F(ZRBSDKManagerTest, ReviewRule) {
    struct Case {
        const char* Name;
        int FirstLevel;
        int OtherLevel;
        int Logins;
        bool Popped;
        int Level;
        bool Shows;
        const char* Line;
    };
    const Case cases[] = {
        {"first run at level 3", 3, 3, 1, false, 3, true, "pop first review"},
        {"later run at level 3", 3, 3, 2, false, 3, true, "pop other review"},
        {"many runs at level 3", 3, 3, 9, false, 3, true, "pop other review"},
        {"before the first init", 3, 3, 0, false, 3, false, nullptr},
        {"already shown", 3, 3, 1, true, 3, false, nullptr},
        {"already shown, later run", 3, 3, 5, true, 3, false, nullptr},
        {"another level", 3, 3, 1, false, 2, false, nullptr},
        {"another level, later run", 3, 3, 3, false, 4, false, nullptr},
        // Each run kind asks at its own configured level.
        {"first run at its own level", 2, 5, 1, false, 2, true, "pop first review"},
        {"first run at the later runs' level", 2, 5, 1, false, 5, false, nullptr},
        {"later run at its own level", 2, 5, 4, false, 5, true, "pop other review"},
        {"later run at the first run's level", 2, 5, 4, false, 2, false, nullptr},
    };
    // These settings are static and outlive the test, so the old values are kept and put back at
    // the end; the next test relies on level 3 without setting it.
    const int firstLevel = StaticOtherConfig::FirstLoginPopLevel;
    const int otherLevel = StaticOtherConfig::OtherLoginPopLevel;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        StaticOtherConfig::FirstLoginPopLevel = c.FirstLevel;
        StaticOtherConfig::OtherLoginPopLevel = c.OtherLevel;
        mManager->SetLoginCount(c.Logins);
        mManager->SetHasPoppedReview(c.Popped);
        mNative->Calls.clear();
        mLog->Clear();
        EXPECT_EQ(mManager->CheckReviewPop(c.Level), c.Shows);
        // A refused request must leave the flag as it was; only a review that is really shown may
        // set it.
        EXPECT_EQ(mManager->HasPoppedReview(), c.Popped || c.Shows);
        EXPECT_EQ(mNative->Called("Review"), c.Shows);
        EXPECT_EQ(mLog->Contains("pop first review") || mLog->Contains("pop other review"),
                  c.Line != nullptr);
        if (c.Line != nullptr) {
            EXPECT_TRUE(mLog->Contains(c.Line));
        }
        if (c.Shows) {
            EXPECT_FALSE(mManager->CheckReviewPop(c.Level)) << "once per installation";
        }
    }
    StaticOtherConfig::FirstLoginPopLevel = firstLevel;
    StaticOtherConfig::OtherLoginPopLevel = otherLevel;
}

// The flag is stored as an integer and counts as set only when it equals 1, so a stored 2 reads as
// not popped.
TEST_F(ZRBSDKManagerTest, ReviewLinesIgnoreTheLogSwitchAndTheFlagReadsOnlyOne) {
    StaticOtherConfig::IsDebugLog = false;
    mManager->SetLoginCount(1);
    EXPECT_TRUE(mManager->CheckReviewPop(3));
    EXPECT_TRUE(mLog->Contains("pop first review"));
    EXPECT_EQ(rk::PlayerPrefs::GetInt("mHasPoppedReview", -1), 1);
    rk::PlayerPrefs::SetInt("mHasPoppedReview", 2);
    EXPECT_FALSE(mManager->HasPoppedReview()) << "only a stored 1 counts";
    mManager->SetHasPoppedReview(false);
    EXPECT_EQ(rk::PlayerPrefs::GetInt("mHasPoppedReview", -1), 0);
}

// The channel is read again on each query, so changing ChannelText is enough and no init is
// needed. The text 3 passes because it parses as the numeric value of GooglePlay. AppStore_CN
// stays disabled although AppStore_GB is enabled.
TEST_F(ZRBSDKManagerTest, PurchasesAreEnabledOnTheStoreChannelsOnly) {
    struct Case {
        const char* Channel;
        bool Enabled;
    };
    const Case cases[] = {{"AppStore_GB", true}, {"GooglePlay", true}, {"3", true}, {"AppStore_CN", false},
                          {"GW002", false},      {"default", false},   {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Channel);
        mNative->ChannelText = c.Channel;
        EXPECT_EQ(mManager->IsIAPEnabled(), c.Enabled);
    }
}

// The name of the enum value serves as the key, and the default travels with the request. InitSDK
// has to come first because it loads those defaults. Asked for as an integer, the skin list is not
// a number, so the default sent is 0.
TEST_F(ZRBSDKManagerTest, ConfigurationGettersUseTheParameterNames) {
    mManager->InitSDK();
    mNative->Calls.clear();
    mManager->GetConfigBool(ZRBParamKey::LockEnemy);
    mManager->GetConfigBool(ZRBParamKey::BulletTime);
    mManager->GetConfigStr(ZRBParamKey::SkinIDList);
    mManager->GetConfigInt(ZRBParamKey::SkinIDList);
    EXPECT_EQ(mNative->Calls,
              (std::vector<std::string>{"GetConfigBool(LockEnemy, False)", "GetConfigBool(BulletTime, False)",
                                        "GetConfigString(SkinIDList, 8,5,11,12,13,10,14,2,6,1,7,9,4,3)",
                                        "GetConfigInt(SkinIDList, 0)"}));
}

// Both ad flags are off, so ad requests pass the gate. The shorter calls pin down default
// arguments: an interstitial without a type goes out as IV1, and a rewarded ad sends
// SetShowSDKToast(False) before the request.
TEST_F(ZRBSDKManagerTest, ForwardsReachTheSDKUnchanged) {
    struct Case {
        std::function<void(ZRBSDKManager&)> Call;
        // The complete list in order, so an extra call fails as well. An empty list means the
        // facade must not call the native side, as with LogTrackingEvent.
        std::vector<std::string> NativeCalls;
    };
    const Case cases[] = {
        {[](ZRBSDKManager& m) { m.HideBanner(); }, {"hideBannerAd"}},
        // Argument defaults.
        {[](ZRBSDKManager& m) { m.ShowInterstitialAd(ZRBIVAdPositionName::stage_end); },
         {"showInterstitialAd(stage_end, IV1)"}},
        {[](ZRBSDKManager& m) { m.ShowRewardAd(ZRBRVPositionName::speed_faster); },
         {"SetShowSDKToast(False)", "showRewardAd(speed_faster, -1)"}},
        {[](ZRBSDKManager& m) { m.ShowNative(nullptr); }, {"ShowNativeAd()"}},
        {[](ZRBSDKManager& m) { m.Shake(3, 0.25f); }, {"shake(3, 0.25)"}},
        {[](ZRBSDKManager& m) { m.RemoveNative(); }, {"RemoveNativeAd"}},
        {[](ZRBSDKManager& m) { m.PurchasedRemoveAds(); }, {"PurchasedRemoveAds"}},
        {[](ZRBSDKManager& m) { m.IsReadyInterstitialAd(); }, {"isInterstitialAdReady"}},
        {[](ZRBSDKManager& m) { m.IsReadyRewardAd(); }, {"isRewardAdReady"}},
        {[](ZRBSDKManager& m) { m.IsReadyNativeAd(); }, {"IsReadyNativeAd"}},
        {[](ZRBSDKManager& m) { m.LogEvent("e"); }, {"onEvent(e)"}},
        {[](ZRBSDKManager& m) { m.LogEvent("e", "k", "v"); }, {"onEvent(e, k, v)"}},
        {[](ZRBSDKManager& m) { m.LogEvent("e", "k", "v", "k2", "v2"); }, {"onEvent(e, k, v, k2, v2)"}},
        {[](ZRBSDKManager& m) {
             m.LogEvent("e", {{"x", "y"}});
         },
         {"onEvent(e, map x=y)"}},
        {[](ZRBSDKManager& m) { m.LevelStart("L2"); }, {"LevelStart(L2)"}},
        {[](ZRBSDKManager& m) { m.LogRewardAdBtnShow("speed_faster"); },
         {"onEvent(ad_button_show, ad_position, speed_faster)"}},
        {[](ZRBSDKManager& m) { m.LogTrackingEvent(TrackingEventType::GuildStart); }, {}},
        {[](ZRBSDKManager& m) { m.Review(); }, {"Review"}},
        {[](ZRBSDKManager& m) { m.OpenMoreGame(); }, {"OpenMoreGame"}},
        {[](ZRBSDKManager& m) { m.OpenPolicyPop(); }, {"OpenPolicyPop"}},
        {[](ZRBSDKManager& m) { m.Shake(1); }, {"shake(1, 1)"}},
        {[](ZRBSDKManager& m) { m.Share("txt"); }, {"ShareTxt(txt)"}},
        {[](ZRBSDKManager& m) { m.Toast("hello"); }, {"toast(hello)"}},
        {[](ZRBSDKManager& m) { m.RegistAPNS(); }, {"RegistAPNS"}},
        {[](ZRBSDKManager& m) { m.RemoveAllNotifications(); }, {"RemoveAllNotifications"}},
        {[](ZRBSDKManager& m) { m.RegistNotification("id", "b", "d"); },
         {"RegistNotification(id, b, d, 1, , )"}},
        {[](ZRBSDKManager& m) { m.RemoveNotification("id"); }, {"RemoveNotification(id)"}},
        {[](ZRBSDKManager& m) { m.SetGameFocusListener([](bool) {}); }, {"SetGameFocusListener"}},
        {[](ZRBSDKManager& m) { m.SetRewardClickListener(); }, {"SetRewardClickListener"}},
        {[](ZRBSDKManager& m) { m.SetZRBCommonCallback([](CommonCallbackCode, const std::string&) {}); },
         {"SetSDKCommonCallback"}},
        {[](ZRBSDKManager& m) { m.SetUserSourceListener([](bool, const std::string&) {}); },
         {"SetUserSourceCallback"}},
        {[](ZRBSDKManager& m) {
             m.SetUserSourceListener([](bool, const std::string&, const std::string&) {});
         },
         {"SetUserSourceCallback(campaign)"}},
        {[](ZRBSDKManager& m) {
             m.SetFunctionSwitchListener({FunctionType::Function_bing}, [](FunctionType, bool) {});
         },
         {"SetFunctionSwitchCalllback(Function_bing)"}},
    };
    for (const Case& c : cases) {
        mNative->Calls.clear();
        c.Call(*mManager);
        EXPECT_EQ(mNative->Calls, c.NativeCalls);
    }
}

// SetLogEnable works on two levels: it sets the static switch that silences the bridge's own lines
// and passes the value on to the SDK.
TEST_F(ZRBSDKManagerTest, TheLogSwitchIsSetAndPassedOn) {
    mManager->SetLogEnable(false);
    EXPECT_FALSE(StaticOtherConfig::IsDebugLog);
    EXPECT_EQ(mNative->Calls, std::vector<std::string>{"SetLogEnable(False)"});
    mLog->Clear();
    mManager->LogEvent("quiet");
    EXPECT_TRUE(InfoLines().empty());
    mManager->SetLogEnable(true);
    EXPECT_TRUE(StaticOtherConfig::IsDebugLog);
}

// With no SDK there is nobody to answer later, so each flow has to finish inside the call itself.
// That is why the checks follow without a StepFrame.
TEST_F(ZRBSDKManagerTest, WithoutAnSDKEveryAdFlowGoesOnAtOnce) {
    UseDefaultNative();
    ASSERT_FALSE(mManager->HasNativeSDK());
    // What the app does on a target without the SDK, before starting it.
    mManager->SetIsNoAllAD(true);
    int initRuns = 0;
    mManager->InitSDK([&] { ++initRuns; });
    EXPECT_EQ(initRuns, 1);
    EXPECT_EQ(mManager->GetChannel(), AppChannel::None);

    int interRuns = 0;
    mManager->ShowInterstitialAd(ZRBIVAdPositionName::stage_end, [&] { ++interRuns; });
    std::optional<bool> reward;
    mManager->ShowRewardAd(ZRBRVPositionName::failure_reborn, [&](bool pEarned) { reward = pEarned; });
    EXPECT_EQ(interRuns, 1);
    EXPECT_EQ(reward, std::optional<bool>(true));
    EXPECT_FALSE(mManager->GetConfigBool(ZRBParamKey::LockEnemy));
    EXPECT_EQ(mManager->GetConfigStr(ZRBParamKey::SkinIDList), "8,5,11,12,13,10,14,2,6,1,7,9,4,3");
}

// Pins the order inside InitSDK: without an SDK the callback runs before InitSDK returns, so the
// defaults must be loaded before it is called. Loaded afterwards, the callback would find no skin
// list.
TEST_F(ZRBSDKManagerTest, AnInitCallbackThatRunsAtOnceAlreadyReadsTheDefaults) {
    UseDefaultNative();
    std::optional<std::string> skins;
    mManager->InitSDK([&] { skins = mManager->GetConfigStr(ZRBParamKey::SkinIDList); });
    EXPECT_EQ(skins, std::optional<std::string>("8,5,11,12,13,10,14,2,6,1,7,9,4,3"));
}

// The initialised state has to be recorded before the callback runs. Otherwise the inner InitSDK
// would start over and count a second launch. As it is, the inner call returns early and its
// callback is dropped, so runs stays at 1.
TEST_F(ZRBSDKManagerTest, AnInitCallbackThatAsksForInitAgainIsNotCountedTwice) {
    UseDefaultNative();
    int runs = 0;
    mManager->InitSDK([&] {
        ++runs;
        mManager->InitSDK([&] { ++runs; });
    });
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(mManager->LoginCount(), 1);
}
