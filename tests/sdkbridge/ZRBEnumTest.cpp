/*
 * Pins the numeric value and the text of each enumeration entry used by the SDK bridge, and the
 * rules for turning one into the other. ExpectExactly takes a hand-written list and drives
 * EnumName and TryParseEnum both ways for each entry. The remaining tests cover input outside
 * those lists: near-miss names, odd number forms and values that have no name.
 */
#include "sdkbridge/AdShowFailCodeType.h"
#include "sdkbridge/AppChannel.h"
#include "sdkbridge/CommonCallbackCode.h"
#include "sdkbridge/FunctionType.h"
#include "sdkbridge/IVADType.h"
#include "sdkbridge/StageResult.h"
#include "sdkbridge/TrackingEventType.h"
#include "sdkbridge/ZRBBannerAlign.h"
#include "sdkbridge/ZRBIVAdPositionName.h"
#include "sdkbridge/ZRBNativePositionName.h"
#include "sdkbridge/ZRBRVPositionName.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Zorbel;

namespace {

struct Named {
    int Value;
    const char* Name;
};

// Names and values cross to the SDK, so every one is pinned here, written out independently of the
// enumerations' own tables.
template <class E>
void ExpectExactly(const std::vector<Named>& pExpected) {
    // The loop below only proves that the expected entries exist. Comparing the sizes first also
    // catches an entry that was added to the enumeration but not to the list here.
    ASSERT_EQ(ZRBEnumInfo<E>::ENTRIES.size(), pExpected.size());
    for (const Named& expected : pExpected) {
        SCOPED_TRACE(expected.Name);
        const E value = static_cast<E>(expected.Value);
        EXPECT_EQ(EnumName(value), expected.Name);
        // Starts as the zero value, which is a real entry in several enumerations, so the result
        // of the parse has to be asserted as well as the value.
        E parsed{};
        ASSERT_TRUE(TryParseEnum(expected.Name, parsed));
        EXPECT_EQ(static_cast<int>(parsed), expected.Value);
        E fromNumber{};
        // Numbers are accepted as text too: for GooglePlay both "GooglePlay" and "3" must give the
        // value 3.
        ASSERT_TRUE(TryParseEnum(std::to_string(expected.Value), fromNumber));
        EXPECT_EQ(fromNumber, value);
    }
}

} // namespace

TEST(ZRBEnumTest, EveryEnumerationHasExactlyItsNamesAndValues) {
    ExpectExactly<ZRBIVAdPositionName>({{0, "stage_end"}});
    ExpectExactly<ZRBNativePositionName>({{0, "Native_Stage_Success"}, {1, "Native_Stage_Fail"}});
    ExpectExactly<ZRBRVPositionName>({{0, "get_new_shoes"}, {1, "speed_faster"}, {2, "failure_reborn"}});
    ExpectExactly<FunctionType>({{0, "Function_wangz"},
                                 {1, "Function_bing"},
                                 {2, "Function_IA"},
                                 {3, "Function_IP"},
                                 {4, "Function_name"},
                                 {5, "Function_other1"},
                                 {6, "Function_other2"},
                                 {7, "Function_other3"}});
    ExpectExactly<IVADType>({{0, "IV1"},
                             {1, "IV2"},
                             {2, "IV3"},
                             {3, "IV4"},
                             {4, "IV5"},
                             {5, "IV6"},
                             {6, "IV7"},
                             {7, "iv8"},
                             {8, "MAX"}});
    ExpectExactly<TrackingEventType>(
        {{0, "GuildStart"}, {1, "GuildEnd"}, {2, "FirstOperateGame"}, {3, "Max"}});
    ExpectExactly<AdShowFailCodeType>(
        {{57, "AdShowFailReal"}, {58, "AdIsNotReady"}, {59, "AdIsReadyCannotShow"}});
    // The order of a list does not matter, since each entry is looked up on its own; here 34
    // stands before 10.
    ExpectExactly<ZRBBannerAlign>({{34, "BannerCenterBottomAlign"}, {10, "BannerCenterTopAlign"}});
    ExpectExactly<CommonCallbackCode>(
        {{990001, "FirebaseOnlineParamGet_Succ"}, {990002, "FirebaseOnlineParamGet_Failed"}});
    ExpectExactly<StageResult>({{0, "StageSucc"}, {1, "StageFail"}, {2, "StageRetry"}, {3, "StageBack"}});
    ExpectExactly<AppChannel>({{0, "None"},
                               {1, "AppStore_GB"},
                               {2, "AppStore_CN"},
                               {3, "GooglePlay"},
                               {4, "DY012"},
                               {5, "GW002"},
                               {6, "HY003"},
                               {7, "OP004"},
                               {8, "VO005"},
                               {9, "XM006"},
                               {10, "HW007"},
                               {11, "TX008"},
                               {12, "TP009"},
                               {13, "MM010"},
                               {14, "ZX011"},
                               {15, "KS012"},
                               {16, "PJ000"},
                               {10000, "AndroidRoot"}});
}

TEST(ZRBEnumTest, ParsingTakesExactNamesAndKnownValuesOnly) {
    struct Case {
        const char* Text;
        bool Parses;
        AppChannel Expected;
    };
    // Names must match in case and without surrounding spaces. Numbers may carry a plus sign or
    // leading zeros, so "+3" and "03" both give GooglePlay, but the value must belong to an entry:
    // "42" is a well-formed number and still fails. "99999999999" does not fit a 32-bit int and
    // must be refused rather than wrapped to some other value.
    const Case cases[] = {
        {"GooglePlay", true, AppChannel::GooglePlay},
        {"googleplay", false, AppChannel::None},
        {"GOOGLEPLAY", false, AppChannel::None},
        {" GooglePlay", false, AppChannel::None},
        {"GooglePlay ", false, AppChannel::None},
        {"", false, AppChannel::None},
        {"3", true, AppChannel::GooglePlay},
        {"+3", true, AppChannel::GooglePlay},
        {"03", true, AppChannel::GooglePlay},
        {"10000", true, AppChannel::AndroidRoot},
        {"42", false, AppChannel::None},
        {"-1", false, AppChannel::None},
        {"3x", false, AppChannel::None},
        {"+", false, AppChannel::None},
        {"+-3", false, AppChannel::None},
        {"99999999999", false, AppChannel::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        // KS012 is not the expected result of any row, so an output that was overwritten on
        // failure, even with None, shows up in the check below.
        AppChannel parsed = AppChannel::KS012;
        EXPECT_EQ(TryParseEnum(c.Text, parsed), c.Parses);
        EXPECT_EQ(parsed, c.Parses ? c.Expected : AppChannel::KS012)
            << "a failed parse leaves the output alone";
    }
}

TEST(ZRBEnumTest, AValueWithoutANameIsWrittenAsItsNumber) {
    // A number with no entry still gives usable text, sign included, instead of an empty string or
    // an error.
    EXPECT_EQ(EnumName(static_cast<CommonCallbackCode>(123)), "123");
    EXPECT_EQ(EnumName(static_cast<AppChannel>(-7)), "-7");
}
