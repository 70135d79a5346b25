#pragma once
// Live reload for designers: while the window runs, a saved scene or prefab file is seen within a second.
// The window asks once a frame; every kCheckFrames frames the content's scenes/ and prefabs/ are looked at,
// and when a file was saved the content is validated by this executable's own `parkway validate` in a
// child process (its engine never meets the running one). When no saved file has an error, the running
// scene loads again from the files as they are now: the store is kept, the player starts the scene over.
// Otherwise the saved files' errors are shown on screen, logged once, and the last good scene plays on until
// a later save mends them.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace pw {

class Engine;

class LiveReload {
public:
    static constexpr int kCheckFrames = 15;  // a quarter of a second of frames
    static constexpr size_t kShownProblems = 8;

    LiveReload(Engine& engine, std::filesystem::path content);
    void frame();
    // The errors of the files saved last, for the screen; empty once they validate.
    const std::vector<std::string>& problems() const { return problems_; }

private:
    // The scene and prefab files with their last write times, by path relative to the content folder.
    std::map<std::string, std::filesystem::file_time_type> stamps() const;
    void saved(const std::vector<std::string>& files);

    Engine& engine_;
    std::filesystem::path content_;
    std::map<std::string, std::filesystem::file_time_type> stamps_;
    std::vector<std::string> problems_;
    long long frames_ = 0;
};

// Runs `parkway validate --content DIR` with this executable; its output lines, or a line saying why it
// could not run.
std::vector<std::string> validateInChild(const std::filesystem::path& content);

}  // namespace pw
