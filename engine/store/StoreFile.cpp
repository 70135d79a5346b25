#include "engine/store/StoreFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

namespace pw {

namespace {

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID";

// SQLite's own message, plus what the operating system said when the fault was the operating system's:
// that is the useful half of "unable to open database file".
std::string reasonOf(sqlite3* db) {
    if (!db) return "out of memory";
    std::string reason = sqlite3_errmsg(db);
    int code = sqlite3_extended_errcode(db) & 0xff;
    int sys = sqlite3_system_errno(db);
    if ((code == SQLITE_CANTOPEN || code == SQLITE_IOERR) && sys != 0) {
        reason += " (";
        reason += std::strerror(sys);
        reason += ")";
    }
    return reason;
}

StoreFileError::Kind kindOf(sqlite3* db) {
    switch (db ? sqlite3_extended_errcode(db) & 0xff : SQLITE_NOMEM) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT: return StoreFileError::Kind::Damaged;
        case SQLITE_BUSY:
        case SQLITE_LOCKED: return StoreFileError::Kind::Busy;
        default: return StoreFileError::Kind::Unusable;
    }
}

// One statement upserting `rows` rows: key and value of row i are parameters 2i+1 and 2i+2.
std::string upsertSql(std::size_t rows) {
    std::string sql = "INSERT INTO prefs (key, value) VALUES ";
    for (std::size_t i = 0; i < rows; ++i) {
        if (i) sql += ", ";
        sql += "(?" + std::to_string(2 * i + 1) + ", ?" + std::to_string(2 * i + 2) + ")";
    }
    return sql + " ON CONFLICT (key) DO UPDATE SET value = excluded.value";
}

// SQLite's integrity report spans lines; a log line may not.
std::string oneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

}  // namespace

void StoreFile::CloseDb::operator()(sqlite3* db) const { sqlite3_close_v2(db); }
void StoreFile::FinalizeStmt::operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }

StoreFile::StoreFile(const std::filesystem::path& path, int busyTimeoutMs) {
    if (path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) throw StoreFileError("cannot create the folder " + path.parent_path().string() + ": " + ec.message());
    }
    // SQLite retries a refused create read-only, and its saved errno then tells of that retry ("no such
    // file"), not of the folder that refused.
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::error_code missing;
    if (!std::filesystem::exists(path, missing) && ::access(folder.c_str(), W_OK) != 0)
        throw StoreFileError("cannot create the file in " + folder.string() + ": " + std::strerror(errno));
    sqlite3* raw = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    db_.reset(raw);  // a failed open still hands out a connection that holds the message
    if (rc != SQLITE_OK) fail("cannot open");
    sqlite3_extended_result_codes(db_.get(), 1);
    sqlite3_busy_timeout(db_.get(), busyTimeoutMs > 0 ? busyTimeoutMs : 0);
    // SQLite quietly opens a file it may not write read-only; saving would then fail every frame.
    if (sqlite3_db_readonly(db_.get(), "main") == 1) throw StoreFileError("the file is read-only");

    // Check before anything writes: switching the journal rewrites the header of a damaged file too.
    {
        Statement check = prepare("PRAGMA quick_check(1)", "cannot read");
        rc = sqlite3_step(check.get());
        if (rc != SQLITE_ROW) fail("cannot read");
        auto verdict = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (!verdict || std::strcmp(verdict, "ok") != 0)
            throw StoreFileError("the database is damaged: " + oneLine(verdict ? verdict : "unknown fault"),
                                 StoreFileError::Kind::Damaged);
    }
    {
        Statement journal = prepare("PRAGMA journal_mode=WAL");
        if (sqlite3_step(journal.get()) != SQLITE_ROW) fail("cannot switch to WAL");
        auto mode = reinterpret_cast<const char*>(sqlite3_column_text(journal.get(), 0));
        journalMode_ = mode ? mode : "";
    }
    if (sqlite3_exec(db_.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("cannot set synchronous=NORMAL");
    if (sqlite3_exec(db_.get(), kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) fail("cannot create the table");

    begin_ = prepare("BEGIN IMMEDIATE");
    commit_ = prepare("COMMIT");
    rollback_ = prepare("ROLLBACK");
    upserts_[0] = prepare(upsertSql(1).c_str());
    erase_ = prepare("DELETE FROM prefs WHERE key = ?1");
    eraseAll_ = prepare("DELETE FROM prefs");
}

void StoreFile::setBusyTimeout(int ms) { sqlite3_busy_timeout(db_.get(), ms > 0 ? ms : 0); }

StoreFile::~StoreFile() = default;

std::unordered_map<std::string, StoreValue> StoreFile::readAll() {
    std::unordered_map<std::string, StoreValue> values;
    Statement select = prepare("SELECT key, value FROM prefs", "cannot read");
    int rc;
    while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
        sqlite3_stmt* row = select.get();
        auto keyText = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        if (!keyText) continue;
        std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        switch (sqlite3_column_type(row, 1)) {
            case SQLITE_INTEGER: {
                sqlite3_int64 v = sqlite3_column_int64(row, 1);
                if (v >= std::numeric_limits<std::int32_t>::min() && v <= std::numeric_limits<std::int32_t>::max())
                    values.emplace(std::move(key), static_cast<std::int32_t>(v));
                break;
            }
            case SQLITE_FLOAT:
                values.emplace(std::move(key), static_cast<float>(sqlite3_column_double(row, 1)));
                break;
            case SQLITE_TEXT:
                if (auto text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1)))
                    values.emplace(std::move(key),
                                   std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 1))));
                break;
            case SQLITE_NULL:
                // SQLite stores a NaN double as NULL, and put() writes nothing else that becomes NULL.
                values.emplace(std::move(key), std::numeric_limits<float>::quiet_NaN());
                break;
            default:
                break;
        }
    }
    if (rc != SQLITE_DONE) fail("cannot read");
    return values;
}

