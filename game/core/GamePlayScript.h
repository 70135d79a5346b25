#pragma once
// The objective-level controller: a simpler gameplay scene whose levels show a written objective instead of
// a reward and a countdown. At start it shows the chosen level root and vehicle (leaving the others as the
// scene has them) and the level's objective. The scene's triggers end the level: LevelComplete (banner, then
// 3 s of game time later the next level unlocked, the complete panel and game time held) or LevelFailed
// (banner, then 3 s later the failed panel and game time held). A level ends once: the first of the two
// decides, later calls are logged as "Level already ended" and change nothing. It pays no coins, plays no
// sound and logs no analytics.
//
// Next, Restart and Home end the level's own sequences before their loading panel starts, so nothing of the
// level left behind shows or unlocks; over an end panel and while leaving, Pause and Resume do nothing.
//
// The level index is the level-selection record's CurrentLevel and the vehicle index the vehicle-selection
// record's CurrentPlayer; Next adds one to the level index (no bound: the last level's panel offers no Next).
//
// Store keys: writes "Level"+(n+1) = 1 when level n's complete panel shows.
#include <vector>

#include "engine/core/Component.h"
#include "engine/ui/Text.h"
#include "game/core/LevelData.h"
#include "game/core/LevelPhase.h"

namespace pw {

template <class T>
class Describe;

class GamePlayScript final : public Component {
public:
    // The controller started last; nothing reads it.
    inline static Ref<GamePlayScript> instance;

    Ref<GameObject> completePanel;
    std::vector<Ref<GameObject>> Players;  // the vehicles, by vehicle index
    std::vector<LevelData> Levels;         // the levels, by level index
    Ref<GameObject> FailedPanel;
    Ref<GameObject> PausePanel;
    Ref<GameObject> CompleteText;    // banner during the completion delay
    Ref<GameObject> FailedText;      // banner during the failure delay
    Ref<GameObject> ObjectivePanel;
    Ref<GameObject> Loading;         // reloads this gameplay scene (Next, Restart)
    Ref<GameObject> Loading1;        // back to the menus (Home)
    Ref<Text> ObjectiveText;

    static void describe(Describe<GamePlayScript>& d);

    LevelPhase phase() const { return phase_; }

    void onStart() override;

    void LevelComplete();
    void LevelFailed();
    void Next();
    void Restart();
    void Home();
    void Pause();
    void Resume();
    // Copies the world position, then the world rotation, of `Position` onto `Player`. Nothing calls it.
    void SetPosition(Ref<GameObject> Player, Ref<GameObject> Position);
    void ActiveLevel();
    void ActivePlayer();

private:
    bool beginEnding(LevelPhase next);
    void leaveThrough(GameObject& panel);
    Routine completeLater();
    Routine failLater();

    LevelPhase phase_ = LevelPhase::Playing;
};

}  // namespace pw
