/*
 * Tests the bridge's utilities: values stashed in PlayerPrefs, the text form of dates, tolerant
 * comparison of numbers, and the handing of URLs to an opener. The stash tests write through
 * ZRBUtils and read the same entry straight from PlayerPrefs, which pins the key and the stored
 * form as well as the round trip. Stored dates build on both halves, since a date is kept as a
 * stash string that must parse again when it is read.
 */
#include "BridgeFixture.h"

#include "platform/device/Device.h"
#include "platform/prefs/PlayerPrefs.h"
#include "sdkbridge/ZRBUtils.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace Zorbel;
using test::BridgeFixture;

namespace {

class ZRBUtilsTest : public BridgeFixture {};

} // namespace

TEST_F(ZRBUtilsTest, StashValuesLiveUnderThePrefixedKey) {
    EXPECT_EQ(ZRBUtils::GetStashIntByKey("coins"), 0);
    EXPECT_EQ(ZRBUtils::GetStashIntByKey("coins", 9), 9);
    // A stash key gets a prefix, so coins is kept as Zorbel_coins. Changing the prefix would make
    // values stored under the old one unreachable.
    ZRBUtils::SaveStashIntByKeyValue("coins", 12);
    EXPECT_EQ(rk::PlayerPrefs::GetInt("Zorbel_coins", -1), 12);
    EXPECT_FALSE(rk::PlayerPrefs::HasKey("coins"));
    EXPECT_EQ(ZRBUtils::GetStashIntByKey("coins", 9), 12);

    EXPECT_EQ(ZRBUtils::GetStashStringByKey("name", "dflt"), "dflt");
    ZRBUtils::SaveStashStringByKeyValue("name", "kicker");
    EXPECT_EQ(rk::PlayerPrefs::GetString("Zorbel_name"), "kicker");
    EXPECT_EQ(ZRBUtils::GetStashStringByKey("name"), "kicker");
}

TEST_F(ZRBUtilsTest, FirstCheckIsTrueOnceEvenAcrossRestarts) {
    const rk::test::TempDir dir;
    const std::string file = dir.File("prefs.db");
    rk::PlayerPrefs::Open(file);
    // Asking also sets the mark: the first call stores 1 under the key and returns true, so a
    // second call returns false.
    EXPECT_TRUE(ZRBUtils::IfFirstCheckStash("tutorial"));
    EXPECT_FALSE(ZRBUtils::IfFirstCheckStash("tutorial"));
    EXPECT_TRUE(ZRBUtils::IfFirstCheckStash("other")) << "keys are independent";
    EXPECT_EQ(rk::PlayerPrefs::GetInt("Zorbel_tutorial", 0), 1);
    rk::PlayerPrefs::Close();
    rk::PlayerPrefs::Open(file);
    EXPECT_FALSE(ZRBUtils::IfFirstCheckStash("tutorial")) << "the store remembers after a restart";
    rk::PlayerPrefs::Close();
}

