#include "engine/store/Store.h"

#include <bit>
#include <cstdint>

#include "engine/store/StoreFile.h"

namespace pw {

namespace {

// "Unchanged" means the same type and the same bits: rewriting 0.0 over -0.0 is a change, and a NaN
// written again is not.
bool sameValue(const StoreValue& a, const StoreValue& b) {
    if (a.index() != b.index()) return false;
    if (auto fa = std::get_if<float>(&a)) return std::bit_cast<std::uint32_t>(*fa) == std::bit_cast<std::uint32_t>(std::get<float>(b));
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
    try {
        auto opened = std::make_unique<StoreFile>(file);
        values_ = opened->readAll();
        if (opened->journalMode() != "wal")
            log_.warning("store: " + file.string() + ": the journal stays \"" + opened->journalMode() +
                         "\" as this file system cannot share the WAL index");
        file_ = std::move(opened);
        path_ = file;
    } catch (const StoreFileError& e) {
        reportUnusable(file, e.what());
    }
}

void Store::openInMemory() {
    commit();
    closeFile();
}

void Store::closeFile() {
    file_.reset();
    path_.clear();
    values_.clear();
    dirty_.clear();
    clearAll_ = false;
    failing_ = false;
}

void Store::reportUnusable(const std::filesystem::path& file, const std::string& reason) {
    log_.error("store: cannot keep preferences in " + file.string() + ": " + reason +
               "; this run keeps them in memory only");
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
}

bool Store::hasKey(const std::string& key) const { return values_.count(key) != 0; }

void Store::deleteKey(const std::string& key) {
    if (values_.erase(key) == 0) return;
    if (file_) dirty_.insert(key);
}

void Store::deleteAll() {
    // An empty store has nothing to delete but the rows of keys already marked as deleted, which the next
    // commit removes anyway.
    if (values_.empty()) return;
    values_.clear();
    dirty_.clear();
    clearAll_ = file_ != nullptr;
}

void Store::commit() {
    if (!file_ || (dirty_.empty() && !clearAll_)) return;
    try {
        file_->begin();
        if (clearAll_) file_->eraseAll();
        for (const auto& key : dirty_) {
            auto it = values_.find(key);
            if (it == values_.end())
                file_->erase(key);
            else
                file_->put(key, it->second);
        }
        file_->end();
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
    dirty_.clear();
    clearAll_ = false;
    if (failing_) {
        log_.info("store: saving to " + path_.string() + " works again");
        failing_ = false;
    }
}

void Store::flush() { commit(); }

bool Store::persistent() const { return file_ != nullptr; }

}  // namespace pw
