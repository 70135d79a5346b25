/*
 * Plays a range of seeds and reports which invariants they broke and how much of the game they
 * reached. The content's scenes are loaded once up front to learn which buttons exist; then the
 * seeds are dealt out to forked workers, or played in this process when there is one job. A seed
 * that breaks nothing is played a second time and compared with the first; one that breaks
 * something may have its steps shortened and written as a replay. Workers cannot write to the
 * parent's memory, so their reports come back as lines of text through pipes and are merged by
 * seed before the summary.
 */
#include "app/Explore.h"

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "app/RandomPlayer.h"
#include "app/SceneAsLaidOut.h"
#include "engine/Engine.h"
#include "engine/log/Escape.h"
#include "engine/ui/Button.h"

namespace fs = std::filesystem;

namespace pw {

namespace {
constexpr int kShortenBudget = 100;  // replays spent on shortening one violation

// Both ends of the seed range are included, and the minutes are for each seed, not for the whole
// run. Without dataDir a temporary folder is used and removed at the end; without outDir no replay
// is written and no steps are shortened.
struct Options {
    fs::path content = "content";
    std::uint32_t first = 1, last = 1;
    double minutes = 10;
    std::optional<fs::path> dataDir, outDir;
    int jobs = 1;
    bool listUnreached = false;
};

// Takes the whole text or nothing: from_chars accepts no space or sign for an unsigned number and
// reports overflow, and the end check turns away a tail, as in "12x". In that last case v has
// already been changed, so use it only after true.
bool parseU32(std::string_view s, std::uint32_t& v) {
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool parse(const std::vector<std::string>& a, Options& o, std::string& error) {
    for (size_t i = 0; i < a.size(); ++i) {
        const std::string& s = a[i];
        // Advances the loop's own index, so the value is consumed here and is not read again as an
        // argument name.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= a.size()) {
                error = s + " needs a value";
                return nullptr;
            }
            return &a[++i];
        };
        const std::string* v = nullptr;
        if (s == "--unreached") {
            o.listUnreached = true;
            continue;
        }
        // Names are checked before a value is fetched, so an unknown last argument is reported as
        // unknown rather than as lacking a value.
        if (s != "--content" && s != "--seeds" && s != "--minutes" && s != "--data-dir" && s != "--out" && s != "--jobs") {
            error = "unknown argument " + s;
            return false;
        }
        if (!(v = value())) return false;
        if (s == "--content") o.content = *v;
        else if (s == "--data-dir") o.dataDir = fs::path(*v);
        else if (s == "--out") o.outDir = fs::path(*v);
        else if (s == "--seeds") {
            // "5..9" has its dots at index 1, giving "5" before them and "9" from index 3. A lone
            // "7" is parsed into both ends and plays just that seed.
            const size_t dots = v->find("..");
            const bool ok = dots == std::string::npos
                                ? parseU32(*v, o.first) && parseU32(*v, o.last)
                                : parseU32(std::string_view(*v).substr(0, dots), o.first) &&
                                      parseU32(std::string_view(*v).substr(dots + 2), o.last);
            if (!ok || o.first > o.last) {
                error = "--seeds takes A..B, whole numbers from 0 to 4294967295 with A <= B, not " + *v;
                return false;
            }
        } else if (s == "--minutes") {
            char* end = nullptr;
            o.minutes = std::strtod(v->c_str(), &end);
            // Written as !(minutes > 0) so that NaN, which strtod accepts, is refused too;
            // infinity fails the upper limit of 1440.
            if (v->empty() || end != v->c_str() + v->size() || !(o.minutes > 0) || o.minutes > 24 * 60) {
                error = "--minutes takes a number of minutes above 0, at most a day, not " + *v;
                return false;
            }
        } else {
            std::uint32_t j = 0;
            if (!parseU32(*v, j) || j < 1 || j > 256) {
                error = "--jobs takes a count from 1 to 256, not " + *v;
                return false;
            }
            o.jobs = static_cast<int>(j);
        }
    }
    return true;
}

// %g keeps whole numbers short: 10 gives "10" and 2.5 gives "2.5".
std::string minutesText(double m) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", m);
    return buf;
}

