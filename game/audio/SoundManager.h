#pragma once
// The persistent music and click player. The first manager to wake registers as `instance` and, unless
// its `gamePlay` flag is set in the scene, survives scene loads; a later one (the menu scene entered
// again) destroys its own object and takes no part. Exactly one of the two music objects is active after
// each switch. It applies no volume setting.
//
// Store keys: none.
#include "engine/Engine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/scene/Assets.h"
#include "engine/scene/Describe.h"

namespace pw {

// What SoundManager and its twin ZP_SoundManager share: fields, wake-up rule and music switches. Each
// class has its own `instance`.
template <class Self>
class MusicManagerBase : public Component {
public:
    // The registered manager; a destroyed one reads as empty.
    inline static Ref<Self> instance;

    const AudioClip* buttonMainSound = nullptr;  // the click (SoundManager only)
    Ref<AudioSource> soundSource;                // plays the clicks as one-shots
    Ref<GameObject> mainMenuSound;               // menu music object, with an audio source
    Ref<GameObject> gamePlaySound;               // gameplay music object, with an audio source
    // Read once, at wake-up: false keeps the manager across scene loads, true lets it die with its scene.
    bool gamePlay = false;

    void onCreate() override {
        if (!instance) {
            instance = static_cast<Self*>(this);
        } else {
            engine().world().destroy(gameObject());
            return;
        }
        if (!gamePlay) engine().world().markSurvivesLoads(gameObject());
    }
    void onStart() override {
        if (!registered()) return;  // a duplicate waiting for the end of the frame
        playMainMenuSound();
    }

    // Menu music: activate it, deactivate the gameplay music, play. A missing object or audio source stops
    // the switch at that step; the steps before it stay done.
    void playMainMenuSound() {
        mainMenuSound->setActive(true);
        gamePlaySound->setActive(false);
        playFromStart(mainMenuSound);
    }
    // Gameplay music: the menu music goes first, then the gameplay music is activated and played.
    void playGamePlaySound() {
        mainMenuSound->setActive(false);
        gamePlaySound->setActive(true);
        playFromStart(gamePlaySound);
    }

protected:
    static void describeCommon(Describe<Self>& d) {
        d.field("buttonMainSound", &Self::buttonMainSound)
            .field("soundSource", &Self::soundSource).needed()
            .field("mainMenuSound", &Self::mainMenuSound).needed()
            .field("gamePlaySound", &Self::gamePlaySound).needed()
            .field("gamePlay", &Self::gamePlay)
            .op("playMainMenuSound", &Self::playMainMenuSound)
            .op("playGamePlaySound", &Self::playGamePlaySound);
    }
    bool registered() const { return instance.get() == this; }

private:
    // The music starts again from its beginning, even when it is the music already playing.
    static void playFromStart(const Ref<GameObject>& music) {
        AudioSource* source = music->getComponent<AudioSource>();
        if (!source) throw EngineError(music->path() + " has no AudioSource to play");
        source->play();
    }

    int songId = 0;  // no operation uses it
};

class SoundManager final : public MusicManagerBase<SoundManager> {
public:
    static void describe(Describe<SoundManager>& d);
    // Plays buttonMainSound once over whatever soundSource plays, earlier clicks included.
    void onButtonClickSound();
    // The click of the screens' ButtonSound operations: the first loaded manager plays it; none, silence.
    static void clickFirstLoaded();
};

}  // namespace pw
