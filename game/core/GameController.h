#pragma once
// The level controller of the gameplay scene. Before the first frame it keeps the chosen level root and
// vehicle and destroys the others, puts the vehicle on the level's spawn point, starts the countdown when
// the scene has one and switches the music to gameplay. The level's triggers end the level through
// levelCompleted (unlock the next level, pay the reward, complete panel 3 s later, game time held) or
// levelFail (failed panel 1 s later). A level ends once: whatever comes first decides, later calls are
// logged as "Level already ended" and change nothing, and the countdown stops with the end.
// The panels' buttons go on to the next level, restart or the main menu, each through a loading panel;
// leaving ends the controller's own sequences first, and no ending is taken after it. Over an end panel
// and while leaving, the pause button does nothing: the complete panel keeps game time held.
//
// Store keys: reads "Mode" (analytics at creation), "playMode" (SaveData::ModeID), "selectedPlayer",
// "LevelShip", "LevelStory", "Level"+n of the completed level (logged only); writes "Level"+(n+1) = 1 on
// completion and adds the reward (and the double reward's extra) to "Coin".
#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/core/Game_Dialogues.h"
#include "game/core/LevelPhase.h"
#include "game/core/Level_Data.h"
#include "game/frontend/Scenes.h"

namespace pw {

template <class T>
class Describe;
class Validator;

class GameController final : public Component {
public:
    // The controller created last; reads empty once its scene is gone.
    inline static Ref<GameController> instance;

    Scenes PreviousScene = Scenes::ZP_LevelSelection;  // no operation reads it
    Scenes MainMenu = Scenes::ZP_MainMenu;             // no operation reads it
    std::vector<Ref<GameObject>> players;  // the selectable vehicles (or story girls) by selection index
    Ref<GameObject> playerFor1;            // read by the story sequence
    int playableLevels = 0;                // how many levels the next-level step cycles through
    std::vector<Level_Data> levels;        // the levels of the level mode, by level index
    std::vector<Level_Data> levelsShip;    // the ship levels (mode 5)
    std::vector<Level_Data> levelsHeleped; // levels of mode 6; nothing reads them
    Game_Dialogues Game_Elements;
    Event LevelCompleteEvent;  // never raised
    Event LevelFailedEvent;
    Event LevelStartEvent;
    int minutes = 0;           // last countdown split
    int seconds = 0;
    std::string time;          // last countdown text
    bool isTimerEnabled = false;
    bool TimerPaused = false;  // while set, countdown ticks do nothing
    float LevelTime = 0;       // remaining countdown in seconds; keep it a whole number
    Ref<AudioSource> hornSound;
    Ref<GameObject> waterSplashParticles;  // template the water zones copy
    Ref<GameObject> allPlayers;            // parent of every vehicle
    Ref<GameObject> characterController;   // shown by DelayLevel1cutScene, which no default scene wires
    // Scene references that no operation here reads.
    Ref<GameObject> carController, MiniMap, enterTruckBtn, fading, fadeInOut, PopUpWhenMeetRobert;
    Ref<Text> PopUpWhenMeetRobertText;
    Ref<Button> OkBtn;
    Ref<GameObject> Coin_Check, characterPlayer;
    Ref<GameObject> LoadingFake;   // loading panel to the main menu
    Ref<GameObject> env;           // environment root, shown when the controller is created
    Ref<GameObject> FollowCamera;  // the vehicle package's follow camera
    Ref<GameObject> Activeplayer;  // the vehicle in play, set by the vehicle setup
    int levelID = 0;               // the level root kept by the level setup
    bool oneTime = false;          // not used

    static void describe(Describe<GameController>& d);
    void validate(Validator& v) const;

    LevelPhase phase() const { return phase_; }

    void onCreate() override;
    void onStart() override;

    void levelCompleted();
    void levelFail();
    void NextBtn();
    void restart();
    void mainMenu();
    void gamePause();
    void resume();
    void doubleTheReward();
    void doubleRewardBtn() {}
    void hornPlay();
    void hornStop();
    void ButtonSound();
    void ActivePlayerShip();
    // Copies the world position, then the world rotation, of `Position` onto `player`.
    void SetPlayerPosition(Ref<GameObject> player, Ref<GameObject> Position);
    void checkLevelReward();
    void GameTimer();
    void checkModeStats();
    void ActiveLevel();
    void ActivePlayer();
    void DelayLevel1cutScene();
    void CP() {}

private:
    // Refuses (with the log line) when the level has already ended; otherwise moves to `next` and stops
    // the countdown.
    bool beginEnding(LevelPhase next);
    void leaveThrough(GameObject& panel);
    void showFailure();
    Routine completeLater();
    Routine failLater();
    Routine delayLevel1cutScene();
    void clickThroughInstance();
    Level_Data& currentLevelData();

    LevelPhase phase_ = LevelPhase::Playing;
};

}  // namespace pw
