/*
 * Gives the click two routes: an operation bound on a manager, and a static call.
 */
#include "game/audio/SoundManager.h"

#include "engine/Engine.h"

namespace pw {

PW_COMPONENT(SoundManager);

void SoundManager::describe(Describe<SoundManager>& d) {
    describeCommon(d);
    d.op("onButtonClickSound", &SoundManager::onButtonClickSound);
}

void SoundManager::onButtonClickSound() { soundSource->playOneShot(buttonMainSound); }

// Searches the loaded world instead of reading `instance`.
void SoundManager::clickFirstLoaded() {
    if (auto* sound = engine().world().findFirst<SoundManager>()) sound->onButtonClickSound();
}

}  // namespace pw
