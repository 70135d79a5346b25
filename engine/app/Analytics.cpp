/*
 * Writes each event to the trace and, while its file is open and working, as one JSON line to that
 * file. Calling open() again switches to another path. A failure to open or write is logged once
 * per open(), after which events reach just the trace.
 */
#include "engine/app/Analytics.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <nlohmann/json.hpp>

namespace pw {

Analytics::Analytics(Log& log, Trace& trace) : log_(log), trace_(trace) {
    // The start is captured with the clock, so times count from construction until setClock()
    // supplies another source.
    clock_ = [start = std::chrono::steady_clock::now()] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
}

void Analytics::open(std::filesystem::path jsonLinesFile) {
    out_.close();
    out_.clear();
    path_ = std::move(jsonLinesFile);
    reported_ = false;
    std::error_code ec;
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path(), ec);
    if (ec) return reportOnce("cannot create the folder: " + ec.message());
    // Cleared so that a stale errno is not reported as the cause; a stream need not set it, hence
    // the fallback text.
    errno = 0;
    out_.open(path_, std::ios::out | std::ios::app | std::ios::binary);
    if (!out_) reportOnce(errno ? std::strerror(errno) : "cannot open");
}

void Analytics::logEvent(const std::string& name) {
    trace_.write("event", name);
    if (!out_.is_open() || !out_) return;
    nlohmann::ordered_json line = {{"event", name}, {"time", clock_()}};
    errno = 0;
    // A name that is not UTF-8 is written with replacement characters rather than dropped.
    out_ << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    // Flushing per event lets a failed write show up at the event that hit it, not whenever the
    // buffer happens to empty.
    out_.flush();
    if (!out_) reportOnce(errno ? std::strerror(errno) : "write failed");
}

void Analytics::reportOnce(const std::string& reason) {
    if (reported_) return;
    reported_ = true;
    log_.error("analytics: cannot write " + path_.string() + ": " + reason + "; events go to the trace only");
}

}  // namespace pw
