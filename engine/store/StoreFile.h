#pragma once
// The store's SQLite file: opening and checking it, reading every row, and writing one transaction of
// changes through statements prepared once. It knows nothing of frames or dirty keys (Store does) and
// reports every failure as a StoreFileError whose text is the reason, ready for the log.
#include <filesystem>
#include <array>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "engine/store/StoreValue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace pw {

class StoreFileError : public std::runtime_error {
public:
    // What the store does about a refused file depends on why it was refused.
    enum class Kind {
        Unusable,  // the place cannot be written (folder, permissions, a directory in the way, a full disk)
        Busy,      // another connection held the lock for longer than the busy timeout
        Damaged,   // the file is not a database or fails its integrity check
    };
    explicit StoreFileError(const std::string& what, Kind kind = Kind::Unusable)
        : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

class StoreFile {
public:
    // Creates the folders and the file when absent, refuses a file that is read-only, not a database or
    // damaged, and switches it to WAL with synchronous=NORMAL. Nothing is written to a refused file. A lock
    // held by another connection is waited for up to `busyTimeoutMs`, until setBusyTimeout says otherwise.
    explicit StoreFile(const std::filesystem::path& path, int busyTimeoutMs = 0);
    ~StoreFile();
    StoreFile(const StoreFile&) = delete;
    StoreFile& operator=(const StoreFile&) = delete;

    // Rows whose value no preference type can hold (a foreign tool's blobs, integers past 32 bits) are
    // left out, and left alone in the file.
    std::unordered_map<std::string, StoreValue> readAll();

    // How long a statement waits for another connection's lock before it fails as busy.
    void setBusyTimeout(int ms);

    using Row = StoreRow;

    // One transaction: begin(), any number of put/erase/eraseAll, then end(). On any error, call abandon().
    void begin();
    // Upserts every row (keys distinct), up to kRowsPerStatement rows a statement rather than a statement
    // per row: SQLite's cost per statement, not its writing, is most of a frame's commit. Outside begin()
    // and end(), a put of at most kRowsPerStatement rows is one statement, hence a transaction of its own.
    static constexpr std::size_t kRowsPerStatement = 64;
    void put(std::span<const Row> rows);
    void erase(const std::string& key);
    void eraseAll();
    void end();
    void abandon() noexcept;  // rolls back whatever of the transaction SQLite still holds

    // The journal SQLite agreed to: "wal" unless the file system cannot share memory for it.
    const std::string& journalMode() const { return journalMode_; }

private:
    struct CloseDb { void operator()(sqlite3* db) const; };
    struct FinalizeStmt { void operator()(sqlite3_stmt* s) const; };
    using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStmt>;

    Statement prepare(const char* sql, const char* what = "cannot prepare a statement");
    // The upsert of n rows (1..kRowsPerStatement), prepared the first time a commit needs it.
    sqlite3_stmt* upsertOf(std::size_t n);
    void bind(sqlite3_stmt* s, int column, const Row& row);
    void run(sqlite3_stmt* statement);  // steps to completion and resets
    [[noreturn]] void fail(const std::string& what);

    // Declared first so that the statements are finalized before the connection closes.
    std::unique_ptr<sqlite3, CloseDb> db_;
    std::string journalMode_;
    Statement begin_, commit_, rollback_, erase_, eraseAll_;
    std::array<Statement, kRowsPerStatement> upserts_;  // [n - 1]: the upsert of n rows
};

}  // namespace pw
