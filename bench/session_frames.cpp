// Every mode's frame: plays each shipped session (content/sessions/*.play) headless, as `parkway --headless
// --script` does, and times every frame it runs. Each session is played five times; a frame's time is the
// median of its five, so a moment of load on the machine decides no figure.
//   ratio: worst_frame_budget  the slowest frame of all sessions over the 60 fps budget (16.7 ms), named
//                              by session, script line and frame of that line
//   ratio: free_roam_frame     the mean frame of free roam beside the sea (the car driving, the sea tiles,
//                              the route line: free_roam_route.play in ZP_SeaFreeRoam) over the mean frame of
//                              the mode-1 parking levels (parking_level_*.play in ZP_Gameplay), the frames
//                              that load a scene left out of both means
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "app/ScriptHeader.h"
#include "app/SessionRunner.h"
#include "engine/Engine.h"
#include "engine/web/WebRequests.h"

namespace fs = std::filesystem;

namespace {

constexpr int kRepetitions = 5;
constexpr double kBudgetUs = 1e6 / 60;

struct Frame {
    int line = 0, ofLine = 0;  // the script line and the frame's number within it, from 1
    std::string scene;
    bool loads = false;        // a scene load completed in it
    std::vector<double> us;    // one per repetition
    double median() const {
        std::vector<double> v = us;
        std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
        return v[v.size() / 2];
    }
};

// One play of the session; false, saying why, when it does not pass (a figure of a broken run means little).
bool play(const fs::path& script, std::vector<Frame>& frames, bool first) {
    std::ifstream in(script);
    pw::ScriptHeader header;
    std::string error;
    if (!in || !pw::readScriptHeader(in, header, error)) {
        std::fprintf(stderr, "%s: %s\n", script.c_str(), error.c_str());
        return false;
    }
    in.clear();
    in.seekg(0);
    pw::EngineOptions opts;
    opts.content = PW_CONTENT_DIR;
    std::string start;
    for (size_t i = 0; i + 1 < header.args.size(); ++i) {
        if (header.args[i] == "--seed") opts.seed = static_cast<std::uint32_t>(std::stoul(header.args[i + 1]));
        if (header.args[i] == "--start") start = header.args[i + 1];
    }
    if (header.content) opts.content = pw::resolveHeaderContent(script, *header.content);
    // A fresh data folder per play, as the tests give each session.
    const fs::path data = fs::temp_directory_path() / ("parkway-session-frames-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    opts.dataDir = data;
    std::string trace;  // shown when the session fails
    opts.traceSink = [&trace](const pw::TraceLine& l) { trace += l.kind + ": " + l.text + "\n"; };
    pw::Engine engine(opts);
    engine.module<pw::WebRequests>()->setNetworkAllowed(false);
    engine.clock().pin(std::chrono::system_clock::time_point(std::chrono::hours(24 * 20000)));
    std::ostringstream out;
    pw::SessionRunner runner(engine, out);
    if (!runner.runLeadingPrefs(in, script.string())) return false;  // the progress the session starts with
    in.clear();
    in.seekg(0);
    if (start.empty()) engine.loadScene(0);
    else engine.loadScene(start);
    engine.frame();
    runner.forgetTraceLines();
    size_t at = 0;
    int lastLine = -1, ofLine = 0;
    std::string lastScene = engine.sceneName();
    runner.setFrameTimer([&](int line, double us) {
        ofLine = line == lastLine ? ofLine + 1 : 1;
        lastLine = line;
        if (first) frames.push_back({line, ofLine, engine.sceneName(), engine.sceneName() != lastScene, {}});
        lastScene = engine.sceneName();
        if (at < frames.size()) frames[at].us.push_back(us);
        ++at;
    });
    const pw::SessionResult r = runner.run(in, script.string());
    if (r.exitCode() != 0 || at != frames.size()) {
        std::fprintf(stderr, "%s: the session did not pass as it does in the tests\n%s%s", script.c_str(), trace.c_str(),
                     out.str().c_str());
        return false;
    }
    return true;
}

// play() in a child; its frames come back through a pipe, one record a frame.
bool playApart(const fs::path& script, std::vector<Frame>& frames, bool first) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        close(fds[0]);
        std::vector<Frame> mine;
        const bool ok = play(script, mine, true);
        FILE* out = fdopen(fds[1], "w");
        for (const Frame& f : mine)
            std::fprintf(out, "%d %d %d %.3f %s\n", f.line, f.ofLine, f.loads ? 1 : 0, f.us.empty() ? 0.0 : f.us[0], f.scene.c_str());
        std::fclose(out);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    FILE* in = fdopen(fds[0], "r");
    std::vector<Frame> got;
    char scene[256];
    Frame f;
    int loads = 0;
    double us = 0;
    while (std::fscanf(in, "%d %d %d %lf %255s", &f.line, &f.ofLine, &loads, &us, scene) == 5) {
        f.loads = loads != 0;
        f.scene = scene;
        f.us = {us};
        got.push_back(f);
    }
    std::fclose(in);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    if (first) {
        frames = std::move(got);
        return true;
    }
    if (got.size() != frames.size()) {
        std::fprintf(stderr, "%s: a second play ran another number of frames\n", script.c_str());
        return false;
    }
    for (size_t i = 0; i < got.size(); ++i) frames[i].us.push_back(got[i].us[0]);
    return true;
}

double meanOf(const std::vector<std::vector<Frame>>& sessions, const std::vector<std::string>& names,
              const std::string& prefix, const std::string& scene) {
    double sum = 0;
    long n = 0;
    for (size_t s = 0; s < sessions.size(); ++s) {
        if (names[s].rfind(prefix, 0) != 0) continue;
        for (const Frame& f : sessions[s])
            if (f.scene == scene && !f.loads) sum += f.median(), ++n;
    }
    return n ? sum / static_cast<double>(n) : 0;
}

}  // namespace

