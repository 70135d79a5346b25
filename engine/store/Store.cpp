#include "engine/store/Store.h"

#include "engine/core/StdCompat.h"
#include <cstdint>

#include "engine/store/StoreFile.h"

namespace pw {

namespace {

// "Unchanged" means the same type and the same bits: rewriting 0.0 over -0.0 is a change, and a NaN
// written again is not.
bool sameValue(const StoreValue& a, const StoreValue& b) {
    if (a.index() != b.index()) return false;
    if (auto fa = std::get_if<float>(&a)) return bitCast<std::uint32_t>(*fa) == bitCast<std::uint32_t>(std::get<float>(b));
    return a == b;
}

template <class T>
const T* typed(const std::unordered_map<std::string, StoreValue>& values, const std::string& key) {
    auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

Store::Store(Log& log) : log_(log) {}

Store::~Store() {
    try {
        commit();
    } catch (...) {
        // A store going away at exit has nowhere left to report to.
    }
}

void Store::open(const std::filesystem::path& file) {
    commit();
    closeFile();
    tryOpen(file, false);
}

void Store::tryOpen(const std::filesystem::path& file, bool walSetAside) {
    std::error_code ec;
    const bool empty = std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) == 0 && !ec;
    try {
        adopt(std::make_unique<StoreFile>(file, static_cast<int>(busyTimeout_.count())), file);
    } catch (const StoreFileError& e) {
        switch (e.kind()) {
            case StoreFileError::Kind::Damaged: startOver(file, e.what(), ".damaged"); break;
            case StoreFileError::Kind::Foreign: startOver(file, e.what(), ".foreign"); break;
            case StoreFileError::Kind::ForeignWal:
                if (walSetAside) reportUnusable(file, e.what());
                else openWithoutWal(file, e.what());
                break;
            case StoreFileError::Kind::Busy:
                reportUnusable(file, std::string(e.what()) + " (another program held it for more than " +
                                         std::to_string(busyTimeout_.count()) + " ms)");
                break;
            case StoreFileError::Kind::Unusable: playFromFile(file, e.what()); break;
        }
        return;
    }
    if (empty)
        log_.warning("store: " + file.string() + ": the file was empty (0 bytes): a new, empty store was started in it");
}

void Store::adopt(std::unique_ptr<StoreFile> opened, const std::filesystem::path& file) {
    values_ = opened->readAll();
    // A frame must not stall on another program's lock: a commit fails at once and the next frame retries.
    opened->setBusyTimeout(0);
    if (opened->journalMode() != "wal")
        log_.warning("store: " + file.string() + ": the journal stays \"" + opened->journalMode() +
                     "\" as this file system cannot share the WAL index");
    file_ = std::move(opened);
    path_ = file;
}

namespace {
// The first "<file><suffix><N>" with no file of that name, nor its WAL.
std::filesystem::path asideName(const std::filesystem::path& file, const char* suffix) {
    for (int n = 1;; ++n) {
        std::filesystem::path candidate = file.string() + suffix + std::to_string(n);
        std::error_code ec;
        if (!std::filesystem::exists(candidate, ec) && !ec &&
            !std::filesystem::exists(candidate.string() + "-wal", ec) && !ec)
            return candidate;
        if (n == 1000 || ec) return {};
    }
}
}  // namespace

// The damaged file holds what the player earned, perhaps readable with a tool: it is kept, under a name
// the next run will not open, and play starts afresh only once it is safely out of the way.
void Store::startOver(const std::filesystem::path& file, const std::string& reason, const char* suffix) {
    std::filesystem::path aside = asideName(file, suffix);
    std::error_code ec;
    if (aside.empty()) {
        reportUnusable(file, reason + "; no free name to move it aside");
        return;
    }
    std::filesystem::rename(file, aside, ec);
    if (ec) {
        reportUnusable(file, reason + "; it cannot be moved aside: " + ec.message());
        return;
    }
    // The WAL belongs to the damaged file; the shared-memory index is rebuilt from it by whoever opens it.
    std::error_code walEc;
    if (std::filesystem::exists(file.string() + "-wal", walEc))
        std::filesystem::rename(file.string() + "-wal", aside.string() + "-wal", walEc);
    std::filesystem::remove(file.string() + "-shm", walEc);
    try {
        adopt(std::make_unique<StoreFile>(file, static_cast<int>(busyTimeout_.count())), file);
    } catch (const StoreFileError& e) {
        log_.warning("store: " + file.string() + ": " + reason + "; it was moved aside as " + aside.string());
        reportUnusable(file, e.what());
        return;
    }
    log_.warning("store: " + file.string() + ": " + reason + "; it was moved aside as " + aside.string() +
                 " and a new, empty store was started in its place");
}

// A WAL of another database would overwrite the file's pages with that database's: it goes aside alone,
// and the file opens with what it held.
void Store::openWithoutWal(const std::filesystem::path& file, const std::string& reason) {
    const std::filesystem::path wal = file.string() + "-wal";
    const std::filesystem::path aside = asideName(file, ".foreign");
    std::error_code ec;
    if (aside.empty()) {
        reportUnusable(file, reason + "; no free name to move it aside");
        return;
    }
    const std::filesystem::path walAside = aside.string() + "-wal";
    std::filesystem::rename(wal, walAside, ec);
    if (ec) {
        reportUnusable(file, reason + "; it cannot be moved aside: " + ec.message());
        return;
    }
    std::filesystem::remove(file.string() + "-shm", ec);
    log_.warning("store: " + file.string() + ": " + reason + "; it was moved aside as " + walAside.string() +
                 " and the store opens without it");
    tryOpen(file, true);
}

// What the file holds is still the player's progress: shown and played, only not saved.
void Store::playFromFile(const std::filesystem::path& file, const std::string& reason) {
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec) && std::filesystem::file_size(file, ec) > 0 && !ec) {
        for (auto access : {StoreFile::Access::ReadOnly, StoreFile::Access::Immutable}) {
            try {
                StoreFile reader(file, 0, access);
                values_ = reader.readAll();
                break;
            } catch (const StoreFileError&) {
                values_.clear();  // unreadable this way too: play starts empty, as the warning says
            }
        }
    }
    if (values_.empty()) {
        reportUnusable(file, reason);
        return;
    }
    unusable_ = true;
    log_.warning("store: cannot keep preferences in " + file.string() + ": " + reason +
                 "; this run plays in memory and saves nothing, from the " + std::to_string(values_.size()) +
                 " values the file holds");
}

