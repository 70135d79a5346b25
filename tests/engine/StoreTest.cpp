/*
 * Checks a key-value store that keeps int, float and string values in an SQLite file: what a
 * write, commit, deletion, failure or crash leaves in memory, in the file and in its -wal. Reads
 * see a value as soon as it is set, while the file gets it at commit(), flush() or when the store
 * is destroyed, so the inner scopes decide what a later store finds. Results are judged from
 * outside the writing store: by a second store, a plain SQLite connection, the bytes and stamps of
 * the files, and the logged lines. Where another process is needed, a forked child plays it, and
 * pipes or its exit status keep both sides in order.
 */
#include "engine/store/Store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sched.h>
#include <poll.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <climits>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <thread>
#include <type_traits>
#include <variant>
#include <vector>

#include "engine/log/Log.h"
#include "engine/log/Trace.h"
#include "tests/engine/ScratchDir.h"

namespace pw {
namespace {

using test::ScratchDir;

// Gathers what a store logs so that a test can count the lines. Tests that expect a warning make
// one of their own, which keeps their counts apart from those of the fixture's log.
struct StoreLog {
    Trace trace;
    // The log is built on the trace, and members are initialised in the order they are declared,
    // so the trace has to stand first.
    Log log{trace};

    std::vector<std::string> errors() const { return level("error: "); }
    std::vector<std::string> warnings() const { return level("warning: "); }
    // rfind with position 0 can match only at the start of the text, so a warning that mentions
    // "error: " further on is not counted as an error. The returned texts keep their prefix.
    std::vector<std::string> level(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& line : trace.lines())
            if (line.kind == "log" && line.text.rfind(prefix, 0) == 0) out.push_back(line.text);
        return out;
    }
};

// The file lies in a subfolder that the fixture does not make, so a test that writes there without
// a store creates the folder first. Stores declared in a test body are destroyed before these
// members, so the commit in a store's destructor still has its log.
class StoreTest : public ::testing::Test {
protected:
    ScratchDir dir;
    std::filesystem::path file = dir / "data/prefs.db";
    StoreLog out;
};

// Binary mode keeps every byte as it is. A file that cannot be opened reads as an empty string,
// just like an empty file, so comparisons mean something only where one side is known to have
// content.
std::string readBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// What a write to a file would change. Size -1 stands for a file that cannot be examined, and two
// such stamps compare equal, so a test must first make sure that the file exists.
struct FileStamp {
    off_t size = -1;
    timespec mtime{};
    bool operator==(const FileStamp& o) const {
        return size == o.size && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec;
    }
};

FileStamp stampOf(const std::filesystem::path& p) {
    struct stat st {};
    if (::stat(p.c_str(), &st) != 0) return {};
    return {st.st_size, st.st_mtim};
}

// SQLite names its write-ahead log by adding "-wal" to the whole file name, extension included:
// prefs.db gives prefs.db-wal.
std::filesystem::path walOf(const std::filesystem::path& db) { return db.string() + "-wal"; }

TEST_F(StoreTest, AbsentKeysReadAsTheCallersDefault) {
    Store store(out.log);
    store.open(file);
    EXPECT_EQ(store.getInt("Coin"), 0);
    EXPECT_EQ(store.getInt("Coin", 7), 7);
    EXPECT_EQ(store.getFloat("SoundVolume"), 0.f);
    EXPECT_EQ(store.getFloat("SoundVolume", 1.f), 1.f);
    EXPECT_EQ(store.getString("Name"), "");
    EXPECT_EQ(store.getString("Name", "none"), "none");
    EXPECT_FALSE(store.hasKey("Coin"));
    EXPECT_TRUE(store.persistent());
    EXPECT_TRUE(std::filesystem::exists(file)) << "open() creates the folders and the file";
    EXPECT_TRUE(out.errors().empty());
}

TEST_F(StoreTest, KeysAreCaseSensitiveAndAReadOfAnotherTypeYieldsTheDefault) {
    Store store(out.log);
    store.open(file);
    store.setInt("Coin", 5);
    store.setFloat("Volume", 0.25f);
    store.setString("Name", "7");

    EXPECT_EQ(store.getInt("Coin"), 5);
    EXPECT_EQ(store.getInt("coin", -1), -1);
    EXPECT_EQ(store.getInt("COIN", -1), -1);
    EXPECT_FALSE(store.hasKey("coin"));

    EXPECT_EQ(store.getFloat("Coin", 9.5f), 9.5f);
    EXPECT_EQ(store.getString("Coin", "d"), "d");
    EXPECT_EQ(store.getInt("Volume", 3), 3);
    EXPECT_EQ(store.getString("Volume", "d"), "d");
    EXPECT_EQ(store.getInt("Name", 3), 3) << "a text that looks like a number is still a text";
    EXPECT_EQ(store.getFloat("Name", 2.f), 2.f);
    EXPECT_TRUE(store.hasKey("Name")) << "hasKey ignores the type";

    store.setFloat("Coin", 5.f);  // a write of another type replaces the value and its type
    EXPECT_EQ(store.getInt("Coin", -1), -1);
    EXPECT_EQ(store.getFloat("Coin"), 5.f);
}

// Each value must come back from the file with its type and every bit intact.
TEST_F(StoreTest, ValuesSurviveAReopenWithTheirTypes) {
    struct Row {
        std::string key;
        StoreValue value;
    };
    // Entries with a null character inside give their length, as std::string("a\0b") would stop
    // after the "a". The spelled-out types choose which alternative the variant holds, and with it
    // the setter used below.
    const std::vector<Row> rows = {
        {"int", std::int32_t{42}},
        {"intMin", std::int32_t{INT_MIN}},
        {"intMax", std::int32_t{INT_MAX}},
        {"floatWhole", 2.f},  // must not come back as an integer
        {"floatTiny", std::numeric_limits<float>::denorm_min()},
        {"floatNegZero", -0.f},
        {"floatInf", -std::numeric_limits<float>::infinity()},
        {"floatNaN", std::numeric_limits<float>::quiet_NaN()},
        {"textNumber", std::string("5")},
        {"textEmpty", std::string()},
        {"textUtf8", std::string("Gänge \xe2\x9c\x93")},
        {"textNul", std::string("a\0b", 3)},
        {"textLong", std::string(100000, 'x')},
        {"", std::int32_t{1}},  // the empty key is a key like any other
        {std::string("k\0ey", 4), std::int32_t{2}},
    };
    {
        // This scope ends before the second store is opened, so what that one reads has come from
        // the file and not from the memory of the writer.
        Store store(out.log);
        store.open(file);
        for (const auto& r : rows) {
            // A variant holds one alternative at a time, so just one of these three conditions is
            // true for a row.
            if (auto i = std::get_if<std::int32_t>(&r.value)) store.setInt(r.key, *i);
            if (auto f = std::get_if<float>(&r.value)) store.setFloat(r.key, *f);
            if (auto s = std::get_if<std::string>(&r.value)) store.setString(r.key, *s);
        }
        store.commit();
    }
    Store store(out.log);
    store.open(file);
    for (const auto& r : rows) {
        SCOPED_TRACE("key \"" + r.key + "\"");
        ASSERT_TRUE(store.hasKey(r.key));
        if (auto i = std::get_if<std::int32_t>(&r.value)) {
            // The defaults -7, -7.f and "?" are not among the rows, so a value that was lost
            // cannot pass for one that was read.
            EXPECT_EQ(store.getInt(r.key, -7), *i);
            EXPECT_EQ(store.getFloat(r.key, -7.f), -7.f);
        }
        if (auto f = std::get_if<float>(&r.value)) {
            // A NaN is unequal to itself, so it is only asked whether it is still a NaN. The
            // others are compared by their bits, because -0.f == 0.f holds and would hide a lost
            // sign.
            float back = store.getFloat(r.key, -7.f);
            if (std::isnan(*f))
                EXPECT_TRUE(std::isnan(back));
            else
                EXPECT_EQ(std::bit_cast<std::uint32_t>(back), std::bit_cast<std::uint32_t>(*f));
            EXPECT_EQ(store.getInt(r.key, -7), -7);
        }
        if (auto s = std::get_if<std::string>(&r.value)) {
            EXPECT_EQ(store.getString(r.key, "?"), *s);
            EXPECT_EQ(store.getInt(r.key, -7), -7);
        }
    }
    EXPECT_TRUE(out.errors().empty());
}

TEST_F(StoreTest, WritesWithoutACommitStayInMemoryOnly) {
    {
        Store store(out.log);
        store.open(file);
        store.setInt("Coin", 1);
        // Puts 1 into the file. The 2 written next stays uncommitted, so the two values tell the
        // file and the memory apart.
        store.flush();
        store.setInt("Coin", 2);
        EXPECT_EQ(store.getInt("Coin"), 2) << "reads see the write before any commit";
        // Inspect the file from another connection while the store still holds its write.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = 'Coin'", -1, &s, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_EQ(sqlite3_column_int(s, 0), 1);
        // The statement goes before the connection: sqlite3_close refuses to close while a
        // statement is still open.
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    // The destructor commits what was still marked, as a clean exit should.
    Store store(out.log);
    store.open(file);
    EXPECT_EQ(store.getInt("Coin"), 2);
}

TEST_F(StoreTest, ACommitWritesAllChangedKeysInOneTransaction) {
    Store store(out.log);
    store.open(file);
    for (int i = 0; i < 200; ++i) store.setInt("key" + std::to_string(i), i);
    // The -wal may not exist before the first commit, in which case its growth is counted from
    // zero.
    const auto walBefore = std::filesystem::exists(walOf(file)) ? std::filesystem::file_size(walOf(file)) : 0;
    store.commit();
    EXPECT_EQ(store.transactions(), 1u);
    // Seen from the file: 200 autocommits would append at least 200 WAL frames of one page each; one
    // transaction of 200 small rows touches a handful of pages.
    const auto frame = 4096 + 24;
    // A frame is a page of 4096 bytes with 24 bytes of header, and the -wal itself starts with 32
    // bytes. The limit is thus 32 + 8 * 4120 = 32992 bytes, while 200 separate frames would take
    // 824000.
    const auto walGrowth = std::filesystem::file_size(walOf(file)) - walBefore;
    EXPECT_LE(walGrowth, 32u + 8u * frame);

    // Overwrites, deletions and a new key go into one commit. Of the keys checked below, key5
    // becomes 1005, key120 is deleted and key199 keeps its first value.
    for (int i = 0; i < 100; ++i) store.setInt("key" + std::to_string(i), i + 1000);
    for (int i = 100; i < 150; ++i) store.deleteKey("key" + std::to_string(i));
    store.setString("other", "x");
    store.commit();
    EXPECT_EQ(store.transactions(), 2u);
    store.commit();
    EXPECT_EQ(store.transactions(), 2u) << "nothing changed since the last commit";

    // Opened while the first store is still open, so it sees just what has been committed, with no
    // help from a destructor.
    Store reopened(out.log);
    reopened.open(file);
    EXPECT_EQ(reopened.getInt("key5"), 1005);
    EXPECT_FALSE(reopened.hasKey("key120"));
    EXPECT_EQ(reopened.getInt("key199"), 199);
    EXPECT_EQ(reopened.getString("other"), "x");
}

// A commit writes its keys in statements of many rows: every count at and around their sizes must land
// each key with its own value and type, whether it is new or overwrites a row.
TEST_F(StoreTest, CommitsOfAnySizeWriteEveryKeyWithItsOwnValue) {
    // The index picks the type and the round changes the value, so an old value cannot pass for
    // its overwrite. Index 3 in round 1 gives the int 31, index 4 the float 4.25 and index 5 the
    // text "text5/1". Quarters of this size are exact in a float, so the comparison with == below
    // is exact too.
    auto valueOf = [](int i, int round) -> StoreValue {
        switch (i % 3) {
            case 0: return std::int32_t{i * 10 + round};
            case 1: return static_cast<float>(i) + 0.25f * static_cast<float>(round);
            default: return "text" + std::to_string(i) + "/" + std::to_string(round);
        }
    };
    auto set = [](Store& s, const std::string& key, const StoreValue& v) {
        if (auto i = std::get_if<std::int32_t>(&v)) s.setInt(key, *i);
        if (auto f = std::get_if<float>(&v)) s.setFloat(key, *f);
        if (auto t = std::get_if<std::string>(&v)) s.setString(key, *t);
    };
    // The counts lie just below, on and just above 32, 64 and 128, where an error at the edge of a
    // group of rows would show, and 300 goes well past them.
    for (int count : {1, 2, 3, 31, 32, 33, 63, 64, 65, 127, 128, 129, 300}) {
        SCOPED_TRACE(std::to_string(count) + " keys");
        // Every count starts in its own folder, so rows of the count before cannot raise the
        // number of rows checked at the end.
        ScratchDir here;
        const auto path = here / "prefs.db";
        {
            Store store(out.log);
            store.open(path);
            for (int i = 0; i < count; ++i) set(store, "k" + std::to_string(i), valueOf(i, 0));
            store.commit();
            // Overwrites every other key, and adds one: old and new rows in the same statements.
            for (int i = 0; i < count; i += 2) set(store, "k" + std::to_string(i), valueOf(i, 1));
            store.setInt("extra", count);
            store.commit();
            EXPECT_EQ(store.transactions(), 2u);
        }
        Store back(out.log);
        back.open(path);
        EXPECT_EQ(back.getInt("extra"), count);
        int wrong = 0;
        for (int i = 0; i < count; ++i) {
            const std::string key = "k" + std::to_string(i);
            // Even indexes were written again in round 1, odd ones still hold round 0. With 3
            // keys, k0 and k2 are expected from round 1 and k1 from round 0.
            const StoreValue want = valueOf(i, i % 2 == 0 ? 1 : 0);
            // The type of the wanted value picks the getter, so a value stored under the wrong
            // type comes back as the default and counts as wrong. valueOf makes no negative number
            // and no "?", so the defaults cannot match by chance.
            const bool same = std::visit(
                [&](const auto& w) {
                    using T = std::decay_t<decltype(w)>;
                    if constexpr (std::is_same_v<T, std::int32_t>) return back.getInt(key, -1) == w;
                    else if constexpr (std::is_same_v<T, float>) return back.getFloat(key, -1.f) == w;
                    else return back.getString(key, "?") == w;
                },
                want);
            // Every wrong key is counted but only the first three are named, which keeps the
            // output short when a whole statement goes wrong.
            if (!same && ++wrong <= 3) ADD_FAILURE() << key << " does not hold what was written last";
        }
        EXPECT_EQ(wrong, 0);
        // Nothing but the keys written: no row twice, none left over from a statement's unused places.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* rows = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM prefs", -1, &rows, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(rows), SQLITE_ROW);
        // The one row above the count is "extra": 33 keys make 34 rows.
        EXPECT_EQ(sqlite3_column_int(rows, 0), count + 1);
        sqlite3_finalize(rows);
        sqlite3_close(db);
    }
    EXPECT_TRUE(out.errors().empty());
}

TEST_F(StoreTest, AnUnchangedWriteCostsNoTransactionAndNoIo) {
    Store store(out.log);
    store.open(file);
    store.setInt("Coin", 10);
    store.setFloat("Volume", 0.5f);
    store.setFloat("Zero", 0.f);
    store.setString("Name", "Ann");
    store.flush();
    const auto transactions = store.transactions();
    // Both files are stamped, since a commit in WAL mode first shows in the -wal while the
    // database file may stay as it was.
    const FileStamp db = stampOf(file), wal = stampOf(walOf(file));
    ASSERT_GT(wal.size, 0) << "the commit went through the WAL";
    // File times tick coarsely; wait long enough that any write would show in them.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));

    // Repeats each value exactly as it stands and deletes a key that was never set. None of this
    // may mark anything as changed, so neither commit() nor flush() has work to do.
    store.setInt("Coin", 10);
    store.setFloat("Volume", 0.5f);
    store.setFloat("Zero", 0.f);
    store.setString("Name", "Ann");
    store.deleteKey("NeverSet");
    store.commit();
    store.flush();
    EXPECT_EQ(store.transactions(), transactions);
    EXPECT_TRUE(stampOf(file) == db);
    EXPECT_TRUE(stampOf(walOf(file)) == wal);

    // The same stamps do move for a real change (so the checks above can fail), and -0 is not 0.
    store.setFloat("Zero", -0.f);
    store.commit();
    EXPECT_EQ(store.transactions(), transactions + 1);
    // The changed -wal stamp proves that the wait above was long enough for a write to be seen.
    EXPECT_FALSE(stampOf(walOf(file)) == wal);
}

TEST_F(StoreTest, DeletionsPersist) {
    {
        Store store(out.log);
        store.open(file);
        store.setInt("a", 1);
        store.setInt("b", 2);
        store.setInt("c", 3);
        // The rows have to be in the file before "a" is deleted. Otherwise the test would show
        // only that a pending write was dropped, which is the case of "fresh".
        store.flush();
        store.deleteKey("a");
        EXPECT_FALSE(store.hasKey("a"));
        store.setInt("fresh", 4);  // set and deleted within one frame: never reaches the file
        store.deleteKey("fresh");
        store.flush();
    }
    {
        Store store(out.log);
        store.open(file);
        EXPECT_FALSE(store.hasKey("a"));
        EXPECT_FALSE(store.hasKey("fresh"));
        EXPECT_EQ(store.getInt("b"), 2);
        EXPECT_EQ(store.getInt("c"), 3);

        // The wipe and the write after it share a transaction and have to keep their order: were
        // "d" written first, the wipe would take it along.
        store.deleteAll();
        EXPECT_FALSE(store.hasKey("b"));
        store.setInt("d", 5);  // written after the wipe, in the same frame
        store.flush();
        // The count belongs to the store object and starts at zero with each new one, so the
        // commits of the scope before are not in it.
        EXPECT_EQ(store.transactions(), 1u);
    }
    {
        Store store(out.log);
        store.open(file);
        EXPECT_FALSE(store.hasKey("b"));
        EXPECT_FALSE(store.hasKey("c"));
        EXPECT_EQ(store.getInt("d"), 5);
        store.deleteAll();
        store.flush();
    }
    Store store(out.log);
    store.open(file);
    EXPECT_FALSE(store.hasKey("d"));
    store.deleteAll();  // nothing left to delete
    store.commit();
    // With no keys left, deleteAll() changes nothing and the commit starts no transaction.
    EXPECT_EQ(store.transactions(), 0u);
}

// A damaged file holds what the player earned: it is kept byte for byte under a new name, and play goes on
// in a new store that saves, with one warning naming both files.
TEST_F(StoreTest, ADamagedFileIsMovedAsideAndANewStoreStartsInItsPlace) {
    std::filesystem::create_directories(file.parent_path());
    // A real store file with enough rows to span several pages, then one page overwritten with noise.
    const auto corruptPages = dir / "corrupt.db";
    {
        Store writer(out.log);
        writer.open(corruptPages);
        // 2000 values of 40 bytes are 80000 bytes without their keys, which is about twenty pages
        // of 4096 bytes at the least. That leaves a page to damage well behind the first.
        for (int i = 0; i < 2000; ++i) writer.setString("key" + std::to_string(i), std::string(40, 'v'));
    }  // closing the last connection folds the WAL back into the file
    {
        // Opening for reading and writing keeps the content. With std::ios::out alone the file
        // would be emptied first.
        std::fstream f(corruptPages, std::ios::in | std::ios::out | std::ios::binary);
        // Offset 8192 is the start of the third page of 4096 bytes. The first page, with the file
        // header, stays whole, so the file still looks like a database and the damage has to be
        // found further in.
        f.seekp(4096 * 2);
        const std::string noise(4096, '\xab');
        f.write(noise.data(), std::streamsize(noise.size()));
    }
    const auto truncated = dir / "truncated.db";
    std::filesystem::copy_file(corruptPages, truncated);
    // Leaves 4196 bytes: the first page whole and 100 bytes of the second, so the header is intact
    // but the pages it counts on are gone.
    std::filesystem::resize_file(truncated, 4096 + 100);
    const auto text = dir / "text.db";
    std::ofstream(text) << "these are not the preferences you are looking for\n";
    const auto noise = dir / "noise.db";
    {
        std::ofstream f(noise, std::ios::binary);
        // A fixed start and unsigned arithmetic, which wraps by definition, give the same 8192
        // bytes on every run. The top byte of each state is used because the low bits of such a
        // generator repeat quickly.
        std::uint32_t x = 12345;
        for (int i = 0; i < 8192; ++i) {
            x = x * 1664525u + 1013904223u;
            f.put(static_cast<char>(x >> 24));
        }
    }

    struct Case {
        const char* name;
        std::filesystem::path path;
        const char* reason;
    };
    for (const Case& c : {Case{"not a database", text, "not a database"},
                          Case{"random bytes", noise, "not a database"},
                          Case{"damaged pages", corruptPages, "damaged"},
                          Case{"cut short", truncated, "malformed"}}) {
        SCOPED_TRACE(c.name);
        // Read before the store opens the path, because afterwards the path names the new store
        // and the old bytes lie under the other name.
        const std::string before = readBytes(c.path);
        const std::filesystem::path aside = c.path.string() + ".damaged1";
        StoreLog logged;
        {
            Store store(logged.log);
            store.open(c.path);
            EXPECT_TRUE(store.persistent()) << "a new store was started";
            EXPECT_FALSE(store.hasKey("key1")) << "it starts empty";
            store.setInt("Coin", 3);
            store.commit();
            // One transaction: starting the new store is not counted, only the commit of "Coin".
            EXPECT_EQ(store.transactions(), 1u);
        }
        EXPECT_TRUE(logged.errors().empty());
        const auto warnings = logged.warnings();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(c.path.string() + ": "), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("moved aside as " + aside.string()), std::string::npos) << warnings[0];
        EXPECT_EQ(readBytes(aside), before) << "the damaged file was changed on its way aside";
        // Shares the log with the first store, so the warning count staying at one shows that the
        // new file is opened without complaint.
        Store reopened(logged.log);
        reopened.open(c.path);
        EXPECT_EQ(reopened.getInt("Coin"), 3) << "the new store saves";
        EXPECT_EQ(logged.warnings().size(), 1u);
    }

    // A second damaged file goes beside the first, which stays as it was.
    const std::string first = readBytes(text.string() + ".damaged1");
    // Overwrites the new store that had taken the place of the first text file. The stream is a
    // temporary, so the text is written out and the file closed by the end of this statement,
    // before the store opens it.
    std::ofstream(text) << "damaged again";
    StoreLog logged;
    Store store(logged.log);
    store.open(text);
    EXPECT_TRUE(store.persistent());
    EXPECT_EQ(readBytes(text.string() + ".damaged2"), "damaged again");
    EXPECT_EQ(readBytes(text.string() + ".damaged1"), first);
    ASSERT_EQ(logged.warnings().size(), 1u);
    EXPECT_NE(logged.warnings()[0].find(text.string() + ".damaged2"), std::string::npos);
}

// Runs `body` in a child process without root's power to write anywhere, and returns what it printed.
std::string runUnprivileged(const std::function<std::string()>& body) {
    // The pipe carries the text from the child to the parent, since memory is no longer shared
    // after the fork. What the body does to its variables stays in the child, so the returned text
    // is the only result.
    int fds[2];
    if (pipe(fds) != 0) return "pipe failed";
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // A process that is not root is left as it is. The group has to change before the user,
        // because without root's user id the process may no longer change its group. If either
        // call fails the child exits with 3 instead of running the body with too much power.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        const std::string result = body();
        if (write(fds[1], result.data(), result.size()) != ssize_t(result.size())) _exit(2);
        // _exit leaves without running destructors or exit handlers, so the child's copies of the
        // fixture and of the test framework do nothing on the way out.
        _exit(0);
    }
    // While the parent held this end open, its own read would not come to an end after the child
    // had exited.
    close(fds[1]);
    std::string result;
    char buf[512];
    // Reads until the pipe ends, as a report may be longer than the buffer. This comes before
    // waitpid: a child blocked on a full pipe would not exit, and the parent would wait for it
    // forever.
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) result.append(buf, std::size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;
    return result;
}

