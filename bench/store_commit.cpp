// What committing once per frame buys: a frame that changes 50 preferences, committed by the store in one
// transaction, against the same 50 changes written as 50 autocommit upserts (each its own transaction) to
// the same kind of file: WAL, synchronous=NORMAL, the same table. Every iteration writes new values, as an
// upsert of an unchanged value would do no I/O at all.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <vector>

#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/store/Store.h"

namespace {

constexpr int kKeysPerFrame = 50;

std::filesystem::path& scratch() {
    static std::filesystem::path dir;
    return dir;
}

// Google Benchmark calls each function several times on the same files; a value that only ever grows keeps
// every write a change.
int nextValue() {
    static int value = 0;
    return ++value;
}

std::vector<std::string> frameKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kKeysPerFrame; ++i) keys.push_back("Level" + std::to_string(i));
    return keys;
}

void storeFrame(benchmark::State& state) {
    pw::Trace trace;
    pw::Log log(trace);
    pw::Store store(log);
    store.open(scratch() / "store.db");
    if (!store.persistent()) return state.SkipWithError("the store could not open its file");
    const auto keys = frameKeys();
    for (auto _ : state) {
        for (const auto& key : keys) store.setInt(key, nextValue());
        store.commit();
    }
    if (store.transactions() != std::uint64_t(state.iterations()))
        state.SkipWithError("the store did not write one transaction per frame");
}

void autocommitRows(benchmark::State& state) {
    sqlite3* db = nullptr;
    const std::string file = (scratch() / "autocommit.db").string();
    sqlite3_stmt* upsert = nullptr;
    bool ready = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                 sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; "
                                  "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID",
                              nullptr, nullptr, nullptr) == SQLITE_OK &&
                 sqlite3_prepare_v2(db, "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                                        "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                                    -1, &upsert, nullptr) == SQLITE_OK;
    if (!ready) {
        state.SkipWithError(sqlite3_errmsg(db));
    } else {
        const auto keys = frameKeys();
        for (auto _ : state) {
            for (const auto& key : keys) {
                sqlite3_bind_text(upsert, 1, key.data(), int(key.size()), SQLITE_STATIC);
                sqlite3_bind_int(upsert, 2, nextValue());
                if (sqlite3_step(upsert) != SQLITE_DONE) {
                    state.SkipWithError(sqlite3_errmsg(db));
                    break;
                }
                sqlite3_reset(upsert);
            }
        }
    }
    sqlite3_finalize(upsert);
    sqlite3_close(db);
}

// Keeps each benchmark's real time per iteration so that the ratio comes from this very run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                realTime[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> realTime;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::string pattern = (std::filesystem::temp_directory_path() / "parkway-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    scratch() = pattern;

    const std::string store = "store_frame/50_keys", plain = "autocommit/50_rows";
    benchmark::RegisterBenchmark(store.c_str(), storeFrame)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark(plain.c_str(), autocommitRows)->Unit(benchmark::kMicrosecond)->UseRealTime();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::error_code ec;
    std::filesystem::remove_all(scratch(), ec);

    // Both names carry "/real_time" once UseRealTime() is on.
    auto timeOf = [&](const std::string& name) {
        auto it = reporter.realTime.find(name + "/real_time");
        return it == reporter.realTime.end() ? 0.0 : it->second;
    };
    const double frame = timeOf(store), autocommit = timeOf(plain);
    if (frame <= 0 || autocommit <= 0) {
        std::fprintf(stderr, "store_commit: both benchmarks must run to give the ratio\n");
        return 1;
    }
    std::printf("ratio: store_frame_speedup %.2f (goal >= 10)\n", autocommit / frame);
    return 0;
}
