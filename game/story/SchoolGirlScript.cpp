/*
 * Plays a story level as a chain of operations that share the scene's objects and one flag. The
 * opening routine runs from onStart and ends by showing the dialogue panel; NextObj puts up the
 * objective, StartObj swaps the dummy for the playable girl, and HandAction swaps her back or sets
 * up a second leg. IsMidPoint links the two legs: HandAction sets it, and the next StartObj uses
 * and clears it. Timed steps are coroutines, and the closing one reports to GameController.
 * GameController and TextTyper instances must exist before the steps that use them.
 */
#include "game/story/SchoolGirlScript.h"

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Describe.h"
#include "engine/vehicle/VehicleController.h"
#include "game/core/GameController.h"
#include "game/core/SaveData.h"
#include "game/story/TextTyper.h"

namespace pw {

PW_COMPONENT(SchoolGirlScript);

namespace {
// Counted from the last staging step, so the greeting comes after 3.5 s at level 0 (0.5 + 3), 4 s
// at level 1 (1 + 3) and 3 s at levels 2 to 19.
constexpr double kOpeningWait = 3;
constexpr double kClosingWait = 4;
constexpr double kDanceWait = 2;  // level 1 dances this long into its closing, then waits the closing wait
constexpr double kCarBlink = 0.5;
constexpr double kFoodPromptWait = 1.5;

// Used where a closing ignores the end point's own rotation: levels 1, 5 and 9.
const Vec3 kFacingBack{0, 180, 0};

// A missing Animator throws with the object's path, so whatever the caller had lined up after the
// trigger does not happen.
void fire(GameObject& o, const std::string& trigger) {
    Animator* animator = o.getComponent<Animator>();
    if (!animator) throw EngineError(o.path() + " has no Animator to take the trigger \"" + trigger + "\"");
    animator->setTrigger(trigger);
}

// Copies position and rotation only. The object's active state is left alone, so callers show or
// hide it themselves.
void putAtPose(GameObject& o, const GameObject& at) {
    o.transform().setPosition(at.transform().position());
    o.transform().setRotation(at.transform().rotation());
}

GameObject& spawnPoint(int level) {
    return *at(GameController::instance->levels, level, "levels").SpawnPoint;
}
}  // namespace

// The runtime() entries are state that changes during play, while needed() marks references the
// steps rely on. EndObj is neither, as NextObj copes with a list that is too short. The ops are
// the entry points that can be called by name.
void SchoolGirlScript::describe(Describe<SchoolGirlScript>& d) {
    d.field("DummyGirl", &SchoolGirlScript::DummyGirl).needed()
        .field("DummyGirlFor1", &SchoolGirlScript::DummyGirlFor1).needed()
        .field("EndPoint", &SchoolGirlScript::EndPoint).needed()
        .field("Cameras", &SchoolGirlScript::Cameras).needed()
        .field("EndObj", &SchoolGirlScript::EndObj)
        .field("Objective", &SchoolGirlScript::Objective).needed()
        .field("ObjectiveTxt", &SchoolGirlScript::ObjectiveTxt).needed()
        .field("Fade", &SchoolGirlScript::Fade).needed()
        .field("HandBtn", &SchoolGirlScript::HandBtn).needed()
        .field("DoorBtn", &SchoolGirlScript::DoorBtn).needed()
        .field("MainCamera", &SchoolGirlScript::MainCamera).needed()
        .field("PlayerControll", &SchoolGirlScript::PlayerControll).needed()
        .field("CarControll", &SchoolGirlScript::CarControll).needed()
        .field("Car", &SchoolGirlScript::Car).needed()
        .field("Level5MidPoint", &SchoolGirlScript::Level5MidPoint).needed()
        .field("Level5StartPoint", &SchoolGirlScript::Level5StartPoint).needed()
        .field("Level6MidPoint", &SchoolGirlScript::Level6MidPoint).needed()
        .field("Level6StartPoint", &SchoolGirlScript::Level6StartPoint).needed()
        .field("Level7MidPoint", &SchoolGirlScript::Level7MidPoint).needed()
        .field("Level7StartPoint", &SchoolGirlScript::Level7StartPoint).needed()
        .field("Level8MidPoint", &SchoolGirlScript::Level8MidPoint).needed()
        .field("Level8StartPoint", &SchoolGirlScript::Level8StartPoint).needed()
        .field("Level9MidPoint", &SchoolGirlScript::Level9MidPoint).needed()
        .field("Level9StartPoint", &SchoolGirlScript::Level9StartPoint).needed()
        .field("FrdGirl", &SchoolGirlScript::FrdGirl).needed()
        .field("CardPlayer1", &SchoolGirlScript::CardPlayer1).needed()
        .field("CardPlayer2", &SchoolGirlScript::CardPlayer2).needed()
        .field("rosePlayer1", &SchoolGirlScript::rosePlayer1).needed()
        .field("rosePlayer2", &SchoolGirlScript::rosePlayer2).needed()
        .field("SchoolBagintable", &SchoolGirlScript::SchoolBagintable).needed()
        .field("SchoolBadInGirl1", &SchoolGirlScript::SchoolBadInGirl1).needed()
        .field("SchoolBadInGirl2", &SchoolGirlScript::SchoolBadInGirl2).needed()
        .field("Door", &SchoolGirlScript::Door).runtime()
        .field("Gate", &SchoolGirlScript::Gate).runtime()
        .field("audioSource", &SchoolGirlScript::audioSource).needed()
        .field("DoorOpen", &SchoolGirlScript::DoorOpen).needed()
        .field("IsSchool", &SchoolGirlScript::IsSchool).runtime()
        .field("IsGate", &SchoolGirlScript::IsGate).runtime()
        .field("IsMidPoint", &SchoolGirlScript::IsMidPoint).runtime()
        .op("NextObj", &SchoolGirlScript::NextObj)
        .op("StartObj", &SchoolGirlScript::StartObj)
        .op("okObj", &SchoolGirlScript::okObj)
        .op("HandAction", &SchoolGirlScript::HandAction)
        .op("DoorAction", &SchoolGirlScript::DoorAction);
}

// Both values are read afresh at each call. A routine that must stay with one level across its
// waits takes a copy first, as delay() does.
int SchoolGirlScript::level() { return SaveData::instance.CurrentLevel; }
int SchoolGirlScript::sel() { return SaveData::instance.CurrentPlayer; }

template <class Step>
void SchoolGirlScript::forSelectedGirl(Step&& step) {
    // A negative selection matches no index either, so the step runs once or not at all: with two
    // players, sel 1 runs it and sel 2 or -1 does not.
    const auto& players = GameController::instance->players;
    for (size_t i = 0; i < players.size(); ++i)
        if (static_cast<long long>(i) == sel()) step(static_cast<int>(i));
}

void SchoolGirlScript::onStart() {
    instance = this;
    start(delay(), "delay");
}

// The text is set before the panel comes on, so the panel does not appear with the previous line.
// Unlike showPrompt, this does not start the typer itself.
void SchoolGirlScript::showGreeting(const std::string& text) {
    ObjectiveTxt->text = text;
    Objective->setActive(true);
}

// The typer sits on the panel, so the panel is switched on before the typer is told to start.
void SchoolGirlScript::showPrompt(const std::string& text) {
    ObjectiveTxt->text = text;
    Objective->setActive(true);
    TextTyper& typer = *TextTyper::instance;
    typer.showStart();
}

// The opening. Levels 0 and 1 stage the shared dummy, run their own waits and return inside the
// switch; the other levels leave it and share the cut-scene camera steps below.
Routine SchoolGirlScript::delay() {
    const int n = level();
    const int s = sel();
    if (n < 0 || n >= kLevelsWithStory) co_return;
    // A lambda instead of a reference held across the waits, so each use goes through the current
    // GameController instance.
    auto players = [] () -> std::vector<Ref<GameObject>>& { return GameController::instance->players; };
    switch (n) {
        case 0:
            at(DummyGirl, s, "DummyGirl")->setActive(false);
            DummyGirlFor1->setActive(true);
            fire(*DummyGirlFor1, "Sit");
            engine().log().info("Current Player  :" + std::to_string(s));
            co_await seconds(0.5);
            at(players(), s, "players")->setActive(false);
            co_await seconds(kOpeningWait);
            showGreeting("Hey Girl ! Good Morning You Are Awake  ");
            co_return;
        // The shared dummy takes the girl's place at the spawn point. Hiding the girl again after
        // 1 s matters only if something switched her on in between.
        case 1:
            at(players(), s, "players")->setActive(false);
            putAtPose(*DummyGirlFor1, spawnPoint(1));
            DummyGirlFor1->setActive(true);
            fire(*DummyGirlFor1, "Stand");
            co_await seconds(1);
            at(players(), s, "players")->setActive(false);
            co_await seconds(kOpeningWait);
            showGreeting("Hans  !   ");
            co_return;
        case 3:
            at(DummyGirl, s, "DummyGirl")->setActive(false);
            break;
        default:
            break;
    }
    // Reached by levels 2 to 19, so Cameras needs an entry for each of them.
    MainCamera->setActive(false);
    at(Cameras, n, "Cameras")->setActive(true);
    if (n == 4) Car->setActive(true);
    // Here the girl's own dummy stands in for her during the greeting; StartObj hides it and
    // brings the playable girl back.
    if (n == 7) {
        at(players(), s, "players")->setActive(false);
        GameObject& dummy = *at(DummyGirl, s, "DummyGirl");
        putAtPose(dummy, spawnPoint(7));
        dummy.setActive(true);
        fire(dummy, "Stand");
    }
    co_await seconds(kOpeningWait);
    showGreeting(n == 7 ? "Hi Hans " : "Hans  !   ");
}

// With no entry for the level, the text on the panel stays and is typed again: five entries at
// level 7 would repeat the greeting.
void SchoolGirlScript::NextObj() {
    for (size_t i = 0; i < EndObj.size(); ++i)
        if (static_cast<long long>(i) == level()) ObjectiveTxt->text = EndObj[i];
    TextTyper& typer = *TextTyper::instance;
    typer.TextType();
    typer.showStart();
}

void SchoolGirlScript::swapPair(Ref<GameObject>& mid, Ref<GameObject>& start) {
    mid->setActive(true);
    start->setActive(false);
}

// Levels 7 to 11 come through here twice. The first Start, with IsMidPoint false, ends the cut
// scene; the second, after HandAction has set the flag, swaps the mid and start objects. The
// handover to the playable girl runs both times, which also clears away the dummy left by the hand
// action of levels 9 and 10.
void SchoolGirlScript::StartObj() {
    const int n = level();
    Objective->setActive(false);
    Fade->setActive(true);
    forSelectedGirl([&](int s) {
        GameController& gc = *GameController::instance;
        // Levels 0 and 1 are walked with playerFor1, not with an entry of the players list. Level
        // 1 places it before showing it.
        if (n == 0 || n == 1) {
            if (n == 1) putAtPose(*gc.playerFor1, spawnPoint(1));
            DummyGirlFor1->setActive(false);
            gc.playerFor1->setActive(true);
        } else if (n >= 2) {
            at(DummyGirl, s, "DummyGirl")->setActive(false);
            at(gc.players, s, "players")->setActive(true);
        }
    });
    PlayerControll->setActive(true);
    // Levels 0 and 1 stop here because their room camera stays in use until HandAction switches it
    // off. The handover and the controls come before this check, so they also run above level 19.
    if (n < 2 || n >= kLevelsWithStory) return;
    // The second leg's swap, for the levels that have one; each pair serves the level two above its number.
    struct Pair {
        Ref<GameObject>* mid;
        Ref<GameObject>* start;
    };
    // Levels 5 and 7 share one pair, as do 6 and 8. Callers pass 5 to 11 only, so the default case
    // stands for level 11.
    auto pairOf = [&](int lv) -> Pair {
        switch (lv) {
            case 5: case 7: return {&Level5MidPoint, &Level5StartPoint};
            case 6: case 8: return {&Level6MidPoint, &Level6StartPoint};
            case 9: return {&Level7MidPoint, &Level7StartPoint};
            case 10: return {&Level8MidPoint, &Level8StartPoint};
            default: return {&Level9MidPoint, &Level9StartPoint};
        }
    };
    if (n == 5 || n == 6) {
        at(Cameras, n, "Cameras")->setActive(false);
        if (IsMidPoint) {
            Pair p = pairOf(n);
            swapPair(*p.mid, *p.start);
            IsMidPoint = false;
        }
    } else if (n >= 7 && n <= 11) {
        // First leg: only the cut-scene camera goes off, and the flag is left for HandAction to
        // set. The second leg needs no camera step, since this one has already run.
        if (!IsMidPoint) {
            at(Cameras, n, "Cameras")->setActive(false);
            return;
        }
        Pair p = pairOf(n);
        swapPair(*p.mid, *p.start);
        // Level 11 also replaces the object on the table with one of two others: the first for
        // girl 0, the second for any other selection.
        if (n == 11) {
            SchoolBagintable->setActive(false);
            (sel() == 0 ? SchoolBadInGirl1 : SchoolBadInGirl2)->setActive(true);
        }
        // Cleared only after the swap, so that a further Start does not repeat it.
        IsMidPoint = false;
    } else {
        // Levels 2 to 4 and 12 to 19, which have no second leg.
        at(Cameras, n, "Cameras")->setActive(false);
        if (n == 4) Car->setActive(true);
    }
}

// Replaces the playable girl with her dummy at the level's end point. The trigger is fired last,
// once the dummy is in place and shown. With endPointRotation false the dummy gets the fixed half
// turn and only the end point's position counts.
void SchoolGirlScript::dummySteps(int n, bool endPointRotation, const char* trigger) {
    forSelectedGirl([&](int s) {
        at(GameController::instance->players, s, "players")->setActive(false);
        GameObject& dummy = *at(DummyGirl, s, "DummyGirl");
        GameObject& end = *at(EndPoint, n, "EndPoint");
        dummy.transform().setPosition(end.transform().position());
        dummy.transform().setRotation(endPointRotation ? end.transform().rotation() : Quat::euler(kFacingBack));
        dummy.setActive(true);
        fire(dummy, trigger);
    });
}

// The button is hidden first, so one showing of it gives one action. Levels 0 to 5 start the
// closing straight away, 6 hands over to the car, and 7 to 11 set IsMidPoint and wait for the next
// Start.
void SchoolGirlScript::HandAction() {
    HandBtn->setActive(false);
    const int n = level();
    auto gc = [] () -> GameController& { return *GameController::instance; };
    switch (n) {
        // The closing plays on the shared dummy, so the girl's own dummy is kept hidden along with
        // the playable girl.
        case 0:
            at(Cameras, kRoomCamera, "Cameras")->setActive(false);
            at(Cameras, 0, "Cameras")->setActive(true);
            Fade->setActive(true);
            forSelectedGirl([&](int s) {
                putAtPose(*DummyGirlFor1, *at(EndPoint, 0, "EndPoint"));
                at(gc().players, s, "players")->setActive(false);
                at(DummyGirl, s, "DummyGirl")->setActive(false);
                DummyGirlFor1->setActive(true);
                fire(*DummyGirlFor1, "UseToilet");
            });
            start(DelayComplete(), "DelayComplete");
            return;
        case 1:
            at(Cameras, kRoomCamera, "Cameras")->setActive(false);
            at(Cameras, 1, "Cameras")->setActive(true);
            Fade->setActive(true);
            forSelectedGirl([&](int s) {
                at(gc().players, s, "players")->setActive(false);
                gc().playerFor1->setActive(false);
                GameObject& dummy = *at(DummyGirl, s, "DummyGirl");
                dummy.transform().setPosition(at(EndPoint, 1, "EndPoint")->transform().position());
                dummy.transform().setRotation(Quat::euler(kFacingBack));
                dummy.setActive(true);
                fire(dummy, "Stand");
            });
            start(DelayComplete(), "DelayComplete");
            return;
        case 2: case 3: case 4: case 5: {
            if (n == 2) at(Cameras, 2, "Cameras")->setActive(false);
            MainCamera->setActive(true);
            Fade->setActive(true);
            // Indexed by level minus 2, so level 3 gives entry 1, "IdleSit". A level added to
            // these cases needs an entry here too.
            static const char* const kTriggers[] = {"type", "IdleSit", "Stand", "Stand"};
            dummySteps(n, n != 5, kTriggers[n - 2]);
            start(DelayComplete(), "DelayComplete");
            return;
        }
        // No closing routine is started: the walking controls give way to the driving ones, and
        // DelayCar enables the car itself.
        case 6:
            MainCamera->setActive(true);
            Fade->setActive(true);
            CarControll->setActive(true);
            PlayerControll->setActive(false);
            start(DelayCar(), "DelayCar");
            return;
        case 7:
            engine().log().info("ZP_SaveData.instance.CurrentLevel " + std::to_string(n));
            MainCamera->setActive(true);
            Fade->setActive(true);
            IsMidPoint = true;
            (sel() == 0 ? CardPlayer1 : CardPlayer2)->setActive(true);
            showPrompt("Very Well Now Lets Go to The Enterance.");
            return;
        case 8:
            MainCamera->setActive(true);
            fire(*FrdGirl, "talking");
            IsMidPoint = true;
            showPrompt("You Are Late John is Waiting For You, Go Meet Him!");
            return;
        // Shows its own prompt instead of calling showPrompt, so that the object for the selected
        // girl appears before the typer starts.
        case 9: {
            dummySteps(n, false, "Stand");
            IsMidPoint = true;
            ObjectiveTxt->text = " Get rose!";
            Objective->setActive(true);
            (sel() == 0 ? rosePlayer1 : rosePlayer2)->setActive(true);
            TextTyper& typer = *TextTyper::instance;
            typer.showStart();
            return;
        }
        // The flag is set at once, but the prompt that leads to the next Start follows 1.5 s later
        // from the routine.
        case 10:
            dummySteps(n, true, "IdleSit");
            IsMidPoint = true;
            start(DelayLevel9(), "DelayLevel9");
            return;
        case 11:
            IsMidPoint = true;
            showPrompt("Go To Class Room");
            return;
        default:
            return;  // 12 and above: this component does not end these levels
    }
}

// Shared by the hand button of levels 0 to 5 and by okObj. The level is read before the waits. If
// the level 1 dance cannot be fired, the routine ends there and levelCompleted is not called.
Routine SchoolGirlScript::DelayComplete() {
    const int n = level();
    engine().log().info("Complete");
    if (n == 1) {
        co_await seconds(kDanceWait);
        fire(*at(DummyGirl, sel(), "DummyGirl"), "Dance1");
    }
    co_await seconds(kClosingWait);
    GameController::instance->levelCompleted();
}

// The car disappears at 0.5 s and is back at 1 s; its controller is enabled only then, once the
// car is active again.
Routine SchoolGirlScript::DelayCar() {
    co_await seconds(kCarBlink);
    Car->setActive(false);
    co_await seconds(kCarBlink);
    Car->setActive(true);
    VehicleController* drive = Car->getComponent<VehicleController>();
    if (!drive) throw EngineError(Car->path() + " has no VehicleController to hand over");
    drive->setEnabled(true);
}

// Started by the hand action of level 10, despite the number in its name.
Routine SchoolGirlScript::DelayLevel9() {
    co_await seconds(kFoodPromptWait);
    showPrompt("Well Food has been Served, Lets Finish this and Wash Your Hand.");
}

// The gate flag is tested before the school flag, so a gate takes precedence. The angles are
// absolute, not added to the current ones, so repeating the action leaves the door in the same
// pose.
void SchoolGirlScript::DoorAction() {
    DoorBtn->setActive(false);
    audioSource->playOneShot(DoorOpen);
    if (IsGate) {
        Gate->transform().setEulerAngles({-90, 0, -50});
        engine().log().info("Gate is Open");
    } else if (IsSchool) {
        Door->transform().setEulerAngles({0, 180, -90});
        engine().log().info("School Door is Open");
    } else {
        Door->transform().setEulerAngles({0, 90, 0});
        engine().log().info("House Door is Open");
    }
}

// Ends the second leg: the panel closes and the same closing routine as for the hand button
// completes the level 4 s later.
void SchoolGirlScript::okObj() {
    Objective->setActive(false);
    start(DelayComplete(), "DelayComplete");
}

}  // namespace pw