TEST_F(StoreTest, AnUnwritableLocationIsReportedAndPlayGoesOnInMemory) {
    // A folder that cannot be made, because a file stands in its place: unwritable even for root.
    std::ofstream(dir / "occupied") << "x";
    {
        // The folder "data" would have to be made under "occupied", which is a regular file, so
        // creating it fails for any user.
        const auto blocked = dir / "occupied/data/prefs.db";
        StoreLog logged;
        Store store(logged.log);
        store.open(blocked);
        EXPECT_FALSE(store.persistent());
        store.setInt("Coin", 4);
        store.flush();
        EXPECT_EQ(store.getInt("Coin"), 4);
        const auto warnings = logged.warnings();
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find(blocked.string()), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find("Not a directory"), std::string::npos) << warnings[0];
    }

    // A read-only folder, and a file there that exists but may not be written.
    const auto readOnly = dir / "readonly";
    std::filesystem::create_directories(readOnly);
    {
        // The scope ends before the permissions below are taken away, so 9 is committed and the
        // file is closed while the folder can still be written.
        Store seed(out.log);
        seed.open(readOnly / "existing.db");
        seed.setInt("Coin", 9);
    }
    // The child may run as another user and has to pass through the scratch folder to reach the
    // one inside, which takes the execute bit for group and others.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all | std::filesystem::perms::group_exec |
                                                 std::filesystem::perms::others_exec);
    std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                                               std::filesystem::perms::group_read | std::filesystem::perms::group_exec |
                                               std::filesystem::perms::others_read |
                                               std::filesystem::perms::others_exec);
    // The two names fail in different ways, so each has its own reason: the first file cannot be
    // created in the folder, the second exists but cannot be written.
    for (const auto& [name, reason] : {std::pair{"new.db", "Permission denied"}, std::pair{"existing.db", "read-only"}}) {
        SCOPED_TRACE(name);
        const auto path = readOnly / name;
        const std::string report = runUnprivileged([&] {
            StoreLog logged;
            Store store(logged.log);
            store.open(path);
            store.setInt("Coin", 11);
            store.flush();
            const auto warnings = logged.warnings();
            // The report starts with the persistent flag, the coin and the number of warnings,
            // followed by the first warning. "0 11 1 " thus means played in memory, the new value
            // readable, one warning.
            return std::to_string(store.persistent()) + " " + std::to_string(store.getInt("Coin")) + " " +
                   std::to_string(warnings.size()) + " " + (warnings.empty() ? "" : warnings[0]);
        });
        EXPECT_EQ(report.substr(0, 7), "0 11 1 ") << report;
        EXPECT_NE(report.find(path.string()), std::string::npos) << report;
        EXPECT_NE(report.find(reason), std::string::npos) << report;
    }
    // The child's 11 was held in its memory, so the file must still give the 9 it was seeded with.
    Store check(out.log);
    check.open(readOnly / "existing.db");
    EXPECT_EQ(check.getInt("Coin"), 9) << "the refused file kept its content";
}

