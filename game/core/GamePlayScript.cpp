/*
 * Runs an objective level from its first frame to the exit. onStart shows the chosen level and
 * vehicle; after that the phase decides what each operation may do. LevelComplete and LevelFailed
 * pass through beginEnding, show a banner and leave the rest to a sequence that waits before it
 * shows the end panel. The exits set the time scale back to 1, end those sequences and show a
 * loading panel. The level and vehicle indices come from the selection records' static instances,
 * so both must be set before this component starts.
 */
#include "game/core/GamePlayScript.h"

#include "engine/Engine.h"
#include "engine/scene/Describe.h"
#include "game/core/CoinBalance.h"
#include "game/core/StoreKeys.h"
#include "game/frontend/LevelSelectionScript.h"
#include "game/frontend/PlayerSelectionScript.h"

namespace pw {

PW_COMPONENT(GamePlayScript);

namespace {
constexpr double kEndDelay = 3;  // seconds of game time between the banner and the panel
}

void GamePlayScript::describe(Describe<GamePlayScript>& d) {
    d.field("completePanel", &GamePlayScript::completePanel).needed()
        .field("Players", &GamePlayScript::Players).needed()
        .field("Levels", &GamePlayScript::Levels).needed()
        .field("FailedPanel", &GamePlayScript::FailedPanel).needed()
        .field("PausePanel", &GamePlayScript::PausePanel).needed()
        .field("CompleteText", &GamePlayScript::CompleteText).needed()
        .field("FailedText", &GamePlayScript::FailedText).needed()
        .field("ObjectivePanel", &GamePlayScript::ObjectivePanel).needed()
        .field("Loading", &GamePlayScript::Loading).needed()
        .field("Loading1", &GamePlayScript::Loading1).needed()
        .field("ObjectiveText", &GamePlayScript::ObjectiveText).needed()
        .op("LevelComplete", &GamePlayScript::LevelComplete)
        .op("LevelFailed", &GamePlayScript::LevelFailed)
        .op("Next", &GamePlayScript::Next)
        .op("Restart", &GamePlayScript::Restart)
        .op("Home", &GamePlayScript::Home)
        .op("Pause", &GamePlayScript::Pause)
        .op("Resume", &GamePlayScript::Resume)
        .op("ActiveLevel", &GamePlayScript::ActiveLevel)
        .op("ActivePlayer", &GamePlayScript::ActivePlayer);
}

void GamePlayScript::onStart() {
    instance = this;
    ActiveLevel();
    ActivePlayer();
}

void GamePlayScript::ActiveLevel() {
    const int n = LevelSelectionScript::instance->CurrentLevel;
    const LevelData& level = at(Levels, n, "Levels");
    level.LevelObject->setActive(true);
    ObjectivePanel->setActive(true);
    ObjectiveText->text = level.Objective;
}

void GamePlayScript::ActivePlayer() {
    at(Players, PlayerSelectionScript::instance->CurrentPlayer, "Players")->setActive(true);
}

// Gate for both endings. The phase changes before the caller starts its sequence, so a completion
// and a failure arriving in the same frame cannot both run. An ending that comes while Leaving is
// refused with the same log line.
bool GamePlayScript::beginEnding(LevelPhase next) {
    if (phase_ != LevelPhase::Playing) {
        engine().log().info("Level already ended");
        return false;
    }
    phase_ = next;
    return true;
}

void GamePlayScript::LevelComplete() {
    if (!beginEnding(LevelPhase::Completing)) return;
    CompleteText->setActive(true);
    start(completeLater(), "completeLater");
}

// The phase stays Completing until the last step, so Pause still works under the banner; the wait
// counts game time and stands still with it.
Routine GamePlayScript::completeLater() {
    co_await pw::seconds(kEndDelay);
    CompleteText->setActive(false);
    // The level index as it stands now, read when the delay is over.
    const int n = LevelSelectionScript::instance->CurrentLevel;
    // Stored only once the delay is over, so walking away under the banner unlocks nothing. With
    // CurrentLevel at 4 this sets "Level5" to 1.
    engine().store().setInt(keys::numberedKey(keys::kLevelPrefix, saturatingAdd(n, 1)), 1);
    completePanel->setActive(true);
    // Must come after the wait: with the time scale at 0 any earlier, the delay would never run
    // out.
    engine().time().setTimeScale(0);
    phase_ = LevelPhase::Complete;
}

void GamePlayScript::LevelFailed() {
    if (!beginEnding(LevelPhase::Failing)) return;
    FailedText->setActive(true);
    start(failLater(), "failLater");
}

// Same order as completeLater, but it stores nothing: a failed level leaves the unlocked levels as
// they were.
Routine GamePlayScript::failLater() {
    co_await pw::seconds(kEndDelay);
    FailedText->setActive(false);
    FailedPanel->setActive(true);
    engine().time().setTimeScale(0);
    phase_ = LevelPhase::Failed;
}

void GamePlayScript::Next() {
    // Undoes the 0 left by an end panel or the pause menu, without which the loading bar would not
    // move.
    engine().time().setTimeScale(1);
    LevelChoice& choice = *LevelSelectionScript::instance;
    // Written to the shared selection record, which ActiveLevel reads when the scene starts again:
    // 4 becomes 5, and the reloaded scene shows level 5.
    choice.CurrentLevel = saturatingAdd(choice.CurrentLevel, 1);
    leaveThrough(*Loading);
}

void GamePlayScript::Restart() {
    engine().time().setTimeScale(1);
    leaveThrough(*Loading);
}

void GamePlayScript::Home() {
    engine().time().setTimeScale(1);
    leaveThrough(*Loading1);
}

void GamePlayScript::leaveThrough(GameObject& panel) {
    // A banner's sequence left running would show its panel over the loading screen, hold game time (and
    // so the bar) at 0 and, for a completion, unlock a level the player walked away from.
    engine().world().routines().endRoutinesOf(*this);
    // From here beginEnding refuses both endings and pauseAllowed turns Pause away, so neither can
    // set the time scale back to 0 under the loading panel.
    phase_ = LevelPhase::Leaving;
    panel.setActive(true);
}

void GamePlayScript::Pause() {
    if (!pauseAllowed(phase_)) return;
    engine().time().setTimeScale(0);
    PausePanel->setActive(true);
}

void GamePlayScript::Resume() {
    // Needed as much as in Pause: over an end panel, setting the scale to 1 would let the level
    // run on behind it.
    if (!pauseAllowed(phase_)) return;
    engine().time().setTimeScale(1);
    PausePanel->setActive(false);
}

void GamePlayScript::SetPosition(Ref<GameObject> Player, Ref<GameObject> Position) {
    Player->transform().setPosition(Position->transform().position());
    Player->transform().setRotation(Position->transform().rotation());
}

}  // namespace pw
