#pragma once
// The trace is the one ordered record of what a run did that a tester can check: scene loads, log lines,
// analytics events, advert requests, sounds, clicks, links and expect results. Each line has a kind and a
// text; the session runner stamps and prints them and the expects search them by kind. Every text is
// escaped on the way in (engine/log/Escape.h): one write is one line, whatever the text held.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/log/Escape.h"

namespace pw {

struct TraceLine {
    double time = 0;      // total frame time when written, in seconds
    std::string kind;     // "scene", "log", "event", "advert", "sound", "click", "link", "expect", ...
    std::string text;
};

// Every line goes to the sinks as it is written. The trace also keeps every line for readers that look
// back (tests) until keepLines(false): a long session keeps only what its own sinks choose to, so its
// memory stays flat however long it plays.
class Trace {
public:
    using Sink = std::function<void(const TraceLine&)>;
    using SinkId = std::uint64_t;

    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    SinkId addSink(Sink sink) {
        sinks_.push_back({++lastSink_, std::move(sink)});
        return lastSink_;
    }
    void removeSink(SinkId id) {
        for (auto it = sinks_.begin(); it != sinks_.end(); ++it)
            if (it->first == id) {
                sinks_.erase(it);
                return;
            }
    }
    void write(std::string_view kind, std::string text) {
        TraceLine line{clock_ ? clock_() : 0.0, std::string(kind), needsEscape(text) ? escapeControl(text) : std::move(text)};
        for (auto& s : sinks_) s.second(line);
        if (keepLines_) lines_.push_back(std::move(line));
    }
    // Lines written so far, or since keepLines(false) dropped them: none after that.
    const std::vector<TraceLine>& lines() const { return lines_; }
    void keepLines(bool keep) {
        keepLines_ = keep;
        if (!keep) std::vector<TraceLine>().swap(lines_);
    }
    void clear() { lines_.clear(); }

private:
    std::function<double()> clock_;
    std::vector<std::pair<SinkId, Sink>> sinks_;
    std::vector<TraceLine> lines_;
    SinkId lastSink_ = 0;
    bool keepLines_ = true;
};

}  // namespace pw