TEST_F(StoreTest, ADirectoryWhereTheFileShouldBeIsReportedAndLeftAlone) {
    // Creating the folder "inside" makes a directory at the store's own path, and one that is not
    // empty, so replacing it would lose something that can be checked.
    std::filesystem::create_directories(file / "inside");
    StoreLog logged;
    Store store(logged.log);
    store.open(file);
    EXPECT_FALSE(store.persistent());
    store.setInt("Coin", 5);
    store.flush();
    EXPECT_EQ(store.getInt("Coin"), 5) << "play goes on in memory";
    const auto warnings = logged.warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("plays in memory and saves nothing"), std::string::npos) << warnings[0];
    EXPECT_TRUE(std::filesystem::is_directory(file / "inside")) << "the directory was touched";
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".damaged1")) << "a directory is not a damaged file";
}

// Another program holds the file's lock while this one opens it: a lock given up within the busy timeout
// is waited for and the store opens with that program's last commit; one held longer leaves the file
// alone and play goes on in memory, with a warning.
TEST_F(StoreTest, OpeningWaitsForAnotherProgramsLockUpToTheBusyTimeout) {
    struct Case {
        const char* name;
        int holdMs;  // -1: until this side's store is gone, however long it waited and played
        int timeoutMs;
        bool opens;
    };
    // The first lock lasts 300 ms against a timeout of 20000 ms, which leaves ample room on a slow
    // machine. The second has no end of its own to race with the 200 ms timeout: it is held until
    // this side says so.
    for (const Case& c : {Case{"held shorter", 300, 20000, true}, Case{"held longer", -1, 200, false}}) {
        SCOPED_TRACE(c.name);
        // The case before leaves a database in the folder, and the child's CREATE TABLE would fail
        // on it.
        std::filesystem::remove_all(file.parent_path());
        std::filesystem::create_directories(file.parent_path());
        // Two pipes, one for each direction: the child tells through the first that it holds the
        // lock, and the parent tells through the second that the lock may go.
        int fds[2], release[2];
        ASSERT_EQ(pipe(fds), 0);
        ASSERT_EQ(pipe(release), 0);
        // The fork comes before this side opens the file, because an SQLite connection must not be
        // carried over into a child.
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // A rollback-journal file: its exclusive lock keeps readers out, as another tool's would.
            close(fds[0]);
            // The child gives up its own copy of the writing end. Otherwise poll below would not
            // notice when the parent dies, as the pipe would still have a writer.
            close(release[1]);
            // Commits 5 and then changes it to 6 inside the exclusive transaction. A reader that
            // gets 6 has therefore waited for the COMMIT below; 5 is what the file held before.
            sqlite3* db = nullptr;
            bool ok = sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                      sqlite3_exec(db, "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;"
                                       "INSERT INTO prefs VALUES ('Coin', 5);"
                                       "BEGIN EXCLUSIVE; UPDATE prefs SET value = 6 WHERE key = 'Coin';",
                                   nullptr, nullptr, nullptr) == SQLITE_OK;
            // Sent once the lock is held. The parent waits for this byte before it opens its
            // store, or it could come first and meet no lock at all.
            const char held = ok ? 'y' : 'n';
            if (write(fds[1], &held, 1) != 1) _exit(2);
            if (c.holdMs >= 0) {
                std::this_thread::sleep_for(std::chrono::milliseconds(c.holdMs));
            } else {
                // Told, or this side died, or ten seconds: a store that waited past its timeout then opens
                // the file and fails the checks instead of hanging the test.
                pollfd told{release[0], POLLIN, 0};
                // poll returns 0 when the ten seconds run out, which is not counted as a failure
                // here; only a negative result is.
                if (poll(&told, 1, 10000) < 0) ok = false;
            }
            // The COMMIT stands before the && so that it is attempted even when ok is already
            // false.
            ok = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK && ok;
            sqlite3_close(db);
            _exit(ok ? 0 : 1);
        }
        close(fds[1]);
        close(release[0]);
        char held = 0;
        ASSERT_EQ(read(fds[0], &held, 1), 1);
        close(fds[0]);
        ASSERT_EQ(held, 'y');

        StoreLog logged;
        {
            Store store(logged.log);
            // Has to be set before open(), as it is open() that meets the lock.
            store.setBusyTimeout(std::chrono::milliseconds(c.timeoutMs));
            store.open(file);
            EXPECT_EQ(store.persistent(), c.opens);
            if (c.opens) {
                EXPECT_EQ(store.getInt("Coin"), 6) << "the other program's commit is read";
                EXPECT_TRUE(logged.warnings().empty());
            } else {
                EXPECT_FALSE(store.hasKey("Coin")) << "nothing was read past the lock";
                const auto warnings = logged.warnings();
                ASSERT_EQ(warnings.size(), 1u);
                EXPECT_NE(warnings[0].find(file.string()), std::string::npos) << warnings[0];
                EXPECT_NE(warnings[0].find("locked"), std::string::npos) << warnings[0];
                EXPECT_NE(warnings[0].find("more than " + std::to_string(c.timeoutMs) + " ms"), std::string::npos)
                    << warnings[0];
                EXPECT_NE(warnings[0].find("plays in memory and saves nothing"), std::string::npos) << warnings[0];
                store.setInt("Coin", 1);  // played in memory; the file must keep the other program's value
            }
        }
        // The store's scope has ended by now, so the lock was held through its opening, its play
        // in memory and its destruction.
        if (c.holdMs < 0) {
            EXPECT_EQ(write(release[1], "g", 1), 1);
        }
        close(release[1]);
        int status = 0;
        // Once the child has exited its commit is done and its lock gone, so the store opened
        // below has nothing to wait for. It must read 6 in both cases: the 1 set in memory may not
        // have reached the file.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other program could not commit";
        EXPECT_TRUE(logged.errors().empty());
        Store after(out.log);
        after.open(file);
        EXPECT_EQ(after.getInt("Coin"), 6) << "nothing was reset";
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".damaged1")) << "a locked file is not damaged";
    }
}

