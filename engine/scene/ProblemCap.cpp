/*
 * Sorts problems by file into kept and counted ones, then turns the counts into one closing line
 * per file.
 */
#include "engine/scene/ProblemCap.h"

namespace pw {

namespace {
// Text without ": " counts as a file name in full, since substr then takes everything.
std::string fileOf(const std::string& text) { return text.substr(0, text.find(": ")); }
}  // namespace

bool ProblemCap::take(const LoadProblem& p) {
    Counts& c = files_[fileOf(p.text)];
    // Tested before the limit, so a closing line uses up none of the file's 100 places.
    if (p.hiddenErrors || p.hiddenWarnings) {
        c.hiddenErrors += p.hiddenErrors;
        c.hiddenWarnings += p.hiddenWarnings;
        return false;
    }
    if (c.shown < kProblemsShownPerFile) {
        ++c.shown;
        return true;
    }
    (p.error ? c.hiddenErrors : c.hiddenWarnings)++;
    return false;
}

std::vector<LoadProblem> ProblemCap::closing() const {
    std::vector<LoadProblem> out;
    auto count = [](std::size_t n, const char* one) { return std::to_string(n) + " " + one + (n == 1 ? "" : "s"); };
    for (const auto& [file, c] : files_) {
        const std::size_t hidden = c.hiddenErrors + c.hiddenWarnings;
        if (!hidden) continue;
        LoadProblem p;
        p.error = c.hiddenErrors > 0;
        p.text = file + ": " + std::to_string(hidden) + " more problem" + (hidden == 1 ? "" : "s") +
                 " of this file not shown (" + count(c.hiddenErrors, "error") + ", " + count(c.hiddenWarnings, "warning") + ")";
        // The numbers travel beside the text so that a later cap can add them up without parsing
        // it.
        p.hiddenErrors = c.hiddenErrors;
        p.hiddenWarnings = c.hiddenWarnings;
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace pw
