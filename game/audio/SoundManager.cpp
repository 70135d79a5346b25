#include "game/audio/SoundManager.h"

namespace pw {

PW_COMPONENT(SoundManager);

void SoundManager::describe(Describe<SoundManager>& d) {
    describeCommon(d);
    d.op("onButtonClickSound", &SoundManager::onButtonClickSound);
}

void SoundManager::onButtonClickSound() { soundSource->playOneShot(buttonMainSound); }

}  // namespace pw
