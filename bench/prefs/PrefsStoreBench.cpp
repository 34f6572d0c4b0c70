/*
 * Measures the cost of preference reads and writes with Google Benchmark, mostly against a
 * temporary SQLite-backed store. Each store benchmark builds its own BenchStore before the timed
 * loop, so opening and filling the file is not counted, and the destructor closes and deletes it
 * afterwards. The reads cover a float, an int and a key that was not stored; the writes contrast a
 * changing value with a repeated one. One further read goes through the static PlayerPrefs
 * interface instead.
 */
#include "platform/prefs/PlayerPrefs.h"
#include "platform/prefs/PrefsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A file-backed store in a private temp directory, so writes pay for the real journal.
class BenchStore {
public:
    BenchStore() {
        std::string pattern = (std::filesystem::temp_directory_path() / "rk-prefs-bench-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in the buffer itself, hence the mutable string; mDir is
        // set only when the directory was really created.
        if (mkdtemp(pattern.data())) mDir = pattern;
        mStore = rk::PrefsStore::Open((mDir / "prefs.db").string());
        mStore->SetFloat("MoveSpeed", 5.5f);
        mStore->SetInt("Coins", 120);
        for (int i = 0; i < 200; ++i)
            mStore->SetInt("Filler" + std::to_string(i), i);
    }
    ~BenchStore() {
        // Release the store before deleting its directory; left to member destruction, it would go
        // only after this body had run.
        mStore.reset();
        std::error_code ec;
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        if (!mDir.empty()) std::filesystem::remove_all(mDir, ec);
    }
    rk::PrefsStore& operator*() { return *mStore; }

private:
    std::filesystem::path mDir;
    std::unique_ptr<rk::PrefsStore> mStore;
};

void BM_GetFloatCached(benchmark::State& pState) {
    BenchStore store;
    for (auto _ : pState)
        benchmark::DoNotOptimize((*store).GetFloat("MoveSpeed", 0.f));
}
BENCHMARK(BM_GetFloatCached);

void BM_GetIntCached(benchmark::State& pState) {
    BenchStore store;
    for (auto _ : pState)
        benchmark::DoNotOptimize((*store).GetInt("Coins", 0));
}
BENCHMARK(BM_GetIntCached);

void BM_GetIntMissing(benchmark::State& pState) {
    BenchStore store;
    for (auto _ : pState)
        benchmark::DoNotOptimize((*store).GetInt("NoSuchKey", 0));
}
BENCHMARK(BM_GetIntMissing);

void BM_PlayerPrefsGetFloat(benchmark::State& pState) {
    rk::PlayerPrefs::SetFloat("MoveSpeed", 5.5f);
    for (auto _ : pState)
        benchmark::DoNotOptimize(rk::PlayerPrefs::GetFloat("MoveSpeed"));
    // No BenchStore cleans up here, so the benchmark closes the static store itself.
    rk::PlayerPrefs::Close();
}
BENCHMARK(BM_PlayerPrefsGetFloat);

// Each iteration writes a new value, so every one reaches SQLite.
void BM_SetIntChanging(benchmark::State& pState) {
    BenchStore store;
    // Counts 1, 2, 3 and so on, so the first write already differs from the 120 stored by the
    // constructor.
    int value = 0;
    for (auto _ : pState)
        (*store).SetInt("Coins", ++value);
}
BENCHMARK(BM_SetIntChanging);

// Rewriting the value already stored, as a settings screen does every frame.
void BM_SetIntUnchanged(benchmark::State& pState) {
    BenchStore store;
    // Must stay equal to the constructor's value for Coins, or the first write would be a change.
    for (auto _ : pState)
        (*store).SetInt("Coins", 120);
}
BENCHMARK(BM_SetIntUnchanged);

} // namespace
