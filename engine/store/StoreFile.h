#pragma once
// The store's SQLite file: opening and checking it, reading every row, and writing one transaction of
// changes through statements prepared once. It knows nothing of frames or dirty keys (Store does) and
// reports every failure as a StoreFileError whose text is the reason, ready for the log.
#include <filesystem>
#include <array>
#include <cstdint>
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
        Foreign,   // an SQLite database of another program: its tables are not the store's
        ForeignWal,  // the -wal beside the file was written for another database (or for none)
    };
    explicit StoreFileError(const std::string& what, Kind kind = Kind::Unusable)
        : std::runtime_error(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

class StoreFile {
public:
    enum class Access {
        Write,     // the store's own file: created when absent, checked, stamped and written
        ReadOnly,  // only read, for a file that cannot be written; nothing there is created or changed
        // Only the file as it stands, without its WAL and without locks: where SQLite cannot even make its
        // shared-memory index (a read-only folder or mount, a full disk).
        Immutable,
    };
    // Creates the folders and the file when absent, refuses a file that is read-only, not a database,
    // damaged or another program's database, or whose -wal belongs to another database, and switches it to
    // WAL with synchronous=NORMAL. Nothing is written to a refused file. A lock held by another connection is
    // waited for up to `busyTimeoutMs`, until setBusyTimeout says otherwise.
    //
    // Whose file it is: the store stamps its files with an application id of its own and a random number of
    // its own (SQLite's application_id and user_version, both in the first page), and every WAL it starts
    // begins with that first page. A -wal whose first page tells of another file, or that stands beside no
    // file at all, is refused before SQLite folds it in. (A foreign -wal that never touched its first page
    // cannot be told apart; one of another store of ours, or of a new database, always did.) A file without
    // the stamp is the store's own when it holds nothing or only the store's table; it is stamped then.
    explicit StoreFile(const std::filesystem::path& path, int busyTimeoutMs = 0, Access access = Access::Write);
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
    // After each committed transaction: once the WAL has grown past a thousand pages it is folded into the
    // file and started again with the stamped first page. Failing is harmless: the WAL just goes on growing.
    void afterCommit() noexcept;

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
    void checkOwner(bool walBeside, const std::string& mainHeader);
    std::int64_t pragma(const char* name);
    void restartWal();  // folds the WAL into the file and starts it again with the stamped first page
    static int onWal(void* self, sqlite3*, const char*, int pages);

    // Declared first so that the statements are finalized before the connection closes.
    std::unique_ptr<sqlite3, CloseDb> db_;
    std::string journalMode_;
    std::int32_t stamp_ = 0;  // this file's number (user_version)
    int walPages_ = 0;        // pages in the WAL after the last commit
    Statement begin_, commit_, rollback_, erase_, eraseAll_;
    std::array<Statement, kRowsPerStatement> upserts_;  // [n - 1]: the upsert of n rows
};

}  // namespace pw