int main() {
    std::vector<fs::path> scripts;
    for (const auto& e : fs::directory_iterator(fs::path(PW_CONTENT_DIR) / "sessions"))
        if (e.path().extension() == ".play") scripts.push_back(e.path());
    std::sort(scripts.begin(), scripts.end());
    std::vector<std::vector<Frame>> sessions(scripts.size());
    std::vector<std::string> names;
    for (const fs::path& p : scripts) names.push_back(p.filename().string());
    // Sessions in turns, so that a burst of load lands on one repetition of many sessions, not on all five
    // of one. Each play runs in a child process of its own, as `parkway --script` does: what a game
    // component keeps class-wide (its `instance`) starts empty for every session.
    for (int rep = 0; rep < kRepetitions; ++rep)
        for (size_t s = 0; s < scripts.size(); ++s)
            if (!playApart(scripts[s], sessions[s], rep == 0)) return 1;

    double worst = 0;
    std::string where;
    long total = 0;
    for (size_t s = 0; s < sessions.size(); ++s)
        for (const Frame& f : sessions[s]) {
            ++total;
            if (const double m = f.median(); m > worst) {
                worst = m;
                where = names[s] + " line " + std::to_string(f.line) + " frame " + std::to_string(f.ofLine) + " (" + f.scene +
                        (f.loads ? ", a scene load" : "") + ")";
            }
        }
    const double roam = meanOf(sessions, names, "free_roam_route", "ZP_SeaFreeRoam");
    const double park = meanOf(sessions, names, "parking_level_", "ZP_Gameplay");
    if (roam <= 0 || park <= 0) {
        std::fprintf(stderr, "session_frames: no free-roam or parking frames were played\n");
        return 1;
    }
    std::printf("figure: session_frames %ld frames of %zu sessions, each the median of %d plays\n", total, scripts.size(),
                kRepetitions);
    std::printf("figure: worst_frame_us %.0f at %s\n", worst, where.c_str());
    std::printf("figure: free_roam_frame_us %.1f parking_frame_us %.1f\n", roam, park);
    std::printf("ratio: worst_frame_budget %.3f (goal <= 0.12) at %s\n", worst / kBudgetUs, where.c_str());
    std::printf("ratio: free_roam_frame %.2f (goal <= 4.0)\n", roam / park);
    return 0;
}
