#pragma once
// The trace is the one ordered record of what a run did that a tester can check: scene loads, log lines,
// analytics events, advert requests, sounds, clicks, links and expect results. Each line has a kind and a
// text; the session runner stamps and prints them and the expects search them by kind. Every text is
// escaped on the way in (engine/log/Escape.h): one write is one line, whatever the text held.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Escape.h"

namespace pw {

struct TraceLine {
    double time = 0;      // total frame time when written, in seconds
    std::string kind;     // "scene", "log", "event", "advert", "sound", "click", "link", "expect", ...
    std::string text;
};

class Trace {
public:
    using Sink = std::function<void(const TraceLine&)>;

    void setClock(std::function<double()> clock) { clock_ = std::move(clock); }
    void addSink(Sink sink) { sinks_.push_back(std::move(sink)); }
    void write(std::string_view kind, std::string text) {
        TraceLine line{clock_ ? clock_() : 0.0, std::string(kind), needsEscape(text) ? escapeControl(text) : std::move(text)};
        for (auto& s : sinks_) s(line);
        lines_.push_back(std::move(line));
    }
    const std::vector<TraceLine>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

private:
    std::function<double()> clock_;
    std::vector<Sink> sinks_;
    std::vector<TraceLine> lines_;
};

}  // namespace pw
