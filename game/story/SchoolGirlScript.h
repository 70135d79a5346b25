#pragma once
// The school girl's day on foot, one story level at a time (the level is SaveData::CurrentLevel, the girl
// SaveData::CurrentPlayer, "sel" below). Each level plays an opening (a cut-scene camera or a dummy of the
// girl), shows a typed greeting and the level's objective on the dialogue panel, hands control to the
// walking girl, and on the hand button plays the closing and completes the level through GameController:
//
//   levels 0 to 5   hand button, closing animation, level complete 4 s later (level 1: 6 s, with a dance)
//   level 6         the hand button hands her the car; the level's driving triggers end it
//   levels 7 to 11  the hand button gives a new prompt; Start begins the second leg, a dialogue volume
//                   (thirdPersonDetection) ends it with the ok button, then the closing as above
//   levels 12 to 19 the opening and the objective only; this component does not end them
//   20 and above    nothing
//
// Steps "for the selected girl" act inside a pass over GameController.players and skip, rather than fail,
// when sel is beyond it; steps that index DummyGirl[sel] or players[sel] directly stop their routine there.
// A missing reference stops the operation or routine at the step that needs it, the steps before it done.
//
// Store keys: none.
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Text.h"

namespace pw {

template <class T>
class Describe;

class SchoolGirlScript final : public Component {
public:
    static constexpr int kLevelsWithStory = 20;  // levels 0 to 19 have an opening
    static constexpr int kRoomCamera = 13;       // the camera of levels 0 and 1 while the girl walks

    // The story controller of the scene; set before its first frame.
    inline static Ref<SchoolGirlScript> instance;

    std::vector<Ref<GameObject>> DummyGirl;  // the non-playable dummy of each girl, indexed like players
    Ref<GameObject> DummyGirlFor1;           // the dummy of levels 0 and 1, whichever girl plays
    std::vector<Ref<GameObject>> EndPoint;   // by level: where the dummy stands at the hand action
    std::vector<Ref<GameObject>> Cameras;    // by level: the cut-scene cameras; entry 13 for levels 0 and 1
    std::vector<std::string> EndObj;         // by level: the objective text
    Ref<GameObject> Objective;               // the dialogue panel, with its TextTyper
    Ref<Text> ObjectiveTxt;                  // the panel's text
    Ref<GameObject> Fade;                    // the fade overlay; it hides itself
    Ref<GameObject> HandBtn, DoorBtn;        // shown by thirdPersonDetection
    Ref<GameObject> MainCamera;              // off in the openings of 2 and above, on again by some hand actions
    Ref<GameObject> PlayerControll, CarControll;  // the walking and the driving controls
    Ref<GameObject> Car;                     // the car of levels 4 and 6
    Ref<GameObject> Level5MidPoint, Level5StartPoint, Level6MidPoint, Level6StartPoint, Level7MidPoint,
        Level7StartPoint, Level8MidPoint, Level8StartPoint, Level9MidPoint, Level9StartPoint;
    Ref<GameObject> FrdGirl;                 // the friend, with an animation controller
    Ref<GameObject> CardPlayer1, CardPlayer2, rosePlayer1, rosePlayer2;  // for girl 0, for any other girl
    Ref<GameObject> SchoolBagintable, SchoolBadInGirl1, SchoolBadInGirl2;
    Ref<GameObject> Door;  // the last door touched (written while playing)
    Ref<GameObject> Gate;  // the last gate touched (written while playing)
    Ref<AudioSource> audioSource;
    const AudioClip* DoorOpen = nullptr;
    bool IsSchool = false;    // the door touched is a school door
    bool IsGate = false;      // a gate was touched; stays set while the scene lives
    bool IsMidPoint = false;  // the first leg is over: the next Start begins the second leg

    static void describe(Describe<SchoolGirlScript>& d);

    void onStart() override;

    void NextObj();
    void StartObj();
    void okObj();
    void HandAction();
    void DoorAction();

private:
    Routine delay();
    Routine DelayComplete();
    Routine DelayCar();
    Routine DelayLevel9();

    static int level();
    static int sel();
    // Runs `step` at the selected girl's index of GameController.players; nothing when sel is beyond it.
    template <class Step>
    void forSelectedGirl(Step&& step);
    void dummySteps(int level, bool endPointRotation, const char* trigger);
    void showPrompt(const std::string& text);
    void showGreeting(const std::string& text);
    // Opening and second-leg helpers.
    void swapPair(Ref<GameObject>& mid, Ref<GameObject>& start);
};

}  // namespace pw
