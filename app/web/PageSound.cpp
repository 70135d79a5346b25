/*
 * Turns the engine's audio events into numbered voices on the page. The listener set in the
 * constructor calls started() when a clip begins. Looping voices are remembered, and afterFrame()
 * checks them against the world and stops those whose source no longer plays that clip; one-shots
 * are not tracked.
 */
#include "app/web/PageSound.h"

#include <algorithm>
#include <utility>

#include "app/web/Page.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"

namespace pw {

PageSound::PageSound(Engine& engine, std::string soundFolder) : engine_(engine), folder_(std::move(soundFolder)) {
    engine_.audio().setListener([this](const std::string& c, const std::string& s, bool oneShot) { started(c, s, oneShot); });
}

// The listener captures this, so it is removed here, and the engine must outlive this object.
PageSound::~PageSound() { engine_.audio().setListener(nullptr); }

void PageSound::started(const std::string& clip, const std::string& source, bool oneShot) {
    float volume = 1;
    if (auto* o = engine_.world().find(source))
        if (auto* s = o->getComponent<AudioSource>()) volume = s->volume;
    // Playing a source again starts its clip over instead of layering it.
    if (!oneShot)
        std::erase_if(looping_, [&](const Voice& v) {
            if (v.source != source) return false;
            page::stopSound(v.id);
            return true;
        });
    const int id = nextVoice_++;
    page::playSound(id, folder_ + "/" + clip + ".wav", !oneShot, volume);
    if (!oneShot) looping_.push_back({id, source, clip});
}

void PageSound::afterFrame() {
    const float master = engine_.audio().paused() ? 0.f : engine_.audio().masterVolume();
    // master_ starts at -1, so the first frame sends the level; later frames send only changes.
    if (master != master_) page::setMasterVolume(master_ = master);
    std::erase_if(looping_, [&](const Voice& v) {
        GameObject* o = engine_.world().find(v.source);
        auto* s = o ? o->getComponent<AudioSource>() : nullptr;
        if (s && s->isPlaying() && s->clip && s->clip->name == v.clip) return false;
        page::stopSound(v.id);
        return true;
    });
}

}  // namespace pw
