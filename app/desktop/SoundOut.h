#pragma once
// The game's sounds through SDL audio: each clip named in content/assets.json is read from
// content/sounds/NAME.wav (made by scripts/make-sounds). A source's clip plays from the start when the game
// starts it and stops when the source no longer plays (stopped, hidden, gone); one-shots play to their
// end. Under them hums the engine of the vehicle the player drives, its pitch following the speed; a
// limiter keeps the sum of everything under full scale (app/SoundMix.h). The global audio pause silences
// everything, the master volume scales it. What goes wrong here is
// said on stderr, never in the game's log: the trace of a window run must match its headless replay.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/SoundMix.h"

namespace pw {

class Engine;

class SoundOut {
public:
    // Opens the default device; without one the game is silent and says so once.
    SoundOut(Engine& engine, const std::string& soundFolder);
    ~SoundOut();
    SoundOut(const SoundOut&) = delete;
    SoundOut& operator=(const SoundOut&) = delete;

    bool open() const { return device_ != 0; }
    // After each frame: drops the voices whose source stopped and applies pause and volume.
    void afterFrame();
    int voices() const;

private:
    struct Clip {
        std::vector<float> samples;  // mono, at the device rate
    };
    struct Voice {
        const Clip* clip = nullptr;
        size_t at = 0;
        bool oneShot = false;
        float volume = 1;
        std::string source, clipName;
    };
    const Clip* clip(const std::string& name);
    void started(const std::string& clip, const std::string& source, bool oneShot);
    static void callback(void* self, Uint8* stream, int len);
    void mix(float* out, int frames);

    Engine& engine_;
    std::string folder_;
    SDL_AudioDeviceID device_ = 0;
    SDL_AudioSpec spec_{};
    std::map<std::string, std::unique_ptr<Clip>> clips_;  // null: the file is missing or unreadable
    std::vector<Voice> voices_;                          // guarded by the device lock
    float master_ = 1;
    bool paused_ = false;
    Limiter limiter_{44100};
    EngineHum hum_{44100};
};

}  // namespace pw
