/*
 * Checks which log lines ZRBDebugger lets through its two switches, reading them back through an
 * rk::LogCapture. StaticOtherConfig::IsDebugLog filters by kind of line, while
 * SetEngineLogger(false) stops errors as well. Both switches outlive a single test, so each test
 * turns its switch back on.
 */
#include "sdkbridge/ZRBDebugger.h"
#include "platform/core/Log.h"
#include "progression/StaticOtherConfig.h"

#include <gtest/gtest.h>

using namespace Zorbel;

TEST(ZRBDebuggerTest, TheSwitchGatesDebugAndWarningLinesButNeverErrors) {
    struct Case {
        bool On;
        std::vector<rk::LogCapture::Line> Expected;
    };
    const Case cases[] = {
        {true,
         {{rk::LogLevel::Info, "debug"},
          {rk::LogLevel::Warning, "warn"},
          {rk::LogLevel::Error, "[Error] bad"},
          {rk::LogLevel::Info, "formatted 3 True"}}},
        {false, {{rk::LogLevel::Error, "[Error] bad"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.On);
        StaticOtherConfig::IsDebugLog = c.On;
        // A new capture for each case keeps the lines of the first case out of the count for the
        // second.
        rk::LogCapture log;
        ZRBDebugger::LogDebug("debug");
        ZRBDebugger::LogWarning("warn");
        ZRBDebugger::LogError("bad");
        ZRBDebugger::LogDebugf("formatted {} {}", 3, ZRBDebugger::BoolText(true));
        const auto lines = log.Lines();
        // Stops here on a mismatch, because the loop below indexes both lists with the same i.
        ASSERT_EQ(lines.size(), c.Expected.size());
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].Level, c.Expected[i].Level);
            EXPECT_EQ(lines[i].Text, c.Expected[i].Text);
        }
    }
    StaticOtherConfig::IsDebugLog = true;
}

TEST(ZRBDebuggerTest, TheEngineLoggerSwitchSilencesEverything) {
    rk::LogCapture log;
    ZRBDebugger::SetEngineLogger(false);
    ZRBDebugger::LogError("hidden");
    ZRBDebugger::SetEngineLogger(true);
    ZRBDebugger::LogError("shown");
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"[Error] shown"});
}
