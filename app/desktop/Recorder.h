#pragma once
// Writes what a person did in the window as a session script: every command the window ran, with the
// frames that passed before it as `frames N`, so that the script played headless with the same seed and a
// fresh store gives the same trace.
#include <fstream>
#include <string>

namespace pw {

class Recorder {
public:
    // An empty file name records nothing.
    explicit Recorder(const std::string& file, const std::string& startScene);
    bool recording() const { return out_.is_open(); }
    void command(const std::string& line);
    void frame() { ++frames_; }
    // The frames since the last command; the window calls it when it closes.
    void finish();

private:
    std::ofstream out_;
    long long frames_ = 0;
};

}  // namespace pw