// A small file system of its own, in a mount namespace of this test's process: gone when the process ends.
class SmallDisk {
public:
    // Each step runs only if the one before succeeded, and the first failure is kept as the reason
    // for skipping. The mounts are made private after unshare because a new namespace may still
    // pass its mounts on to the one it came from, and the tmpfs would then appear outside this
    // process. Mounting takes privileges, so a failure here is an ordinary outcome.
    explicit SmallDisk(const std::filesystem::path& at) : at_(at) {
        std::filesystem::create_directories(at);
        if (unshare(CLONE_NEWNS) != 0) why_ = std::string("unshare: ") + std::strerror(errno);
        else if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            why_ = std::string("private mounts: ") + std::strerror(errno);
        else if (mount("tmpfs", at.c_str(), "tmpfs", 0, "size=1m") != 0)
            why_ = std::string("mount: ") + std::strerror(errno);
        else mounted_ = true;
    }
    ~SmallDisk() {
        // MNT_DETACH takes the mount out of the tree at once, even if something on it is still in
        // use. Without a successful mount there is nothing to undo.
        if (mounted_) umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    const std::string& why() const { return why_; }
    // Fills what is left with one file; returns false when the disk did not fill.
    bool fill() {
        // Up to 1024 blocks of 4096 bytes are 4 MiB, four times the size of the disk, so the loop
        // normally ends by a failed write. The flush after each block brings that failure out at
        // once instead of leaving it in the stream's buffer.
        std::ofstream f(at_ / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        for (int i = 0; i < 1024 && f; ++i) f.write(block.data(), std::streamsize(block.size())).flush();
        return !f;
    }
    void makeRoom() { std::filesystem::remove(at_ / "filler"); }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
    std::string why_;
};

TEST_F(StoreTest, AFullDiskKeepsWhatWasSavedAndSavesOnceThereIsRoomAgain) {
    // Declared before the stores so that it is destroyed after them; they close their files while
    // the disk is still mounted.
    SmallDisk disk(dir / "small");
    if (!disk.mounted()) GTEST_SKIP() << "a small tmpfs cannot be mounted here (" << disk.why() << "); skipped";
    const auto onDisk = dir / "small/prefs.db";
    StoreLog logged;
    {
        Store store(logged.log);
        store.open(onDisk);
        ASSERT_TRUE(store.persistent());
        // The first commit is made while there is room, so the file has a good state to fall back
        // on when later ones fail.
        store.setInt("Coin", 1);
        store.flush();
        ASSERT_TRUE(disk.fill());
        store.setInt("Coin", 2);
        store.setString("Story", std::string(256 * 1024, 's'));  // more than any page the WAL has spare
        store.commit();
        // A second failure in a row: it adds no transaction and no further error line, and the
        // values remain marked for the next attempt.
        store.commit();
        EXPECT_EQ(store.transactions(), 1u);
        EXPECT_EQ(store.getInt("Coin"), 2) << "the values stay in memory";
        const auto errors = logged.errors();
        ASSERT_EQ(errors.size(), 1u) << "one line for a run of failures";
        EXPECT_NE(errors[0].find("full"), std::string::npos) << errors[0];

        // A new store cannot start on the full disk: a warning, play in memory.
        StoreLog second;
        // Has its own log, so its warning is not mixed with the error of the first store, which is
        // still open on the same disk.
        Store other(second.log);
        other.open(dir / "small/other.db");
        EXPECT_FALSE(other.persistent());
        ASSERT_EQ(second.warnings().size(), 1u);
        EXPECT_NE(second.warnings()[0].find("plays in memory"), std::string::npos) << second.warnings()[0];

        disk.makeRoom();
        // Nothing was set since the failed commits, so this one can only be saving the values they
        // left marked.
        store.commit();
        EXPECT_EQ(store.transactions(), 2u);
    }
    Store reopened(logged.log);
    reopened.open(onDisk);
    EXPECT_EQ(reopened.getInt("Coin"), 2);
    EXPECT_EQ(reopened.getString("Story").size(), 256u * 1024);
    EXPECT_FALSE(std::filesystem::exists(onDisk.string() + ".damaged1"));
}

// Another writer holding the file's lock makes commits fail as a lost disk would: the store must report
// once, keep the values, leave the committed ones in the file and save them once it can.
TEST_F(StoreTest, AFailingCommitKeepsTheValuesAndWhatWasCommittedBefore) {
    Store store(out.log);
    store.open(file);
    store.setInt("Coin", 1);
    store.flush();

    sqlite3* other = nullptr;
    // A separate connection plays the other writer. BEGIN IMMEDIATE takes the write lock at once,
    // without writing anything, and a rollback later gives it up with the file unchanged.
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    store.setInt("Coin", 2);
    store.setInt("Gems", 3);
    store.commit();
    store.commit();  // the next frame tries again and fails again, quietly
    EXPECT_EQ(store.transactions(), 1u);
    EXPECT_EQ(store.getInt("Coin"), 2);
    EXPECT_EQ(store.getInt("Gems"), 3);
    const auto errors = out.errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(file.string()), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("locked"), std::string::npos) << errors[0];

    sqlite3_stmt* s = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other, "SELECT value FROM prefs WHERE key = 'Coin'", -1, &s, nullptr), SQLITE_OK);
    // Read through the connection that holds the lock, so the 1 comes from the file and not from
    // the store's memory.
    ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(s, 0), 1) << "the file still holds the last good commit";
    sqlite3_finalize(s);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Both values go out together in this one transaction, with no need to set them again. The
    // reopened store below reads them while this one is still open, so they were saved by the
    // commit and not by a destructor.
    store.commit();
    EXPECT_EQ(store.transactions(), 2u);
    Store reopened(out.log);
    reopened.open(file);
    EXPECT_EQ(reopened.getInt("Coin"), 2);
    EXPECT_EQ(reopened.getInt("Gems"), 3);
}