void Store::openInMemory() {
    commit();
    closeFile();
}

void Store::abandon() {
    file_.reset();
    path_.clear();
    dirty_.clear();
    clearAll_ = false;
    failing_ = false;
}

std::map<std::string, StoreValue> Store::values() const { return {values_.begin(), values_.end()}; }

void Store::closeFile() {
    file_.reset();
    path_.clear();
    values_.clear();
    dirty_.clear();
    clearAll_ = false;
    failing_ = false;
    unusable_ = false;
    lost_ = false;
}

void Store::reportUnusable(const std::filesystem::path& file, const std::string& reason) {
    unusable_ = true;
    log_.warning("store: cannot keep preferences in " + file.string() + ": " + reason +
                 "; this run plays in memory and saves nothing");
}

int Store::getInt(const std::string& key, int def) const {
    auto v = typed<std::int32_t>(values_, key);
    return v ? *v : def;
}

float Store::getFloat(const std::string& key, float def) const {
    auto v = typed<float>(values_, key);
    return v ? *v : def;
}

std::string Store::getString(const std::string& key, const std::string& def) const {
    auto v = typed<std::string>(values_, key);
    return v ? *v : def;
}

void Store::setInt(const std::string& key, int value) { set(key, std::int32_t{value}); }
void Store::setFloat(const std::string& key, float value) { set(key, value); }
void Store::setString(const std::string& key, const std::string& value) { set(key, value); }

void Store::set(const std::string& key, StoreValue value) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        if (sameValue(it->second, value)) return;
        it->second = std::move(value);
    } else {
        values_.emplace(key, std::move(value));
    }
    if (file_) dirty_.insert(key);
    else lost_ = lost_ || unusable_;
}

bool Store::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void Store::deleteKey(const std::string& key) {
    if (values_.erase(key) == 0) return;
    if (file_) dirty_.insert(key);
    else lost_ = lost_ || unusable_;
}

void Store::deleteAll() {
    // An empty store has nothing to delete but the rows of keys already marked as deleted, which the next
    // commit removes anyway.
    if (values_.empty()) return;
    values_.clear();
    dirty_.clear();
    clearAll_ = file_ != nullptr;
    lost_ = lost_ || unusable_;
}

void Store::commit() {
    if (!file_ || (dirty_.empty() && !clearAll_)) return;
    rows_.clear();
    erased_.clear();
    for (const auto& key : dirty_) {
        auto it = values_.find(key);
        if (it == values_.end()) erased_.push_back(&key);
        else rows_.push_back({&it->first, &it->second});
    }
    // One statement is a transaction of its own in SQLite: a frame that only sets a few keys needs no
    // BEGIN and COMMIT around it.
    const bool oneStatement = !clearAll_ && erased_.empty() && rows_.size() <= StoreFile::kRowsPerStatement;
    try {
        if (!oneStatement) file_->begin();
        if (clearAll_) file_->eraseAll();
        for (const std::string* key : erased_) file_->erase(*key);
        file_->put(rows_);
        if (!oneStatement) file_->end();
    } catch (const StoreFileError& e) {
        file_->abandon();
        // The keys stay marked, so the next frame tries again; one line per run of failures, not per frame.
        if (!failing_)
            log_.error("store: cannot save preferences to " + path_.string() + ": " + e.what() +
                       "; they are kept in memory and saving is retried every frame");
        failing_ = true;
        return;
    }
    ++transactions_;
    file_->afterCommit();
    dirty_.clear();
    clearAll_ = false;
    if (failing_) {
        log_.info("store: saving to " + path_.string() + " works again");
        failing_ = false;
    }
}

void Store::flush() {
    if (flushHolds_ > 0) {
        flushWaiting_ = true;
        return;
    }
    commit();
}

void Store::releaseFlush() {
    if (--flushHolds_ > 0 || !flushWaiting_) return;
    flushWaiting_ = false;
    try {
        commit();
    } catch (...) {
        // Called from a destructor; commit() reports its own failures and keeps the keys marked.
    }
}

bool Store::persistent() const { return file_ != nullptr; }

bool Store::unsavedChanges() const { return lost_ || (file_ && (!dirty_.empty() || clearAll_)); }

}  // namespace pw
