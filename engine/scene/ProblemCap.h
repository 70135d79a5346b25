#pragma once
// At most kProblemsShownPerFile problems of one file are kept and written out; the rest are only counted,
// and one closing line per file says how many more there were and of which levels. A file with thousands of
// faults makes a report a designer can read, and what a load keeps stays small whatever the file holds.
// A problem's file is its text up to the first ": " ("scenes/A.json").
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/LoadContext.h"

namespace pw {

constexpr std::size_t kProblemsShownPerFile = 100;

class ProblemCap {
public:
    // True when `p` is to be kept; false when it is only counted. A closing line that an earlier cap wrote
    // (hiddenErrors or hiddenWarnings set) is taken into this cap's counts and never kept itself.
    bool take(const LoadProblem& p);
    // One closing line per file that had problems left out, in file name order:
    // "scenes/A.json: 3900 more problems of this file not shown (3900 errors, 0 warnings)".
    std::vector<LoadProblem> closing() const;
    void clear() { files_.clear(); }

private:
    struct Counts {
        std::size_t shown = 0, hiddenErrors = 0, hiddenWarnings = 0;
    };
    std::map<std::string, Counts> files_;
};

}  // namespace pw