TEST_F(StoreTest, AKilledProcessKeepsWhatItsLastFrameCommitted) {
    // The pipe tells the parent when the child has committed; without it the kill could arrive
    // before there was anything to keep.
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        close(fds[0]);
        StoreLog logged;
        Store store(logged.log);
        store.open(file);
        store.setInt("Coin", 1234);
        store.setString("Name", "kept");
        store.commit();  // the end of a frame
        store.setInt("Coin", 99);  // a write of the frame that never ends
        // Sent after the commit and after the unfinished write, so at the kill both exist: 1234 in
        // the file's -wal and 99 in the child's memory.
        const char done = store.persistent() ? 'y' : 'n';
        if (write(fds[1], &done, 1) != 1) _exit(2);
        // The child never leaves this loop, so its store is not destroyed and 99 is not committed
        // on the way out. The loop is there because pause() returns after a handled signal.
        for (;;) pause();
    }
    close(fds[1]);
    char done = 0;
    ASSERT_EQ(read(fds[0], &done, 1), 1);
    close(fds[0]);
    ASSERT_EQ(kill(pid, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    EXPECT_EQ(done, 'y');
    // When the last connection closes in an orderly way SQLite removes the -wal. Finding it here
    // shows that the next open really has to recover the commit from it.
    EXPECT_TRUE(std::filesystem::exists(walOf(file))) << "the child died with its commit still in the WAL";

    Store store(out.log);
    store.open(file);
    EXPECT_EQ(store.getInt("Coin"), 1234);
    EXPECT_EQ(store.getString("Name"), "kept");
    EXPECT_TRUE(out.errors().empty());
}

// Kill after kill at varying moments, each child going on from what the last one left: every commit a
// child reported is in the file, each transaction whole (the counter and its text agree), and the file is
// never found damaged. PW_KILL_STORM sets the number of kills (scripts/store-kill-storm runs 500).
TEST_F(StoreTest, ASigkillStormLosesNoCommitAndTearsNoTransaction) {
    const char* env = std::getenv("PW_KILL_STORM");
    // atoi gives 0 for a text that is not a number, which max raises to 1, so at least one kill
    // takes place. Without the variable there are 20.
    const int kills = env ? std::max(1, std::atoi(env)) : 20;
    std::uint32_t random = 2024;
    int lastReported = 0;
    for (int k = 0; k < kills; ++k) {
        SCOPED_TRACE("kill " + std::to_string(k + 1));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            StoreLog logged;
            Store store(logged.log);
            store.open(file);
            // Finding damage or a foreign file after the last kill ends the child with code 3. The
            // parent notices because the child then did not die from the signal.
            if (!store.persistent() || !logged.warnings().empty()) _exit(3);
            // Goes on one past the frame found in the file, or from 1 when the file is new. The
            // loop has no end; only the kill or a failed pipe write stops it.
            for (int frame = store.getInt("Frame") + 1;; ++frame) {
                store.setInt("Frame", frame);
                // The frame number is repeated in a text of changing length and in one of fifty
                // keys, so a transaction saved in part would leave them at odds. Frame 100 gives
                // "frame 100" with 3 dots and is also stored under "Key0".
                store.setString("Text", "frame " + std::to_string(frame) + std::string(std::size_t(frame % 97), '.'));
                store.setInt("Key" + std::to_string(frame % 50), frame);
                store.commit();
                if (write(fds[1], &frame, sizeof frame) != sizeof frame) _exit(2);
            }
        }
        close(fds[1]);
        random = random * 1664525u + 1013904223u;
        const int frames = 1 + int(random >> 26);  // 1..64 commits before the kill
        int reported = 0;
        // Waits for that many reports, not for a time, so the kill follows real progress on a slow
        // machine too. The first round works out to 2 frames. If the child ends early the read
        // fails and the loop stops; the check of its status then tells.
        for (int i = 0; i < frames; ++i)
            if (read(fds[0], &reported, sizeof reported) != sizeof reported) break;
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;
        // The child may have committed more frames between the last read and the kill. Their
        // numbers are still in the pipe after its death and are read until the pipe ends, so
        // `reported` is the last one sent.
        for (int more; read(fds[0], &more, sizeof more) == sizeof more;) reported = more;
        close(fds[0]);
        ASSERT_GT(reported, lastReported) << "the child started from an older frame than the last one reported";
        lastReported = reported;

        StoreLog logged;
        Store store(logged.log);
        store.open(file);
        ASSERT_TRUE(store.persistent());
        ASSERT_TRUE(logged.warnings().empty()) << logged.warnings()[0];
        const int frame = store.getInt("Frame");
        EXPECT_GE(frame, reported) << "a reported commit was lost";
        // One more frame than reported is allowed: the kill may fall between the commit and the
        // write to the pipe. After a report of 12 the file may hold 12 or 13.
        EXPECT_LE(frame, reported + 1) << "more was saved than the child committed";
        EXPECT_EQ(store.getString("Text"), "frame " + std::to_string(frame) + std::string(std::size_t(frame % 97), '.'))
            << "a torn transaction";
        EXPECT_EQ(store.getInt("Key" + std::to_string(frame % 50)), frame) << "a torn transaction";
        // Takes the frame found in the file, which may be one past the last report, since the next
        // child continues from there.
        lastReported = frame;
    }
}


