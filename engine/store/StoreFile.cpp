#include "engine/store/StoreFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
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

constexpr std::int32_t kApplicationId = 0x50574b59;  // "PWKY" in the file's header: a store of this game
constexpr int kWalRestartPages = 1000;                 // SQLite's own automatic checkpoint comes as often

// The first 100 bytes of a file (SQLite's header), fewer when it is shorter; empty when it is absent.
std::string headerOf(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string h(100, '\0');
    if (!in.read(h.data(), static_cast<std::streamsize>(h.size())) && in.gcount() <= 0) return {};
    h.resize(static_cast<std::size_t>(in.gcount()));
    return h;
}

// A big-endian 32-bit field of the header; 0 when the header is too short to hold it.
std::int32_t headerInt(const std::string& h, std::size_t at) {
    if (h.size() < at + 4) return 0;
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<unsigned char>(h[at + i]);
    return static_cast<std::int32_t>(v);
}

// A path as an SQLite URI writes it: every byte but the unreserved ones and '/' percent-encoded.
std::string uriPath(const std::filesystem::path& p) {
    std::string out;
    for (unsigned char c : p.string()) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", c);
            out += buf;
        }
    }
    return out;
}

bool nonEmptyFile(const std::filesystem::path& p) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(p, ec);
    return !ec && size > 0;
}