// Every button the content's scenes hold, as "SCENE:PATH", without running any component.
std::set<std::string> contentButtons(const fs::path& content, std::vector<std::string>& scenes) {
    EngineOptions opts;
    opts.content = content;
    Engine engine(opts);
    std::set<std::string> keys;
    scenes = engine.content().scenes();
    for (const std::string& name : scenes) {
        std::vector<LoadProblem> problems;
        // A scene that does not load adds no buttons but stays in the list of scenes, so it still
        // counts in the summary's total.
        if (!loadSceneAsLaidOut(engine, name, problems)) continue;
        for (auto& root : engine.world().sceneRoots())
            visitTree(*root, [&](GameObject& o) {
                // exploreMain compares these keys as plain text with those the seeds report, so
                // both sides must spell scene and path the same way.
                if (o.getComponent<Button>()) keys.insert(name + ":" + engine.world().addressOf(o));
            });
    }
    return keys;
}

// What a worker tells about one seed.
struct SeedReport {
    std::string violation;  // the report's line; empty when the seed held every invariant
    std::set<std::string> scenes, buttons;
};

// Keeps a detail within its "#" line of the script; a raw line break would spill the rest out as a
// command.
std::string quotedForComment(const std::string& s) { return escapeControl(s); }

// Removes ever smaller runs of steps and keeps each removal after which the seed still breaks in
// the same way. The result is short but not necessarily the shortest, since the budget can run out
// first; whatever has been confirmed by then is returned.
std::vector<ExploreStep> shorten(const ExploreSettings& settings, std::uint32_t seed, std::vector<ExploreStep> steps,
                                 const Violation& v) {
    int budget = kShortenBudget;
    auto stillBreaks = [&](const std::vector<ExploreStep>& candidate, size_t& used) {
        --budget;
        // No step hashes are passed, so a candidate cannot show a "same seed" violation; the
        // caller leaves that kind unshortened.
        SeedRun r = playSeed(settings, seed, &candidate);
        // Kind and subject must match, or the search could drift to a different fault. The detail
        // may differ, since balances and the like change with the steps taken.
        if (!r.violation || r.violation->kind != v.kind || r.violation->subject != v.subject) return false;
        used = r.steps.size();
        return true;
    };
    // Halves, then quarters, ... down to single steps; windows of two slide a step at a time, since a fault
    // one tap away often hides behind a pair that only together leads nowhere (there and back).
    for (size_t chunk = std::max<size_t>((steps.size() + 1) / 2, 1); budget > 0; chunk = std::max<size_t>(chunk / 2, 1)) {
        // From 8 steps the chunk goes 4, 2, 1. The size is not recomputed as the list shrinks, and
        // passes with single steps repeat until one removes nothing, because a removal can make an
        // earlier step unnecessary.
        bool removed = false;
        for (size_t i = 0; i < steps.size() && budget > 0;) {
            std::vector<ExploreStep> candidate(steps.begin(), steps.begin() + static_cast<std::ptrdiff_t>(i));
            candidate.insert(candidate.end(), steps.begin() + static_cast<std::ptrdiff_t>(std::min(i + chunk, steps.size())),
                             steps.end());
            size_t used = 0;
            if (!candidate.empty() && stillBreaks(candidate, used)) {
                // Drops the steps beyond those the replay recorded, so a violation that now comes
                // sooner shortens the list further.
                candidate.resize(used);
                // i stays where it is: the steps after the removed window have moved down to it
                // and are tried next.
                steps = std::move(candidate);
                removed = true;
            } else {
                i += chunk == 2 ? 1 : chunk;
            }
        }
        if (chunk == 1 && !removed) break;
    }
    return steps;
}

