#pragma once
// The game's sounds through the page's audio, as SoundOut plays them on the desktop: a source's clip
// (content/sounds/NAME.wav) loops from the start when the game starts it and stops when the source no longer
// plays (stopped, hidden, gone, another clip); one-shots play to their end; the global pause silences
// everything and the master volume scales it. The page starts its audio on the first touch or key, as
// browsers require; what plays before that is not heard.
#include <string>
#include <vector>

namespace pw {

class Engine;

class PageSound {
public:
    PageSound(Engine& engine, std::string soundFolder);
    ~PageSound();
    PageSound(const PageSound&) = delete;
    PageSound& operator=(const PageSound&) = delete;

    void afterFrame();

private:
    struct Voice {
        int id;
        std::string source, clip;
    };
    void started(const std::string& clip, const std::string& source, bool oneShot);

    Engine& engine_;
    std::string folder_;
    std::vector<Voice> looping_;
    int nextVoice_ = 1;
    float master_ = -1;
};

}  // namespace pw