// Tells this file from every other store's; never 0, which is what a file without the stamp holds.
std::int32_t randomStamp() {
    std::random_device device;
    std::uint32_t v = 0;
    while (v == 0) v = device();
    return static_cast<std::int32_t>(v);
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

StoreFile::StoreFile(const std::filesystem::path& path, int busyTimeoutMs, Access access) {
    const bool writing = access == Access::Write;
    if (writing && path.has_parent_path()) {
        std::error_code ec;
        std::filesystem::create_directories(path.parent_path(), ec);
        if (ec) throw StoreFileError("cannot create the folder " + path.parent_path().string() + ": " + ec.message());
    }
    // SQLite retries a refused create read-only, and its saved errno then tells of that retry ("no such
    // file"), not of the folder that refused.
    const auto folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::error_code missing;
    if (writing && !std::filesystem::exists(path, missing) && ::access(folder.c_str(), W_OK) != 0)
        throw StoreFileError("cannot create the file in " + folder.string() + ": " + std::strerror(errno));
    const bool walBeside = nonEmptyFile(path.string() + "-wal");
    const std::string mainHeader = headerOf(path);
    // SQLite would fold such a WAL into the new, empty database it makes.
    if (walBeside && mainHeader.empty())
        throw StoreFileError("a -wal stands beside an empty or absent file", StoreFileError::Kind::ForeignWal);
    sqlite3* raw = nullptr;
    const int flags = writing ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    const bool immutable = access == Access::Immutable;
    const std::string name = immutable ? "file:" + uriPath(std::filesystem::absolute(path)) + "?immutable=1" : path.string();
    int rc = sqlite3_open_v2(name.c_str(), &raw, flags | (immutable ? SQLITE_OPEN_URI : 0), nullptr);
    db_.reset(raw);  // a failed open still hands out a connection that holds the message
    if (rc != SQLITE_OK) fail("cannot open");
    sqlite3_extended_result_codes(db_.get(), 1);
    // Until the file is known to be the store's, closing must not fold its WAL into it.
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(db_.get(), busyTimeoutMs > 0 ? busyTimeoutMs : 0);
    // SQLite quietly opens a file it may not write read-only; saving would then fail every frame.
    if (writing && sqlite3_db_readonly(db_.get(), "main") == 1) throw StoreFileError("the file is read-only");
    checkOwner(walBeside && !immutable, mainHeader);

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
    if (!writing) return;
    // Stamped before the switch to WAL, so that a new file holds its stamp in its own first page.
    if (pragma("application_id") == 0) {
        const std::string stamp = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                  "; PRAGMA user_version = " + std::to_string(randomStamp());
        if (sqlite3_exec(db_.get(), stamp.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail("cannot stamp the file");
    }
    stamp_ = static_cast<std::int32_t>(pragma("user_version"));
    {
        Statement journal = prepare("PRAGMA journal_mode=WAL");
        if (sqlite3_step(journal.get()) != SQLITE_ROW) fail("cannot switch to WAL");
        auto mode = reinterpret_cast<const char*>(sqlite3_column_text(journal.get(), 0));
        journalMode_ = mode ? mode : "";
    }
    if (sqlite3_exec(db_.get(), "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)
        fail("cannot set synchronous=NORMAL");
    if (sqlite3_exec(db_.get(), kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) fail("cannot create the table");
    // The store folds its WAL in itself, so that every WAL it starts begins with the stamped first page.
    if (journalMode_ == "wal") {
        if (sqlite3_exec(db_.get(), "PRAGMA wal_autocheckpoint=0", nullptr, nullptr, nullptr) != SQLITE_OK)
            fail("cannot switch off the automatic checkpoint");
        sqlite3_wal_hook(db_.get(), &StoreFile::onWal, this);
        restartWal();
    }
    sqlite3_db_config(db_.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    begin_ = prepare("BEGIN IMMEDIATE");
    commit_ = prepare("COMMIT");
    rollback_ = prepare("ROLLBACK");
    upserts_[0] = prepare(upsertSql(1).c_str());
    erase_ = prepare("DELETE FROM prefs WHERE key = ?1");
    eraseAll_ = prepare("DELETE FROM prefs");
}

std::int64_t StoreFile::pragma(const char* name) {
    Statement s = prepare((std::string("PRAGMA ") + name).c_str(), "cannot read");
    if (sqlite3_step(s.get()) != SQLITE_ROW) fail("cannot read");
    return sqlite3_column_int64(s.get(), 0);
}

void StoreFile::checkOwner(bool walBeside, const std::string& mainHeader) {
    const std::int64_t app = pragma("application_id");  // read through the WAL, as SQLite would fold it in
    if (walBeside) {
        const std::int32_t fileApp = headerInt(mainHeader, 68), fileStamp = headerInt(mainHeader, 60);
        const bool foreign = fileApp == kApplicationId ? app != kApplicationId || pragma("user_version") != fileStamp
                                                       : app != 0 && app != kApplicationId;
        if (foreign)
            throw StoreFileError("its -wal was written for another database", StoreFileError::Kind::ForeignWal);
    }
    if (app == kApplicationId) return;
    if (app != 0)
        throw StoreFileError("the file is another program's database (application id " + std::to_string(app) + ")",
                             StoreFileError::Kind::Foreign);
    // Not stamped: a new file, or one written before the stamp, holds nothing or only the store's table.
    std::string others;
    {
        Statement tables = prepare("SELECT name FROM sqlite_master WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
                                   " ORDER BY name", "cannot read");
        int count = 0;
        int rc;
        while ((rc = sqlite3_step(tables.get())) == SQLITE_ROW) {
            auto name = reinterpret_cast<const char*>(sqlite3_column_text(tables.get(), 0));
            std::string n = name ? name : "";
            if (n == "prefs") continue;
            if (++count <= 3) others += (others.empty() ? "\"" : ", \"") + n.substr(0, 64) + "\"";
            else if (count == 4) others += ", ...";
        }
        if (rc != SQLITE_DONE) fail("cannot read");
    }
    if (others.empty()) {
        Statement columns = prepare("SELECT group_concat(name, ',') FROM pragma_table_info('prefs')", "cannot read");
        if (sqlite3_step(columns.get()) != SQLITE_ROW) fail("cannot read");
        auto names = reinterpret_cast<const char*>(sqlite3_column_text(columns.get(), 0));
        if (!names || std::strcmp(names, "key,value") == 0) return;
        others = "a table \"prefs\" of other columns";
    }
    throw StoreFileError("the file is another program's database (it holds " + others + ")",
                         StoreFileError::Kind::Foreign);
}

void StoreFile::restartWal() {
    walPages_ = 0;
    const std::string sql = "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA user_version = " + std::to_string(stamp_);
    if (sqlite3_exec(db_.get(), sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail("cannot fold in the WAL");
}

int StoreFile::onWal(void* self, sqlite3*, const char*, int pages) {
    static_cast<StoreFile*>(self)->walPages_ = pages;
    return SQLITE_OK;
}

void StoreFile::afterCommit() noexcept {
    if (walPages_ < kWalRestartPages) return;
    try {
        restartWal();
    } catch (const StoreFileError&) {
        // The WAL goes on growing; the next commit tries again.
    }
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
