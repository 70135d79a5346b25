#pragma once
// The components of the animal missions:
//
//   AnimalFirstCutScene  whenever its object is shown: 2 s later the conversation canvas comes on with
//                        panel 0; each panel shows 5 s, then the next; after the last the canvas goes off
//                        and `fading` comes on. N panels end 2 + 5N s after the object was shown.
//   HeliCopterControl    on the helicopter. Entering "JoinAnimal": the animal is snapped to the
//                        placeholder's pose and joined to the helicopter on the ConfigurableJoint, the
//                        particles show for 3 s and the drop-off volume of the current level comes on.
//                        Entering "Final": the complete banner, 1 s later the complete panel. It pays
//                        nothing and unlocks nothing; the panel's buttons are the scene's.
//   Sheep                on an animal: a "Camel" entering it shows the particles, plays the sound once and
//                        fires "Hit" on its own animation controller, every time.
//   GoatWalkingLockat    nothing at all; kept for the scenes that carry it.
//
// Joins, drop-offs and conversations repeat as often as their moments come: each starts its own routine,
// and none is stopped by a later one.
//
// Store keys: none. HeliCopterControl reads SaveData::CurrentLevel (in memory).
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Assets.h"

namespace pw {

template <class T>
class Describe;
class Validator;

class AnimalFirstCutScene final : public Component {
public:
    Ref<GameObject> canvas;                          // the conversation's canvas
    std::vector<Ref<GameObject>> talkingConversation;  // its panels, in the order shown
    Ref<GameObject> fading;                          // shown when the conversation ends

    // An empty panel list (which validate warns of) leaves the canvas on: no panel, and no fade ever.
    static void describe(Describe<AnimalFirstCutScene>& d);

    void onEnable() override;
    // Restarts the conversation at its first panel.
    void calling();
    void allFalse();

    int shownPanel() const { return num; }

private:
    Routine startConversation();
    Routine delay();
    int num = 0;  // the panel on show
};

class HeliCopterControl final : public Component {
public:
    Ref<GameObject> LevelComplete;     // the complete panel
    Ref<GameObject> LevelCompletetxt;  // the complete banner shown first
    Ref<GameObject> DummyHali;         // marks the animal's pose under the helicopter; hidden at the join
    Ref<GameObject> Hali;              // the animal, snapped to the placeholder's pose at the join
    Ref<Rigidbody> HaliRigedBody;      // the body the joint is connected to
    Ref<GameObject> ConfigCube;        // carries the ConfigurableJoint (and its own Rigidbody)
    Ref<GameObject> HaliPartical;      // shown for 3 s at the join
    std::vector<Ref<GameObject>> FinnalTriggers;  // the drop-off volume of each level, by level number

    static void describe(Describe<HeliCopterControl>& d);
    void validate(Validator& v) const;

    void onTriggerEnter(const Contact& other) override;

private:
    void join();
    void dropOff();
    Routine delay1();
    Routine delay();
};

class Sheep final : public Component {
public:
    Ref<AudioSource> audioSource;
    const AudioClip* SheepSound = nullptr;
    Ref<GameObject> Partical;

    static void describe(Describe<Sheep>& d);
    void validate(Validator& v) const;
    void onTriggerEnter(const Contact& other) override;
};

class GoatWalkingLockat final : public Component {
public:
    static void describe(Describe<GoatWalkingLockat>&) {}
};

}  // namespace pw
