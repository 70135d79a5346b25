#pragma once
// The analytics package: every event is one JSON line {"event": name, "time": seconds} appended to a file
// (flushed at once, so a crash loses none written before it) and one trace line of kind "event".
// An unusable file is reported once at error level; the events still reach the trace.
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/log/Log.h"
#include "engine/log/Trace.h"

namespace pw {

class Analytics {
public:
    using Clock = std::function<double()>;  // seconds since the run started

    // Until setClock(), the time is read from the steady clock, counted from construction.
    Analytics(Log& log, Trace& trace);
    // The engine gives its total frame time here, so a replayed session writes the same file.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    // Appends to the file (creating it and its folders); before open(), events reach the trace only.
    void open(std::filesystem::path jsonLinesFile);
    void logEvent(const std::string& name);

private:
    void reportOnce(const std::string& reason);

    Log& log_;
    Trace& trace_;
    Clock clock_;
    std::filesystem::path path_;
    std::ofstream out_;
    bool reported_ = false;
};

}  // namespace pw