TEST(ZRBUtilsDates, TheStoredFormReadsBack) {
    struct Case {
        ZRBDateTime Date;
        const char* Text;
    };
    const Case cases[] = {
        {{1990, 1, 1, 0, 0, 0}, "1990-01-01 00:00:00"},
        {{2026, 3, 5, 7, 8, 9}, "2026-03-05 07:08:09"},
        {{2024, 2, 29, 23, 59, 59}, "2024-02-29 23:59:59"},
        {{2000, 12, 31, 12, 0, 1}, "2000-12-31 12:00:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(ZRBUtils::FormatDateTime(c.Date), c.Text);
        EXPECT_EQ(ZRBUtils::ParseDateTime(c.Text), std::optional<ZRBDateTime>(c.Date));
    }
}

// The parser has to check the calendar and the exact layout, not just read six numbers: 2023 has
// no 29 February, hour 24 is past the end, and one trailing space or a plus sign before a digit is
// enough to refuse the text.
TEST(ZRBUtilsDates, TextsThatAreNotDatesAreRefused) {
    for (const char* text :
         {"", "2026-02-30 10:00:00", "2023-02-29 10:00:00", "2026-13-01 10:00:00", "2026-00-10 10:00:00",
          "2026-01-01 24:00:00", "2026-01-01 10:60:00", "2026-01-01 10:00:60", "2026-1-5 10:00:00",
          "2026-01-05T10:00:00", "2026-01-05 10:00:00 ", "3/5/2026 7:08:09 AM", "0000-01-01 00:00:00",
          "2026-01-05 10:00", "2026-01-+5 10:00:00"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(ZRBUtils::ParseDateTime(text).has_value());
    }
}

TEST_F(ZRBUtilsTest, StoredDatesAndTheirFallback) {
    EXPECT_EQ(ZRBUtils::GetDateTimeFromStash("never"), (ZRBDateTime{1990, 1, 1, 0, 0, 0}));

    ZRBUtils::SaveCurrTime2StashWithStringDate("given", "2025-11-30 18:45:00");
    EXPECT_EQ(rk::PlayerPrefs::GetString("Zorbel_given"), "2025-11-30 18:45:00");
    EXPECT_EQ(ZRBUtils::GetDateTimeFromStash("given"), (ZRBDateTime{2025, 11, 30, 18, 45, 0}));

    // The time is taken on both sides of the save, so the test does not depend on everything
    // falling in the same second.
    const ZRBDateTime before = ZRBUtils::Now();
    ZRBUtils::SaveCurrTime2Stash("now");
    const ZRBDateTime after = ZRBUtils::Now();
    const ZRBDateTime stored = ZRBUtils::GetDateTimeFromStash("now");
    EXPECT_LE(before, stored);
    EXPECT_LE(stored, after);

    ZRBUtils::SaveCurrTime2StashWithStringDate("broken", "yesterday");
    // Cleared after the save, so the one error counted below comes from the read.
    mLog->Clear();
    EXPECT_EQ(ZRBUtils::GetDateTimeFromStash("broken"), ZRBUtils::DEFAULT_DATE_TIME);
    ASSERT_EQ(ErrorLines().size(), 1u);
    EXPECT_NE(ErrorLines()[0].find("Zorbel_broken"), std::string::npos);
}

TEST(ZRBUtilsDates, TodayIsYearMonthDay) {
    const ZRBDateTime before = ZRBUtils::Now();
    const std::string today = ZRBUtils::GetTodayDataStr();
    const ZRBDateTime after = ZRBUtils::Now();
    ASSERT_EQ(today.size(), 10u);
    const auto parsed = ZRBUtils::ParseDateTime(today + " 00:00:00");
    ASSERT_TRUE(parsed.has_value());
    // Midnight may pass between the calls, so the date is checked against a range, from the start
    // of the first day to the later time.
    const ZRBDateTime startOfBefore{before.Year, before.Month, before.Day, 0, 0, 0};
    EXPECT_LE(startOfBefore, *parsed);
    EXPECT_LE(*parsed, after);
}

TEST(ZRBUtilsCompare, Tolerances) {
    struct Case {
        double A;
        double B;
        bool Double;
        bool Float;
    };
    // The limit is strict: a difference of 0.0000009 counts as equal, but 0.000001 does not. It
    // does not grow with the values either, as 16777216 and 16777217 still differ as doubles.
    const Case cases[] = {
        {1.0, 1.0000005, true, true},     {1.0, 1.00001, false, false},  {1.0, 1.0, true, true},
        {1.0000005, 1.0, true, true},     {0.0, -0.0000009, true, true}, {0.0, 0.000001, false, false},
        {100.0, 100.0000001, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.A << " vs " << c.B);
        EXPECT_EQ(ZRBUtils::equalDouble(c.A, c.B), c.Double);
        EXPECT_EQ(ZRBUtils::FloatEqual(static_cast<float>(c.A), static_cast<float>(c.B)), c.Float);
    }
    // Single precision cannot tell these apart; double precision can.
    EXPECT_TRUE(ZRBUtils::FloatEqual(16777216.f, static_cast<float>(16777217.0)));
    EXPECT_FALSE(ZRBUtils::equalDouble(16777216.0, 16777217.0));
}

TEST_F(ZRBUtilsTest, URLsReachTheOpenerWholeOrNotAtAll) {
    std::vector<std::string> opened;
    ZRBUtils::SetUrlOpener([&](const std::string& pUrl) { opened.push_back(pUrl); });
    struct Case {
        std::string Url;
        bool Opens;
    };
    // The length 16 in the last row is needed: the text is 14 characters, a zero byte and an x,
    // and without the length the string would end before the zero byte and be an ordinary URL.
    const Case cases[] = {
        {"https://example.com/privacy", true},
        {"https://example.com/q?a=1&b=$(rm -rf ~);`x`|y 'z\"", true},
        {"", false},
        {"--help", false},
        {"-x https://example.com", false},
        {"https://example.com/\nforged line", false},
        {std::string("https://e.com/\0x", 16), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Url);
        opened.clear();
        mLog->Clear();
        ZRBUtils::OpenBrowserUrl(c.Url);
        EXPECT_EQ(opened, c.Opens ? std::vector<std::string>{c.Url} : std::vector<std::string>{});
        EXPECT_EQ(ErrorLines().size(), c.Opens ? 0u : 1u);
        // A refused URL may itself hold a line break, which must not split one log message into
        // two.
        for (const std::string& line : mLog->Texts())
            EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}

TEST_F(ZRBUtilsTest, WithoutAnOpenerOfItsOwnTheDevicesOpenerIsUsed) {
    rk::Device::SetUrlOpener("true");
    ZRBUtils::OpenBrowserUrl("https://example.com");
    EXPECT_TRUE(ErrorLines().empty());
    rk::Device::SetUrlOpener("/nonexistent/opener");
    ZRBUtils::OpenBrowserUrl("https://example.com");
    EXPECT_EQ(mLog->Count("[Error] OpenBrowserUrl : cannot open https://example.com"), 1);
    // The device's opener is static state that outlives the test, so it is put back for the ones
    // that follow.
    rk::Device::ResetForTests();
}
