/*
 * Pins down how ZRBProperties turns properties text into a table of keys and values. The first
 * test feeds texts straight to Parse and compares whole tables, so a missing, extra or changed
 * entry fails its case. The second goes through Load with files in the fixture's data directory: a
 * path that cannot be read as a file gives no table at all, while an empty file gives an empty
 * table.
 */
#include "ConfigFixture.h"

#include "sdkconfig/ZRBProperties.h"

#include <gtest/gtest.h>

using namespace Zorbel;
using Table = ZRBProperties::Table;

TEST(ZRBPropertiesTest, ParseRules) {
    struct Case {
        const char* Name;
        std::string Text;
        Table Expected;
    };
    const Case cases[] = {
        {"blanks around key and value", "ad_appid = 123 \n", {{"ad_appid", "123"}}},
        {"carriage returns",
         "AD_APPKEY=abc\r\nchannel=GW002\r\n",
         {{"AD_APPKEY", "abc"}, {"channel", "GW002"}}},
        {"no final line feed", "a=1\nb=2", {{"a", "1"}, {"b", "2"}}},
        {"two equals signs", "channel=a=b\nok=1\n", {{"ok", "1"}}},
        {"equals at the end too", "channel==\n", {}},
        {"no equals sign", "  channel  \n", {{"channel", ""}}},
        {"empty value", "channel=\n", {{"channel", ""}}},
        {"blank lines", "\n   \n\t\r\na=1\n\n", {{"a", "1"}}},
        {"later duplicate wins, first position kept", "a=1\nb=2\na=3\n", {{"a", "3"}, {"b", "2"}}},
        {"number sign is no comment", "# note\n#k=v\n", {{"# note", ""}, {"#k", "v"}}},
        {"colon is ordinary", "url=https://x.y:80/p\nk:v\n", {{"url", "https://x.y:80/p"}, {"k:v", ""}}},
        {"no escapes", "path=C:\\dir\\n\n", {{"path", "C:\\dir\\n"}}},
        {"byte-order mark",
         "\xEF\xBB\xBF"
         "app_name=Kick\n",
         {{"app_name", "Kick"}}},
        {"inner blanks stay", "app name = Room Kick \n", {{"app name", "Room Kick"}}},
        {"utf-8 values", "app_name = 踢房间\n", {{"app_name", "踢房间"}}},
        {"unicode white space is trimmed",
         "\xE3\x80\x80"
         "ad_appid\xC2\xA0=\xE2\x80\x83"
         "123\xE3\x80\x80\r\n\xE3\x80\x80\xC2\x85\n",
         {{"ad_appid", "123"}}},
        {"unicode white space inside stays",
         "app_name = Room\xE3\x80\x80Kick\n",
         {{"app_name", "Room\xE3\x80\x80Kick"}}},
        {"a lone continuation byte is no white space", "k = v\x80\n", {{"k", "v\x80"}}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        // EXPECT_EQ lets the loop go on after a mismatch, so the trace is what tells which row a
        // failure belongs to.
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(ZRBProperties::Parse(c.Text), c.Expected);
    }
}

class ZRBPropertiesFileTest : public test::ConfigFixture {};

TEST_F(ZRBPropertiesFileTest, LoadReadsTheFileOrGivesNoTable) {
    WriteFile("x.properties", "a = 1\r\nb=2");
    const auto table = ZRBProperties::Load((mDataDir / "x.properties").string());
    // The fatal ASSERT ends the test when nothing was loaded, because the next line dereferences
    // the optional.
    ASSERT_TRUE(table.has_value());
    EXPECT_EQ(*table, (Table{{"a", "1"}, {"b", "2"}}));
    EXPECT_FALSE(ZRBProperties::Load((mDataDir / "missing.properties").string()).has_value());
    EXPECT_FALSE(ZRBProperties::Load(mDataDir.string()).has_value()) << "a folder is not a file";
    // A file of zero bytes still counts as read: the optional holds a value, and that value has no
    // entries.
    WriteFile("empty.properties", "");
    const auto empty = ZRBProperties::Load((mDataDir / "empty.properties").string());
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());
}
