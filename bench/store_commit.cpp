// What committing once per frame buys: a frame that changes 50 preferences, committed by the store in one
// transaction, against the same 50 changes written as 50 autocommit upserts (each its own transaction) to
// the same kind of file: WAL, synchronous=NORMAL, the same table. Every iteration writes new values, as an
// upsert of an unchanged value would do no I/O at all.
//
// Measured on two file systems, each figure the median of five runs: the one the game's data folder lives
// on (store_frame_speedup), where a commit's cost is mostly the file system's, and a memory file system
// (/dev/shm: store_frame_speedup_memfs), where there is almost no I/O to save and what counts is the
// store's own work per key.
#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <sys/vfs.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "bench/Ratio.h"
#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "engine/store/Store.h"

namespace {

namespace fs = std::filesystem;

constexpr int kKeysPerFrame = 50;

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

void storeFrame(benchmark::State& state, fs::path dir) {
    pw::Trace trace;
    pw::Log log(trace);
    pw::Store store(log);
    store.open(dir / "store.db");
    if (!store.persistent()) return state.SkipWithError("the store could not open its file");
    const auto keys = frameKeys();
    const auto before = store.transactions();
    for (auto _ : state) {
        for (const auto& key : keys) store.setInt(key, nextValue());
        store.commit();
    }
    if (store.transactions() - before != std::uint64_t(state.iterations()))
        state.SkipWithError("the store did not write one transaction per frame");
}

void autocommitRows(benchmark::State& state, fs::path dir) {
    sqlite3* db = nullptr;
    const std::string file = (dir / "autocommit.db").string();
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

// Where the game keeps its store when no folder is given (app/main.cpp): the scratch folder goes on the
// same file system, beside it in the first of its folders that exists, never inside the player's data.
fs::path dataFolderFileSystem() {
    fs::path data;
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && *x) data = fs::path(x) / "parkway";
    else if (const char* h = std::getenv("HOME"); h && *h) data = fs::path(h) / ".local/share/parkway";
    else data = fs::current_path() / ".parkway-data";
    std::error_code ec;
    for (fs::path p = data.parent_path(); !p.empty(); p = p.parent_path()) {
        if (fs::is_directory(p, ec)) return p;
        if (p == p.parent_path()) break;
    }
    return fs::temp_directory_path();
}

// A fresh folder under `parent`, removed when the run ends.
struct Scratch {
    fs::path dir;
    explicit Scratch(const fs::path& parent) {
        std::string pattern = (parent / "parkway-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) dir = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }
};

bool onMemoryFileSystem(const fs::path& p) {
    struct statfs s {};
    constexpr long kTmpfsMagic = 0x01021994;
    return statfs(p.c_str(), &s) == 0 && static_cast<long>(s.f_type) == kTmpfsMagic;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Scratch data(dataFolderFileSystem()), memory("/dev/shm");
    if (data.dir.empty() || memory.dir.empty()) {
        std::perror("store_commit: cannot make the scratch folders");
        return 1;
    }
    if (!onMemoryFileSystem(memory.dir)) {
        std::fprintf(stderr, "store_commit: /dev/shm is not a memory file system here\n");
        return 1;
    }
    std::printf("data folder's file system: %s\nmemory file system: %s\n", data.dir.c_str(), memory.dir.c_str());

    struct Place {
        const char* suffix;
        const char* ratio;
        fs::path dir;
    };
    // The memory file system first: the writes to disk leave the kernel writing back for a while after,
    // which would slow whatever ran next.
    const std::vector<Place> places{{"memfs", "store_frame_speedup_memfs", memory.dir},
                                    {"data_folder", "store_frame_speedup", data.dir}};
    for (const Place& p : places) {
        benchmark::RegisterBenchmark((std::string("store_frame_") + p.suffix).c_str(), storeFrame, p.dir)
            ->Apply(pw::bench::measure);
        benchmark::RegisterBenchmark((std::string("autocommit_") + p.suffix).c_str(), autocommitRows, p.dir)
            ->Apply(pw::bench::measure);
    }
    pw::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    bool ok = true;
    for (const Place& p : places)
        ok = pw::bench::printRatioAtLeast(reporter, p.ratio, std::string("autocommit_") + p.suffix,
                                          std::string("store_frame_") + p.suffix, 10) && ok;
    return ok ? 0 : 1;
}
