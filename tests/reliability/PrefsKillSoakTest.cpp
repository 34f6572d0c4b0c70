// Kills a preference-store writer at random points and checks what the next open finds.
//
// The writer reports each value through a pipe only after its setter has returned, so every value
// the parent has read counts as committed: the reopened store must hold it, or a later value of
// the same key that the writer stored before it died. The short run (50 kills) is part of ctest;
// RK_PREFS_KILL_RUNS=1000 gives the long run.
#include "platform/core/Log.h"
#include "platform/prefs/PrefsStore.h"
#include "platform/prefs/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <poll.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace rk {
namespace {

namespace fs = std::filesystem;

constexpr int KEY_COUNT = 24;
constexpr int DEFAULT_RUNS = 50;

// What one commit report carries: the sequence number the writer stored under key Seq % KEY_COUNT.
struct Report {
    std::int32_t Seq;
};

std::string IntKey(int pSlot) {
    return "int" + std::to_string(pSlot);
}
std::string FloatKey(int pSlot) {
    return "float" + std::to_string(pSlot);
}
std::string TextKey(int pSlot) {
    return "text" + std::to_string(pSlot);
}

// One write of sequence number pSeq, spread over the three value types so that every kind of row
// is rewritten while the writer may die. A key changes type too: the text slot holds an int on odd
// rounds, which exercises the "another type replaces it" path under a crash.
void WriteSeq(PrefsStore& pStore, std::int32_t pSeq) {
    const int slot = pSeq % KEY_COUNT;
    switch ((pSeq / KEY_COUNT) % 3) {
    case 0:
        pStore.SetInt(IntKey(slot), pSeq);
        break;
    case 1:
        pStore.SetFloat(FloatKey(slot), static_cast<float>(pSeq));
        break;
    default:
        if ((pSeq / KEY_COUNT) % 2 == 0)
            pStore.SetString(TextKey(slot), "v" + std::to_string(pSeq) + std::string(pSeq % 200, 'x'));
        else
            pStore.SetInt(TextKey(slot), pSeq);
        break;
    }
    if (pSeq % 97 == 0) pStore.Save();
}

// The sequence number that the store holds for the write pSeq's slot and type, or -1.
std::int32_t StoredSeq(const PrefsStore& pStore, std::int32_t pSeq) {
    const int slot = pSeq % KEY_COUNT;
    switch ((pSeq / KEY_COUNT) % 3) {
    case 0:
        return pStore.GetInt(IntKey(slot), -1);
    case 1:
        return static_cast<std::int32_t>(pStore.GetFloat(FloatKey(slot), -1.f));
    default: {
        const std::string text = pStore.GetString(TextKey(slot), "");
        if (!text.empty()) return std::atoi(text.c_str() + 1);
        return pStore.GetInt(TextKey(slot), -1);
    }
    }
}

[[noreturn]] void RunWriter(const std::string& pPath, int pFd, std::int32_t pFirstSeq) {
    auto store = PrefsStore::Open(pPath);
    if (!store->IsPersistent()) _exit(3);
    for (std::int32_t seq = pFirstSeq;; ++seq) {
        WriteSeq(*store, seq);
        const Report report{seq};
        if (write(pFd, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) _exit(4);
    }
}

// Reads every report that has arrived, without blocking.
void Drain(int pFd, std::vector<Report>& pReports) {
    Report report{};
    while (read(pFd, &report, sizeof report) == static_cast<ssize_t>(sizeof report))
        pReports.push_back(report);
}

int Runs() {
    const char* env = std::getenv("RK_PREFS_KILL_RUNS");
    const int runs = env != nullptr ? std::atoi(env) : 0;
    return runs > 0 ? runs : DEFAULT_RUNS;
}

TEST(PrefsKillSoak, NoCorruptStoreAndNoLostCommittedValue) {
    test::TempDir dir;
    const std::string path = dir.File("prefs.db");
    std::mt19937 rng(20261225);
    // Kill points: mostly early (inside the first writes and the open), some late.
    std::uniform_int_distribution<int> delayUs(0, 30000);
    std::int32_t nextSeq = 0;
    int runsWithCommits = 0;
    const int runs = Runs();

    for (int run = 0; run < runs; ++run) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(path, fds[1], nextSeq);
        }
        close(fds[1]);
        fcntl(fds[0], F_SETFL, O_NONBLOCK);

        std::vector<Report> reports;
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs(rng));
        while (std::chrono::steady_clock::now() < until) {
            Drain(fds[0], reports);
            pollfd waitFor{fds[0], POLLIN, 0};
            poll(&waitFor, 1, 1);
        }
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        Drain(fds[0], reports);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status))
            << "the writer ended on its own in run " << run << " (status " << status << ")";

        LogCapture log;
        auto store = PrefsStore::Open(path);
        ASSERT_TRUE(store->IsPersistent()) << "run " << run;
        ASSERT_TRUE(log.Texts(LogLevel::Error).empty())
            << "run " << run << ": " << log.Texts(LogLevel::Error).front();
        for (const auto& entry : fs::directory_iterator(dir.Path()))
            ASSERT_EQ(entry.path().filename().string().find(".corrupt-"), std::string::npos)
                << "run " << run << " set a store aside: " << entry.path();

        // Every committed value is there, or a later one of the same slot and type.
        for (const Report& report : reports)
            ASSERT_GE(StoredSeq(*store, report.Seq), report.Seq)
                << "run " << run << " lost seq " << report.Seq;
        if (!reports.empty()) ++runsWithCommits;
        // The next writer goes on past whatever this one may have written after its last report.
        nextSeq = (reports.empty() ? nextSeq : reports.back().Seq + 1) + KEY_COUNT * 6;
    }
    // Guards the harness itself: kills that all land before the first commit would prove nothing.
    EXPECT_GT(runsWithCommits, runs / 2);
}

} // namespace
} // namespace rk
