#pragma once
// A sound source on an object: plays its clip from the start, stops, or layers one-shots over what plays.
// It counts as playing until its clip's length has passed in frame time (or for ever when it loops).
#include "engine/core/Component.h"
#include "engine/scene/Assets.h"

namespace pw {

class AudioSource final : public Component {
public:
    const AudioClip* clip = nullptr;
    bool loop = false;
    bool playOnAwake = true;
    float volume = 1.f;

    template <class D>
    static void describe(D& d) {
        d.field("clip", &AudioSource::clip)
            .field("loop", &AudioSource::loop)
            .field("playOnAwake", &AudioSource::playOnAwake)
            .field("volume", &AudioSource::volume)
            .op("Play", &AudioSource::play)
            .op("Stop", &AudioSource::stop)
            .op("PlayOneShot", &AudioSource::playOneShot);
    }

    void onEnable() override;
    void onDisable() override { playing_ = false; }

    void play();
    void stop() { playing_ = false; }
    void playOneShot(const AudioClip* c);
    bool isPlaying() const;

private:
    bool playing_ = false;
    double startedAt_ = 0;
};

}  // namespace pw
