#pragma once
// The small components designers place in the levels of the gameplay scene. Each reacts to the tag of
// the other object in a trigger entry (the crash detector: in a collision of its own body). Apart from
// the coin, none disables itself after firing: every qualifying entry fires again.
//
//   Coin            "Player"        once per level: hide the idle look, show the effect, +50 to "Coin"
//   NewCheckPoint   "PlayerTruck"   swap the checkpoint objects, show a random emoji, a random clip
//   NewCheckPoint1  "Player"        swap the checkpoint objects, a random clip of the first three
//   CarPark         "Player"        halt the body (drag 20); "Complete", and the level completes 4 s later
//   levelFail       "Env"           (collision) stop the follow camera, fail the level
//   waterSplash     "Player"/"drop" splash copy ("Player" only), stop the follow camera, fail the level
//   playerDetection any             nothing
//
// Store keys: Coin adds 50 to "Coin" (read with 0 when absent, add, write).
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/scene/Assets.h"

namespace pw {

template <class T>
class Describe;
class Validator;

class Coin final : public Component {
public:
    Ref<GameObject> Partical;      // the effect shown when the coin is taken
    Ref<GameObject> MainPartical;  // the coin's idle look

    static void describe(Describe<Coin>& d);
    void onTriggerEnter(const Contact& other) override;

private:
    bool taken_ = false;  // the first "Player" entry took it; the level's reload makes a new coin
};

class NewCheckPoint final : public Component {
public:
    Ref<GameObject> Checkpoint1;  // the checkpoint before it is reached
    Ref<GameObject> Checkpoint2;  // what follows it
    Ref<AudioSource> audioSource;
    std::vector<const AudioClip*> audioclip;  // at least one
    std::vector<Ref<GameObject>> Emoji;       // at least four
    int audioclipNum = 0;                     // last picks
    int EmojiNum = 0;

    static void describe(Describe<NewCheckPoint>& d);
    void validate(Validator& v) const;
    void onTriggerEnter(const Contact& other) override;
};

class NewCheckPoint1 final : public Component {
public:
    Ref<GameObject> Checkpoint1;
    Ref<GameObject> Checkpoint2;
    Ref<AudioSource> audioSource;
    std::vector<const AudioClip*> audioclip;  // at least three; later ones are never played
    int audioclipNum = 0;

    static void describe(Describe<NewCheckPoint1>& d);
    void validate(Validator& v) const;
    void onTriggerEnter(const Contact& other) override;
};

// A parking spot. Each entry starts its own completion; the level controller lets only the first one
// end the level.
class CarPark final : public Component {
public:
    static void describe(Describe<CarPark>&) {}
    void onTriggerEnter(const Contact& other) override;

private:
    Routine completeLater();
};

// The crash detector, on the vehicle's body.
class levelFail final : public Component {
public:
    static void describe(Describe<levelFail>&) {}
    void onCollisionEnter(const Contact& other) override;
};

// A water zone: uses the level controller's waterSplashParticles as the splash template.
class waterSplash final : public Component {
public:
    static void describe(Describe<waterSplash>&) {}
    void onTriggerEnter(const Contact& other) override;
};

class playerDetection final : public Component {
public:
    static void describe(Describe<playerDetection>&) {}
};

}  // namespace pw
