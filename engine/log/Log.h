#pragma once
// Plain log lines with a level; every line also goes to the trace as kind "log" ("info: text"), where
// debug lines appear only when the run asked for them.
#include <string>
#include <string_view>

#include "engine/log/Trace.h"

namespace pw {

enum class LogLevel { Debug, Info, Warning, Error };

inline std::string_view levelName(LogLevel l) {
    switch (l) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "info";
}

class Log {
public:
    explicit Log(Trace& trace) : trace_(trace) {}
    void setShowDebug(bool on) { showDebug_ = on; }
    bool showDebug() const { return showDebug_; }
    void write(LogLevel level, std::string text) {
        if (level == LogLevel::Debug && !showDebug_) return;
        std::string line(levelName(level));
        line += ": ";
        line += text;
        trace_.write("log", std::move(line));
    }
    void info(std::string text) { write(LogLevel::Info, std::move(text)); }
    void warning(std::string text) { write(LogLevel::Warning, std::move(text)); }
    void error(std::string text) { write(LogLevel::Error, std::move(text)); }
    void debug(std::string text) { write(LogLevel::Debug, std::move(text)); }

private:
    Trace& trace_;
    bool showDebug_ = false;
};

}  // namespace pw