// Writes the seed and cause as "#" lines, then the lines of each step in order, then the check
// that should show the fault again.
void writeReplay(const fs::path& file, std::uint32_t seed, const Violation& v, double brokenAt,
                 const std::vector<ExploreStep>& steps) {
    std::ofstream out(file);
    char at[32];
    std::snprintf(at, sizeof at, "%.1f", brokenAt);
    out << "# Found by parkway explore: seed " << seed << " broke \"" << v.kind << "\" after " << at
        << " s of play: " << quotedForComment(v.detail) << "\n";
    out << "# Replays from a fresh store: parkway --headless --script " << file.filename().string()
        << " --content CONTENT --fresh-data\n";
    out << "# args: --seed " << seed << "\n";
    for (const ExploreStep& s : steps)
        for (const std::string& line : s) out << line << "\n";
    // With an expect line the script itself checks for the violation, as for a wrong coin balance.
    // Kinds that have no such check only get a remark saying what to look for.
    if (!v.expect.empty()) out << v.expect << "\n";
    else out << "# The last step breaks it: " << quotedForComment(v.detail) << "\n";
}

// The first play, the second and the shortening replays of a seed all use one data folder, named
// after the seed so that workers running side by side do not meet in it.
SeedReport exploreSeed(const Options& o, const fs::path& dataDir, std::uint32_t seed) {
    ExploreSettings settings;
    settings.content = o.content;
    settings.dataDir = dataDir / ("seed-" + std::to_string(seed));
    settings.seconds = o.minutes * 60;
    SeedRun run = playSeed(settings, seed);
    SeedReport report;
    report.scenes = run.scenes;
    report.buttons = run.buttons;
    std::optional<Violation> v = run.violation;
    // Only the steps up to the breaking one are kept; what was played after it has no part in the
    // replay.
    std::vector<ExploreStep> steps(run.steps.begin(), run.steps.begin() + static_cast<std::ptrdiff_t>(run.brokenStep));
    double brokenAt = run.brokenAt;
    if (!v) {
        // Handing over the first play's hashes lets the second be compared with it step by step.
        // This happens only for a seed that broke nothing, as a violation is already enough to
        // report.
        SeedRun again = playSeed(settings, seed, nullptr, &run.stepHashes);
        if (again.violation) {
            v = again.violation;
            // The first play was clean, so a different kind of violation here means the two plays
            // diverged. That is the real finding, and the other violation is kept in its detail.
            if (v->kind != "same seed")
                v = Violation{"same seed", "trace", "a second play of the seed broke \"" + v->kind + "\" (" + v->detail + ")", ""};
            steps.assign(again.steps.begin(), again.steps.begin() + static_cast<std::ptrdiff_t>(again.brokenStep));
            brokenAt = again.brokenAt;
        } else if (again.stepHashes != run.stepHashes) {
            v = Violation{"same seed", "trace", "a second play of the seed took another number of steps", ""};
        }
    }
    if (!v) return report;
    // Taken before shortening, so the report names the step of the original play, while the
    // replay's line count describes the shortened script.
    const size_t played = steps.size();  // the breaking step's number
    // Shortened only for a replay to write: the replays it takes cost more than the seed's own play.
    if (o.outDir && v->kind != "same seed") steps = shorten(settings, seed, std::move(steps), *v);
    size_t lines = 0;
    for (const ExploreStep& s : steps) lines += s.size();
    char at[32];
    std::snprintf(at, sizeof at, "%.1f", brokenAt);
    std::string line = "seed " + std::to_string(seed) + ": " + v->kind + ": " + v->detail + " (after " + at +
                       " s of play, step " + std::to_string(played) + ")";
    if (o.outDir) {
        const fs::path file = *o.outDir / ("seed-" + std::to_string(seed) + ".play");
        writeReplay(file, seed, *v, brokenAt, steps);
        line += "; replay " + file.string() + " (" + std::to_string(lines) + " lines)";
    }
    // Must stay a single line, since readReports takes a line as a record.
    report.violation = escapeControl(line);
    return report;
}

// The pipe format: a "seed N" header, at most one V line, an S line for each scene and a B line
// for each button, then "E". The closing E is what lets the reader tell a finished report from one
// cut short.
void writeReport(std::ostream& out, std::uint32_t seed, const SeedReport& r) {
    out << "seed " << seed << "\n";
    if (!r.violation.empty()) out << "V " << r.violation << "\n";
    for (const auto& s : r.scenes) out << "S " << escapeControl(s) << "\n";
    for (const auto& b : r.buttons) out << "B " << escapeControl(b) << "\n";
    out << "E\n";
}

