#pragma once
// The twin of SoundManager with an `instance` of its own: the same fields, wake-up rule and music
// switches, but its click plays the clip that the button binding passes. No game code calls it.
//
// Store keys: none.
#include "game/audio/SoundManager.h"

namespace pw {

class ZP_SoundManager final : public MusicManagerBase<ZP_SoundManager> {
public:
    static void describe(Describe<ZP_SoundManager>& d);
    void onButtonClickSound(const AudioClip* Sound);
};

}  // namespace pw