void StoreFile::begin() { run(begin_.get()); }

void StoreFile::bind(sqlite3_stmt* s, int column, const Row& row) {
    // The strings outlive the step, so SQLite need not copy them.
    sqlite3_bind_text(s, column, row.key->data(), static_cast<int>(row.key->size()), SQLITE_STATIC);
    if (auto i = std::get_if<std::int32_t>(row.value)) {
        sqlite3_bind_int(s, column + 1, *i);
    } else if (auto f = std::get_if<float>(row.value)) {
        sqlite3_bind_double(s, column + 1, static_cast<double>(*f));  // exact: every float is a double
    } else {
        const auto& text = std::get<std::string>(*row.value);
        sqlite3_bind_text(s, column + 1, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
    }
}

sqlite3_stmt* StoreFile::upsertOf(std::size_t n) {
    Statement& s = upserts_[n - 1];
    if (!s) s = prepare(upsertSql(n).c_str());
    return s.get();
}

void StoreFile::put(std::span<const Row> rows) {
    while (!rows.empty()) {
        const std::size_t count = std::min(rows.size(), kRowsPerStatement);
        sqlite3_stmt* s = upsertOf(count);
        for (std::size_t i = 0; i < count; ++i) bind(s, static_cast<int>(2 * i + 1), rows[i]);
        run(s);
        rows = rows.subspan(count);
    }
}

void StoreFile::erase(const std::string& key) {
    sqlite3_bind_text(erase_.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    run(erase_.get());
}

void StoreFile::eraseAll() { run(eraseAll_.get()); }

void StoreFile::end() { run(commit_.get()); }

void StoreFile::abandon() noexcept {
    // SQLite has already rolled back after some errors (a full disk, an I/O error); a second rollback would
    // only fail.
    if (!sqlite3_get_autocommit(db_.get())) {
        sqlite3_step(rollback_.get());
        sqlite3_reset(rollback_.get());
    }
}

StoreFile::Statement StoreFile::prepare(const char* sql, const char* what) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v3(db_.get(), sql, -1, SQLITE_PREPARE_PERSISTENT, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        fail(what);
    }
    return Statement(raw);
}

void StoreFile::run(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    // Reset even on failure, or the statement would keep its half-done state into the next frame; the
    // error message must be read first, as the reset may replace it.
    std::string reason = rc == SQLITE_DONE ? std::string() : reasonOf(db_.get());
    sqlite3_reset(statement);
    if (rc != SQLITE_DONE) throw StoreFileError(reason);
}

void StoreFile::fail(const std::string& what) {
    throw StoreFileError(what + ": " + reasonOf(db_.get()), kindOf(db_.get()));
}

}  // namespace pw