// Reads the reports a worker wrote; false when one is cut short (the worker died).
bool readReports(const std::string& text, std::map<std::uint32_t, SeedReport>& into) {
    std::istringstream in(text);
    std::string line;
    std::optional<std::uint32_t> seed;
    while (std::getline(in, line)) {
        // A violation's own text also starts with "seed N", but it arrives behind "V " and so is
        // not mistaken for a header.
        if (line.rfind("seed ", 0) == 0) {
            std::uint32_t s = 0;
            if (!parseU32(std::string_view(line).substr(5), s)) return false;
            seed = s;
            // Creates the entry at once, so a seed that reported nothing else still appears in the
            // map.
            into[s];
        } else if (!seed) {
            return false;
        } else if (line == "E") {
            seed.reset();
        } else if (line.size() > 2 && line[1] == ' ') {
            SeedReport& r = into[*seed];
            const std::string rest = line.substr(2);
            if (line[0] == 'V') r.violation = rest;
            else if (line[0] == 'S') r.scenes.insert(rest);
            else if (line[0] == 'B') r.buttons.insert(rest);
        }
    }
    // A seed still open here never got its E, so its report is incomplete. Entries read before
    // that point stay in the map.
    return !seed.has_value();
}

// The seeds, `jobs` processes at once: each worker plays every jobs-th seed and writes its reports to a
// pipe; the reports are merged by seed, so the output does not depend on how many there were.
bool runWorkers(const Options& o, const fs::path& dataDir, std::map<std::uint32_t, SeedReport>& reports,
                std::ostream& err) {
    // Counted in 64 bits: the full range 0..4294967295 holds 4294967296 seeds, one more than 32
    // bits can express.
    const std::uint64_t count = static_cast<std::uint64_t>(o.last) - o.first + 1;
    // No more workers than seeds, so each worker has at least one to play.
    const int jobs = static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(o.jobs), count));
    auto seedsOf = [&](int j, const std::function<void(std::uint32_t)>& f) {
        // For seeds 10..16 and 3 jobs, worker 0 plays 10, 13 and 16, worker 1 plays 11 and 14, and
        // worker 2 plays 12 and 15.
        for (std::uint64_t k = static_cast<std::uint64_t>(j); k < count; k += static_cast<std::uint64_t>(jobs))
            f(static_cast<std::uint32_t>(o.first + k));
    };
    if (jobs == 1) {
        seedsOf(0, [&](std::uint32_t s) { reports[s] = exploreSeed(o, dataDir, s); });
        return true;
    }
    std::vector<int> fds;
    std::vector<pid_t> pids;
    // Emptied before forking, so that no child starts with a copy of the parent's unwritten
    // output.
    std::cout.flush();
    for (int j = 0; j < jobs; ++j) {
        int p[2];
        if (pipe(p) != 0) return false;
        pid_t pid = fork();
        if (pid < 0) return false;
        if (pid == 0) {
            close(p[0]);
            std::ostringstream text;
            // Reports are gathered in memory and sent once all of the worker's seeds are played,
            // so its pipe stays silent until then.
            seedsOf(j, [&](std::uint32_t s) { writeReport(text, s, exploreSeed(o, dataDir, s)); });
            const std::string all = text.str();
            size_t at = 0;
            while (at < all.size()) {
                ssize_t n = write(p[1], all.data() + at, all.size() - at);
                if (n <= 0) _exit(3);
                at += static_cast<size_t>(n);
            }
            close(p[1]);
            // _exit rather than exit: the child must not run the exit handlers and static
            // destructors it inherited from the parent.
            _exit(0);
        }
        // The parent has to give up its write end, or read would never see the end of the data.
        // Doing it before the next fork also keeps later workers from inheriting it.
        close(p[1]);
        fds.push_back(p[0]);
        pids.push_back(pid);
    }
    std::vector<std::string> texts(fds.size());
    std::vector<pollfd> polls;
    for (int fd : fds) polls.push_back({fd, POLLIN, 0});
    size_t open = fds.size();
    // The pipes are drained before waitpid is called: a worker with more text than a pipe holds
    // blocks in write until someone reads, so waiting for it first would hang.
    while (open > 0) {
        if (poll(polls.data(), polls.size(), -1) < 0) continue;
        for (size_t i = 0; i < polls.size(); ++i) {
            if (polls[i].fd < 0 || !(polls[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            char buf[65536];
            ssize_t n = read(polls[i].fd, buf, sizeof buf);
            if (n > 0) {
                texts[i].append(buf, static_cast<size_t>(n));
            } else {
                close(polls[i].fd);
                // poll skips entries with a negative descriptor, so a finished worker keeps its
                // place and the indexes of polls and texts still match.
                polls[i].fd = -1;
                --open;
            }
        }
    }
    bool ok = true;
    for (size_t i = 0; i < pids.size(); ++i) {
        int status = 0;
        waitpid(pids[i], &status, 0);
        // The exit status is looked at first, so text from a worker that failed is not merged. The
        // other workers' reports still are.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !readReports(texts[i], reports)) {
            err << "parkway: explore: worker " << i + 1 << " of " << pids.size() << " ended before its seeds did\n";
            ok = false;
        }
    }
    return ok;
}
}  // namespace

int exploreMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    Options o;
    std::string error;
    if (!parse(args, o, error)) {
        err << "parkway: explore: " << escapeControl(error) << "\n"
            << "usage: parkway explore --content DIR --seeds A..B --minutes M [--data-dir DIR] [--out DIR] [--jobs N] "
               "[--unreached]\n";
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(o.content, ec)) {
        err << "parkway: explore: no content folder " << escapeControl(o.content.string()) << "\n";
        return 2;
    }
    if (o.outDir) fs::create_directories(*o.outDir, ec);
    // Only a folder chosen here is deleted afterwards; one given with --data-dir is left in place.
    // The process id in the name keeps runs at the same time apart.
    const bool ownDataDir = !o.dataDir;
    const fs::path dataDir =
        o.dataDir ? *o.dataDir : fs::temp_directory_path(ec) / ("parkway-explore-" + std::to_string(getpid()));
    std::vector<std::string> scenes;
    const std::set<std::string> buttons = contentButtons(o.content, scenes);
    std::map<std::uint32_t, SeedReport> reports;
    const bool complete = runWorkers(o, dataDir, reports, err);
    if (ownDataDir) fs::remove_all(dataDir, ec);
    std::set<std::string> scenesReached, buttonsReached;
    int violations = 0;
    for (const auto& [seed, r] : reports) {
        if (!r.violation.empty()) {
            out << r.violation << "\n";
            ++violations;
        }
        scenesReached.insert(r.scenes.begin(), r.scenes.end());
        // Buttons outside the content's own set are not counted, so the number reached cannot
        // exceed the total printed beside it.
        for (const std::string& b : r.buttons)
            if (buttons.count(b)) buttonsReached.insert(b);
    }
    int sceneCount = 0;
    for (const std::string& s : scenes) {
        if (scenesReached.count(s)) ++sceneCount;
        else out << "not reached: scene " << s << "\n";
    }
    if (o.listUnreached)
        for (const std::string& b : buttons)
            if (!buttonsReached.count(b)) out << "not reached: button " << escapeControl(b) << "\n";
    const std::uint64_t seeds = static_cast<std::uint64_t>(o.last) - o.first + 1;
    out << "explore: " << seeds << " seeds, " << minutesText(o.minutes) << " minutes each, " << violations
        << " violations; scenes " << sceneCount << "/" << scenes.size() << ", buttons " << buttonsReached.size() << "/"
        << buttons.size() << " reached\n";
    // A lost worker outranks violations: with seeds missing, neither 0 nor 1 would describe the
    // whole range.
    if (!complete) return 2;
    return violations > 0 ? 1 : 0;
}

}  // namespace pw