// Leaves `db` as a process killed right after its last commit leaves it: the rows in its -wal, not yet in
// the file. `ours` writes through a Store; otherwise through plain SQLite, as another program would.
void killedWriter(const std::filesystem::path& db, bool ours, int coin) {
    // An ASSERT that fails here leaves only this function; the calling test goes on and may fail
    // again on the files that were not made.
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (ours) {
            StoreLog logged;
            // _exit below skips this store's destructor. An orderly close would fold the -wal into
            // the file, and the state wanted here would be gone.
            Store store(logged.log);
            store.open(db);
            store.setInt("Coin", coin);
            store.flush();
            _exit(store.persistent() ? 0 : 1);
        }
        // The connection is left open on purpose: sqlite3_close would fold the -wal into the file.
        // The table must not exist yet, or CREATE TABLE fails and the child exits with 1.
        sqlite3* raw = nullptr;
        const std::string sql = "PRAGMA journal_mode=WAL; CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value) "
                                "WITHOUT ROWID; INSERT INTO prefs VALUES ('Coin', " + std::to_string(coin) + ")";
        _exit(sqlite3_open(db.c_str(), &raw) == SQLITE_OK &&
                      sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK
                  ? 0
                  : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(std::filesystem::exists(walOf(db)));
}

// Files that are not this store's: kept aside where they cannot be opened again by mistake, every reset
// said, and what the store's own file holds kept.
TEST_F(StoreTest, AnotherDatabasesFilesAreKeptAsideAndEveryResetIsSaid) {
    struct Case {
        const char* name;
        std::function<void(const std::filesystem::path&)> make;  // leaves the files at the path
        int coin;                                                 // what the store then reads; -1 absent
        std::string aside;                                        // kept, relative to the file; "" none
        const char* reason;
    };
    // The commit comes from the destructor at the end of the scope. The log is its own, so nothing
    // said here counts among the warnings a case expects.
    auto storeWith = [](const std::filesystem::path& db, int coin) {
        StoreLog quiet;
        Store s(quiet.log);
        s.open(db);
        s.setInt("Coin", coin);
    };  // closed cleanly: no -wal left
    // Returns a function that sets the case up later, when `ours` no longer exists as a parameter,
    // so the inner lambda copies it. The database holds 150 and the -wal copied beside it comes
    // from one that holds 0: reading 150 shows that the foreign rows were not taken over.
    auto foreignWal = [&](bool ours) {
        return [=, this](const std::filesystem::path& db) {
            storeWith(db, 150);
            const auto other = dir / (ours ? "other-store.db" : "other-program.db");
            killedWriter(other, ours, 0);
            std::filesystem::copy_file(walOf(other), walOf(db));
        };
    };
    // The -wal beside no file holds a coin of 7, so the expected -1 shows that the store did not
    // build its content from it. The empty file has nothing to keep, but the reset still has to be
    // reported.
    const std::vector<Case> cases = {
        {"a -wal of another store of ours", foreignWal(true), 150, ".foreign1-wal", "written for another database"},
        {"a -wal of another program", foreignWal(false), 150, ".foreign1-wal", "written for another database"},
        {"a -wal beside no file",
         [&](const std::filesystem::path& db) {
             const auto other = dir / "lone.db";
             killedWriter(other, true, 7);
             std::filesystem::copy_file(walOf(other), walOf(db));
         },
         -1, ".foreign1-wal", "beside an empty or absent file"},
        {"another program's database",
         [](const std::filesystem::path& db) {
             sqlite3* raw = nullptr;
             ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE scores (who TEXT, points INT); INSERT INTO scores VALUES ('a', 1)",
                                    nullptr, nullptr, nullptr),
                       SQLITE_OK);
             sqlite3_close(raw);
         },
         -1, ".foreign1", "another program's database (it holds \"scores\")"},
        {"a file of 0 bytes", [](const std::filesystem::path& db) { std::ofstream{db}; }, -1, "",
         "was empty (0 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(file.parent_path());
        std::filesystem::create_directories(file.parent_path());
        // The helper databases lie outside the folder cleared above. They go together with their
        // -wal and -shm, so that killedWriter makes each of them from nothing.
        for (const char* f : {"other-store.db", "other-program.db", "lone.db"})
            for (const char* end : {"", "-wal", "-shm"}) std::filesystem::remove(dir / (std::string(f) + end));
        c.make(file);
        // The suffix goes behind the full name, as in prefs.db.foreign1-wal. For a case that keeps
        // nothing this is the store's own path, and the checks on `kept` are passed over.
        const std::filesystem::path kept = file.string() + c.aside;
        // Taken before the store opens, from whichever file is expected to be moved: the -wal when
        // the name kept ends in "-wal", otherwise the database itself.
        const std::string before = c.aside.empty() ? "" : readBytes(c.aside.ends_with("-wal") ? walOf(file) : file);
        StoreLog logged;
        {
            Store store(logged.log);
            store.open(file);
            EXPECT_TRUE(store.persistent());
            EXPECT_EQ(store.getInt("Coin", -1), c.coin);
            store.setInt("Gems", 2);
        }
        const auto warnings = logged.warnings();
        ASSERT_EQ(warnings.size(), 1u) << "every reset says so, once";
        EXPECT_NE(warnings[0].find(file.string() + ": "), std::string::npos) << warnings[0];
        EXPECT_NE(warnings[0].find(c.reason), std::string::npos) << warnings[0];
        if (!c.aside.empty()) {
            EXPECT_NE(warnings[0].find("moved aside as " + kept.string()), std::string::npos) << warnings[0];
            EXPECT_EQ(readBytes(kept), before) << "the foreign file was changed on its way aside";
        }
        Store reopened(logged.log);
        reopened.open(file);
        EXPECT_EQ(reopened.getInt("Gems"), 2) << "the store saves";
        EXPECT_EQ(reopened.getInt("Coin", -1), c.coin);
        EXPECT_EQ(logged.warnings().size(), 1u) << "the store's own file opens quietly";
        // Only here is a whole database kept aside; the other cases keep a -wal or nothing, which
        // cannot be opened by itself.
        if (c.aside != ".foreign1") continue;
        // What is kept aside of another program is left as it was: our table is not made inside it.
        sqlite3* raw = nullptr;
        ASSERT_EQ(sqlite3_open(kept.c_str(), &raw), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        // Joins the names of everything in the schema into one text, so being exactly "scores"
        // also shows that no prefs table was added.
        ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT group_concat(name) FROM sqlite_master", -1, &s, nullptr), SQLITE_OK);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)), "scores");
        // The text compared above belongs to the statement and is gone once it is finalized, so
        // this has to follow the comparison.
        sqlite3_finalize(s);
        sqlite3_close(raw);
    }
}

// A store written before files were stamped, and one killed with rows in its -wal, are the store's own.
TEST_F(StoreTest, TheStoresOwnUnstampedFileAndItsOwnWalAreAdoptedQuietly) {
    std::filesystem::create_directories(file.parent_path());
    killedWriter(file, false, 40);  // an unstamped file, its row in the -wal
    {
        // Closing this store ends its use of the file before the next child is forked. The coin
        // goes from 40 in the unstamped -wal over 41 to 42 in a -wal of the stamped file, so each
        // read shows which write was the last to be taken in.
        Store store(out.log);
        store.open(file);
        EXPECT_EQ(store.getInt("Coin"), 40);
        store.setInt("Coin", 41);
        store.flush();
    }
    killedWriter(file, true, 42);  // stamped now, and killed with its last commit in the -wal
    Store store(out.log);
    store.open(file);
    EXPECT_EQ(store.getInt("Coin"), 42);
    // The message is built only when the check fails, so the first element is not taken from an
    // empty list.
    EXPECT_TRUE(out.warnings().empty()) << out.warnings()[0];
    EXPECT_FALSE(std::filesystem::exists(file.string() + ".foreign1-wal"));
}

// A file that can be read but not written holds the player's progress: play starts from it, in memory,
// and nothing there changes.
TEST_F(StoreTest, AStoreThatCanBeReadButNotWrittenPlaysFromTheValuesItHolds) {
    // Stores exactly two values, the number the warnings below have to name, and commits them when
    // the store is destroyed at the end.
    auto seed = [](const std::filesystem::path& db) {
        StoreLog quiet;
        Store s(quiet.log);
        s.open(db);
        s.setInt("Coin", 150);
        s.setString("Name", "kept");
    };
    auto readOnly = [](const std::filesystem::path& p) {
        std::filesystem::permissions(p, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                            std::filesystem::perms::others_write,
                                     std::filesystem::perm_options::remove);
    };
    // Sums up one opening as text, because it may run in a child that can hand back nothing else.
    // The fields are: persistent, coin, name, unsaved before a write, unsaved after it, number of
    // warnings, first warning. "0 150 kept 0 1 1 war" is thus a store in memory with both values,
    // where only the new write counts as unsaved.
    auto opened = [](const std::filesystem::path& db) {
        StoreLog logged;
        Store store(logged.log);
        store.open(db);
        const std::string before = std::to_string(store.persistent()) + " " + std::to_string(store.getInt("Coin")) +
                                   " " + store.getString("Name") + " " + std::to_string(store.unsavedChanges());
        store.setInt("Coin", 175);
        store.flush();
        const auto warnings = logged.warnings();
        return before + " " + std::to_string(store.unsavedChanges()) + " " + std::to_string(warnings.size()) + " " +
               (warnings.empty() ? "" : warnings[0]);
    };
    struct Case {
        const char* name;
        std::filesystem::path db;
        std::function<void()> lock;
        bool unprivileged;
    };
    // Lets the child, which may run as another user, pass through the scratch folder to the files
    // inside.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::others_exec | std::filesystem::perms::group_exec,
                                 std::filesystem::perm_options::add);
    std::vector<Case> cases = {
        {"read-only file", dir / "file/prefs.db", [&] { readOnly(dir / "file/prefs.db"); }, true},
        {"read-only folder", dir / "folder/prefs.db", [&] { readOnly(dir / "folder"); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seed(c.db);
        // Opens folder and file to everybody first, so that what the child cannot do afterwards is
        // due to the lock step alone. This has to come before that step, as it would undo it.
        std::filesystem::permissions(c.db.parent_path(), std::filesystem::perms::all);
        std::filesystem::permissions(c.db, std::filesystem::perms::all);
        c.lock();
        // Root may write regardless of the permission bits, so these cases run in a child that has
        // given root up.
        const std::string report = c.unprivileged ? runUnprivileged([&] { return opened(c.db); }) : opened(c.db);
        EXPECT_EQ(report.substr(0, 20), "0 150 kept 0 1 1 war") << report;
        EXPECT_NE(report.find(c.db.string()), std::string::npos) << report;
        EXPECT_NE(report.find("plays in memory and saves nothing, from the 2 values the file holds"), std::string::npos)
            << report;
        Store check(out.log);
        check.open(c.db);
        EXPECT_EQ(check.getInt("Coin"), 150) << "the file was changed";
    }

    // A full disk, and a file system mounted read-only.
    SmallDisk disk(dir / "small");
    if (!disk.mounted()) GTEST_SKIP() << "a small tmpfs cannot be mounted here (" << disk.why() << "); skipped";
    const auto onDisk = dir / "small/prefs.db";
    // The values are saved while there is still room, and the store is closed before the disk is
    // filled.
    seed(onDisk);
    ASSERT_TRUE(disk.fill());
    const std::string full = opened(onDisk);
    EXPECT_EQ(full.substr(0, 20), "0 150 kept 0 1 1 war") << full;
    // Changes the existing mount to read-only, which the system refuses while a file on it is open
    // for writing. It works because the stores and the filler's stream are closed by now.
    ASSERT_EQ(mount(nullptr, (dir / "small").c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    const std::string mounted = opened(onDisk);
    EXPECT_EQ(mounted.substr(0, 20), "0 150 kept 0 1 1 war") << mounted;
    EXPECT_NE(mounted.find("from the 2 values the file holds"), std::string::npos) << mounted;
}

// What unsavedChanges() tells the executable, which ends such a run with its own exit code.
TEST_F(StoreTest, UnsavedChangesAreWritesTheFileDoesNotHold) {
    std::ofstream(dir / "occupied") << "x";
    struct Case {
        const char* name;
        std::function<void(Store&)> run;
        bool unsaved;
    };
    // The cases share one file and run in this order. Each write to it uses a new number, as
    // setting a value the file already holds would change nothing and leave nothing unsaved: after
    // "saved" has stored 1, the next case writes 2.
    const std::vector<Case> cases = {
        {"saved", [&](Store& s) { s.open(file); s.setInt("Coin", 1); s.flush(); }, false},
        {"written, not yet committed", [&](Store& s) { s.open(file); s.setInt("Coin", 2); }, true},
        {"in memory by choice", [](Store& s) { s.openInMemory(); s.setInt("Coin", 3); }, false},
        {"unusable, nothing written", [&](Store& s) { s.open(dir / "occupied/prefs.db"); s.getInt("Coin"); }, false},
        {"unusable, written", [&](Store& s) { s.open(dir / "occupied/prefs.db"); s.setInt("Coin", 4); s.flush(); }, true},
        {"asked for memory after an unusable file", [&](Store& s) { s.open(dir / "occupied/prefs.db"); s.setInt("A", 1); s.openInMemory(); s.setInt("B", 1); s.deleteAll(); }, false},
        {"commits failing until the end",
         [&](Store& s) {
             // Goes through two failures with different ends. The 5 fails under the lock and is
             // saved by a second flush() once the lock is gone; the 6 fails in the same way but is
             // not tried again.
             s.open(file);
             sqlite3* other = nullptr;
             ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
             s.setInt("Coin", 5);
             s.flush();
             EXPECT_TRUE(s.unsavedChanges());
             sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(other);
             s.flush();
             EXPECT_FALSE(s.unsavedChanges()) << "saved once the lock is gone";
             ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
             ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
             s.setInt("Coin", 6);
             // Fails because the other connection holds the write lock. The lock is released right
             // after, but no flush follows, so the 6 is still unsaved when the case is checked.
             s.flush();
             sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
             sqlite3_close(other);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreLog logged;
        Store store(logged.log);
        c.run(store);
        // Asked while the store still exists. Its destructor commits what is left, so for the
        // write not yet committed the answer holds only up to the end of this scope.
        EXPECT_EQ(store.unsavedChanges(), c.unsaved);
    }
}

}  // namespace
}  // namespace pw
