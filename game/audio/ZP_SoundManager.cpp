/*
 * Reuses the shared field table and adds a click whose clip the caller chooses at each call.
 */
#include "game/audio/ZP_SoundManager.h"

namespace pw {

PW_COMPONENT(ZP_SoundManager);

void ZP_SoundManager::describe(Describe<ZP_SoundManager>& d) {
    describeCommon(d);
    d.op("onButtonClickSound", &ZP_SoundManager::onButtonClickSound);
}

void ZP_SoundManager::onButtonClickSound(const AudioClip* Sound) { soundSource->playOneShot(Sound); }

}  // namespace pw
