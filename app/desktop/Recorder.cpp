/*
 * Writes the session script to a stream that is open only if a file was named and could be opened.
 */
#include "app/desktop/Recorder.h"

namespace pw {

Recorder::Recorder(const std::string& file, const std::string& startScene) {
    if (file.empty()) return;
    out_.open(file);
    if (!out_) return;
    out_ << "# Recorded in the parkway window; replay with: parkway --headless --fresh-data --script FILE";
    if (!startScene.empty()) out_ << " --start " << startScene;
    out_ << "\n";
}

void Recorder::command(const std::string& line) {
    if (!out_.is_open()) return;
    if (frames_ > 0) out_ << "frames " << frames_ << "\n";
    // Starting again from 0 means two commands in one frame get no `frames` line between them.
    frames_ = 0;
    out_ << line << "\n";
}

void Recorder::finish() {
    if (!out_.is_open()) return;
    if (frames_ > 0) out_ << "frames " << frames_ << "\n";
    frames_ = 0;
    out_.flush();
}

}  // namespace pw
