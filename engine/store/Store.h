#pragma once
// The preference store: 32-bit integers, 32-bit floats and texts under case-sensitive keys, kept on the
// device in an SQLite file.
//
// Promises:
// - Every read is answered from memory. An absent key, or a key that holds another type than the one asked
//   for, reads as the caller's default.
// - A write only changes memory and marks the key; commit() (the engine calls it at the end of every frame)
//   writes every marked key and deletion in one transaction, and flush() does the same at once. A write of
//   the value a key already holds marks nothing, so an idle frame does no I/O at all.
// - Opening waits up to the busy timeout (a few seconds; tests lower it) for a lock another program holds.
// - A file that is not a database or fails its integrity check is never written to: it is moved aside as
//   "<file>.damaged<N>" (the first free N, its WAL beside it), a new store is started in its place, and a
//   warning names both files. Another program's SQLite database goes aside the same way, as
//   "<file>.foreign<N>"; a -wal beside the file that was written for another database (StoreFile tells
//   how) goes aside alone, as "<file>.foreign<N>-wal", and the file opens without it. A file of 0 bytes
//   is started afresh in place, with a warning: there was nothing left to keep.
// - A place the store cannot use (a folder it cannot write or create, a read-only file, a directory where
//   the file should be, a full disk, a lock held past the timeout) is reported once as a warning with the
//   file and the reason, saying that this run plays in memory and saves nothing: persistent() is false.
//   Nothing there is touched. When the file can still be read (read-only file, folder or mount, a full
//   disk), play starts from the values it holds, and the warning says how many.
// - unsavedChanges() tells whether anything written is not in the file: written while the file asked for
//   could not be used, or still marked because commits fail. The executable ends such a run with its own
//   exit code.
// - Nothing is ever reset without a log line. A commit that fails later is reported, rolled back by SQLite
//   (what was committed before stays intact) and its keys stay marked, so the next commit tries again.
// - The file is only ever written through SQLite (WAL journal, synchronous=NORMAL): a killed process loses
//   no committed frame.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/log/Log.h"
#include "engine/store/StoreValue.h"

namespace pw {

class StoreFile;

class Store {
public:
    explicit Store(Log& log);  // in memory only until open(); the log must outlive the store
    ~Store();  // commits what is still marked
    Store(const Store&) = delete;
    Store& operator=(const Store&) = delete;

    // Replaces the values in memory with the file's content, creating its folders and the file when absent.
    // What was marked for the previously open file is committed there first.
    void open(const std::filesystem::path& file);
    // How long open() waits for another program's lock on the file; commits never wait.
    void setBusyTimeout(std::chrono::milliseconds timeout) { busyTimeout_ = timeout; }
    std::chrono::milliseconds busyTimeout() const { return busyTimeout_; }
    // Forgets every value and any file: the store lives in memory only from here on.
    void openInMemory();

    int getInt(const std::string& key, int def = 0) const;
    float getFloat(const std::string& key, float def = 0.f) const;
    std::string getString(const std::string& key, const std::string& def = "") const;
    void setInt(const std::string& key, int value);
    void setFloat(const std::string& key, float value);
    void setString(const std::string& key, const std::string& value);
    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();

    // Writes what changed since the last commit in one transaction; does nothing when nothing changed.
    void commit();
    // An explicit request to save now (the game asks for it after a reward claim).
    void flush();
    // While one is held, a flush waits and is done when the last hold ends: a step that writes several
    // keys (a reward claim and what its listeners pay) reaches the file whole, whoever flushes in between.
    class FlushHold {
    public:
        explicit FlushHold(Store& store) : store_(store) { ++store_.flushHolds_; }
        ~FlushHold() { store_.releaseFlush(); }
        FlushHold(const FlushHold&) = delete;
        FlushHold& operator=(const FlushHold&) = delete;

    private:
        Store& store_;
    };

    // The process dies here: what was written since the last commit never reaches the file, nor anything
    // written from now on (the store goes on in memory). A session's restart stands for a kill with it.
    void abandon();
    // Every key and its value, in key order.
    std::map<std::string, StoreValue> values() const;

    bool persistent() const;
    // Something written since open() is not in the file, and no later commit can put it there unasked.
    bool unsavedChanges() const;
    std::uint64_t transactions() const { return transactions_; }  // transactions actually written
    const std::filesystem::path& file() const { return path_; }   // empty when in memory only

private:
    void set(const std::string& key, StoreValue value);
    void releaseFlush();
    void tryOpen(const std::filesystem::path& file, bool walSetAside);
    void reportUnusable(const std::filesystem::path& file, const std::string& reason);
    void playFromFile(const std::filesystem::path& file, const std::string& reason);
    void startOver(const std::filesystem::path& file, const std::string& reason, const char* aside);
    void openWithoutWal(const std::filesystem::path& file, const std::string& reason);
    void adopt(std::unique_ptr<StoreFile> opened, const std::filesystem::path& file);
    void closeFile();

    Log& log_;
    std::filesystem::path path_;
    std::unique_ptr<StoreFile> file_;
    std::unordered_map<std::string, StoreValue> values_;
    std::unordered_set<std::string> dirty_;  // keys to write: set ones are upserted, absent ones deleted
    std::vector<StoreRow> rows_;              // the commit's upserts and deletions, kept to reuse their memory
    std::vector<const std::string*> erased_;
    bool clearAll_ = false;                  // every row goes before the marked keys are written
    bool failing_ = false;                   // the last commit failed: report again only after a success
    bool unusable_ = false;                  // a file was asked for and cannot be used: writes stay in memory
    bool lost_ = false;                      // something was written while unusable_
    int flushHolds_ = 0;
    bool flushWaiting_ = false;              // a flush was asked for under a hold
    std::uint64_t transactions_ = 0;
    std::chrono::milliseconds busyTimeout_{3000};
};

}  // namespace pw
