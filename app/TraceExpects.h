#pragma once
// What the trace expects of a session script (`expect [next|no] log|event|advert|sound|anim|link "T"`) need of
// the trace, kept as the lines are written, so that nothing else of a long run has to be remembered.
//
// Each kind has one place, shared by its three forms:
// - `expect KIND "T"` passes when a line containing T was written since the place, and moves the place to
//   the end of the trace, whether it passed or not;
// - `expect next KIND "T"` passes on the first such line after the place and moves the place to just
//   after that line, so several lines written in one frame can be checked one by one; when it fails the
//   place moves to the end, as for the plain form;
// - `expect no KIND "T"` passes when no such line was written since the place, and moves it to the end.
//
// A script has no branches, so the expects of each kind are known before it runs (plan). Then only the
// first line matching the coming expect is needed, and after a match for a `next`, the first line after it
// matching the expect after that, and so on: at most one line per planned expect is ever kept.
#include <cstddef>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/log/Trace.h"

namespace pw {

enum class TraceMatch {
    Since,  // expect KIND "T"
    Next,   // expect next KIND "T"
    None,   // expect no KIND "T"
};

class TraceExpects {
public:
    // The kinds a trace expect can name.
    static bool isKind(const std::string& kind);

    // Adds the script's next expect of that kind; called for every one, in script order, before the run.
    void plan(const std::string& kind, TraceMatch mode, const std::string& text);
    // Every trace line, in the order written.
    void seen(const TraceLine& line);
    // The planned expect runs now: the line it matched, if any (for `no`, the line that makes it fail).
    std::optional<std::string> take(const std::string& kind, TraceMatch mode, const std::string& text);

    // Lines held for expects still to come (bounded by the number of planned expects).
    std::size_t heldLines() const;

private:
    struct Planned {
        TraceMatch mode;
        std::string text;
    };
    struct Kind {
        std::vector<Planned> planned;
        std::size_t next = 0;        // the planned expect that runs next
        std::deque<std::string> found;  // found[i] is the line matched for planned[next + i]
    };
    std::map<std::string, Kind, std::less<>> kinds_;
};

}  // namespace pw
