#pragma once
// How a run prints its trace: each line stamped "[seconds] kind: text" on `out` (standard output unless the
// platform keeps it elsewhere: the browser page's <pre id="trace">), and while the
// game is starting (until the start scene has loaded) every warning and error also on standard error, so
// that a run that cannot save or cannot read its build does not pass in silence. Connected through
// EngineOptions::traceSink, before the engine reports anything.
#include <iomanip>
#include <iostream>

#include "engine/log/Trace.h"

namespace pw {

// `starting` is read at each line: the caller clears it once the start scene has loaded.
inline Trace::Sink tracePrinter(const bool& starting, std::ostream& out = std::cout) {
    return [&starting, &out](const TraceLine& l) {
        out << "[" << std::fixed << std::setprecision(3) << l.time << "] " << l.kind << ": " << l.text << "\n";
        if (starting && l.kind == "log" && (l.text.rfind("warning: ", 0) == 0 || l.text.rfind("error: ", 0) == 0)) {
            out.flush();
            std::cerr << "parkway: " << l.text << "\n";
        }
    };
}

}  // namespace pw
