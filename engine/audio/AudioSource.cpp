/*
 * Playback is only a flag and a start time in unscaled seconds.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/Audio.h"
#include "engine/core/Services.h"
#include "engine/scene/Describe.h"
#include "engine/time/Time.h"

namespace pw {

PW_COMPONENT(AudioSource);

void AudioSource::onEnable() {
    if (playOnAwake && clip) play();
}

void AudioSource::play() {
    if (!clip) return;
    playing_ = true;
    startedAt_ = service<Time>().unscaledTime();
    service<Audio>().started(clip->name, gameObject().path(), false);
}

void AudioSource::playOneShot(const AudioClip* c) {
    if (!c) return;
    service<Audio>().started(c->name, gameObject().path(), true);
}

// The flag stays set after a clip ends; elapsed time decides: a 2-second clip started at 10 stops
// counting at 12.
bool AudioSource::isPlaying() const {
    if (!playing_ || !clip) return false;
    return loop || service<Time>().unscaledTime() - startedAt_ < clip->length;
}

}  // namespace pw
