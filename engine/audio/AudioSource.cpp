#include "engine/audio/AudioSource.h"

#include "engine/core/Engine.h"
#include "engine/scene/Describe.h"

namespace pw {

PW_COMPONENT(AudioSource);

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::play() {
    if (!clip) return;
    playing_ = true;
    startedAt_ = engine().time().unscaledTime();
    engine().audio().started(clip->name, gameObject().path(), false);
}

void AudioSource::playOneShot(const AudioClip* c) {
    if (!c) return;
    engine().audio().started(c->name, gameObject().path(), true);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !clip) return false;
    return loop || engine().time().unscaledTime() - startedAt_ < clip->length;
}

}  // namespace pw
