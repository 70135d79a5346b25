#pragma once
// The audio output: the global pause and master volume, and the record of every sound started (trace kind
// "sound", "CLIP on PATH"), which is all a headless run can hear. A front end that plays sound listens
// for the starts; it asks the sources themselves whether a looping clip still plays.
#include <functional>
#include <string>

#include "engine/log/Trace.h"

namespace pw {

class Audio {
public:
    explicit Audio(Trace& trace) : trace_(trace) {}

    bool paused() const { return paused_; }
    void setPaused(bool p) { paused_ = p; }
    float masterVolume() const { return volume_; }
    void setMasterVolume(float v) { volume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }

    void started(const std::string& clip, const std::string& source, bool oneShot) {
        trace_.write("sound", clip + " on " + source + (oneShot ? " (one-shot)" : ""));
        if (listener_) listener_(clip, source, oneShot);
    }
    using Listener = std::function<void(const std::string& clip, const std::string& source, bool oneShot)>;
    void setListener(Listener l) { listener_ = std::move(l); }

private:
    Trace& trace_;
    bool paused_ = false;
    float volume_ = 1.f;
    Listener listener_;
};

}  // namespace pw
