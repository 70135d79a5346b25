/*
 * Watches the scene and prefab files by their write times and loads the running scene again once
 * the saved files validate. frame() compares fresh stamps with the last ones and hands the changed
 * files to saved(), which runs validateInChild() and either keeps the errors for the screen or
 * reloads. The child's output is read to its end inside that call, so the frame that notices a
 * save waits for the whole validation.
 */
#include "app/desktop/LiveReload.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <system_error>

#include "engine/Engine.h"

extern char** environ;

namespace pw {

namespace fs = std::filesystem;

LiveReload::LiveReload(Engine& engine, fs::path content) : engine_(engine), content_(std::move(content)) {
    // The files as they are at the start are the baseline, so none of them counts as saved.
    stamps_ = stamps();
}

std::map<std::string, fs::file_time_type> LiveReload::stamps() const {
    std::map<std::string, fs::file_time_type> found;
    for (const char* folder : {"scenes", "prefabs"}) {
        std::error_code ec;
        for (fs::directory_iterator it(content_ / folder, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->path().extension() != ".json") continue;
            auto when = fs::last_write_time(it->path(), ec);
            // A file that vanishes after being listed is skipped; the increment resets `ec`, so
            // the rest are still read.
            if (!ec) found[std::string(folder) + "/" + it->path().filename().string()] = when;
        }
    }
    return found;
}

void LiveReload::frame() {
    if (++frames_ % kCheckFrames != 0) return;
    auto now = stamps();
    std::vector<std::string> changed;
    for (auto& [file, when] : now) {
        auto it = stamps_.find(file);
        // A new file or any different time counts, even an older one; a removed file does not.
        if (it == stamps_.end() || it->second != when) changed.push_back(file);
    }
    // Stored before validating, so a file with errors is validated once per save and not at each
    // check.
    stamps_ = std::move(now);
    if (!changed.empty()) saved(changed);
}

void LiveReload::saved(const std::vector<std::string>& files) {
    std::vector<std::string> errors;
    for (const std::string& line : validateInChild(content_)) {
        if (line.rfind("error: ", 0) != 0 && line.rfind("parkway: ", 0) != 0) continue;
        // A "parkway: " line means validation itself failed and counts whatever was saved. An
        // "error: " line counts only if it names a saved file, so an old error elsewhere does not
        // hold up the reload.
        bool ours = line.rfind("parkway: ", 0) == 0;
        for (const std::string& f : files) ours = ours || line.find(f) != std::string::npos;
        if (ours) errors.push_back(line);
    }
    const std::string scene = engine_.sceneName();
    if (!errors.empty()) {
        if (errors != problems_)
            engine_.log().warning("live reload: " + std::to_string(errors.size()) + " error(s) in the saved files; " +
                                  scene + " plays on as it was: " + errors.front());
        problems_ = std::move(errors);
        if (problems_.size() > kShownProblems) problems_.resize(kShownProblems);
        return;
    }
    problems_.clear();
    const std::string mine = "scenes/" + scene + ".json";
    bool touches = std::any_of(files.begin(), files.end(),
                               [&](const std::string& f) { return f == mine || f.rfind("prefabs/", 0) == 0; });
    if (!touches || scene.empty()) return;
    engine_.log().info("live reload: " + files.front() + " saved; " + scene + " loads again");
    engine_.content().forget();
    engine_.loadScene(scene);
}

std::vector<std::string> validateInChild(const fs::path& content) {
    int out[2];
    if (pipe(out) != 0) return {"parkway: live reload cannot validate: no pipe"};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::string self = "/proc/self/exe", dir = content.string();
    std::string a0 = "parkway", a1 = "validate", a2 = "--content";
    char* argv[] = {a0.data(), a1.data(), a2.data(), dir.data(), nullptr};
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must be closed before reading, or read() would never see the end of
    // the output.
    close(out[1]);
    std::string text;
    char buf[4096];
    // Read before waiting: a child that fills the pipe would block and never exit.
    for (ssize_t n; spawned == 0 && (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(out[0]);
    if (spawned != 0) return {"parkway: live reload cannot validate: " + std::system_category().message(spawned)};
    int status = 0;
    waitpid(pid, &status, 0);
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    // Exit codes 0 and 1 are ordinary ends. A signal or another code adds a line that saved()
    // takes as an error.
    if (!WIFEXITED(status) || (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != 1))
        lines.push_back("parkway: live reload: validate ended abnormally");
    return lines;
}

}  // namespace pw
