#include "game/core/GamePlayScript.h"

#include "engine/core/Engine.h"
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
    d.field("completePanel", &GamePlayScript::completePanel)
        .field("Players", &GamePlayScript::Players)
        .field("Levels", &GamePlayScript::Levels)
        .field("FailedPanel", &GamePlayScript::FailedPanel)
        .field("PausePanel", &GamePlayScript::PausePanel)
        .field("CompleteText", &GamePlayScript::CompleteText)
        .field("FailedText", &GamePlayScript::FailedText)
        .field("ObjectivePanel", &GamePlayScript::ObjectivePanel)
        .field("Loading", &GamePlayScript::Loading)
        .field("Loading1", &GamePlayScript::Loading1)
        .field("ObjectiveText", &GamePlayScript::ObjectiveText)
        .op("LevelComplete", &GamePlayScript::LevelComplete)
        .op("LevelFailed", &GamePlayScript::LevelFailed)
        .op("Next", &GamePlayScript::Next)
        .op("Restart", &GamePlayScript::Restart)
        .op("Home", &GamePlayScript::Home)
        .op("Pause", &GamePlayScript::Pause)
        .op("Resume", &GamePlayScript::Resume)
        .op("ActiveLevel", &GamePlayScript::ActiveLevel)
        .op("ActivePlayer", &GamePlayScript::ActivePlayer)
        .validate(&GamePlayScript::validate);
}

void GamePlayScript::validate(Validator& v) const {
    if (Levels.empty()) v.error("Levels is empty: there is no level to play");
    for (size_t i = 0; i < Levels.size(); ++i)
        if (!Levels[i].LevelObject) v.warning("Levels[" + std::to_string(i) + "].LevelObject is not set");
    if (Players.empty()) v.warning("Players is empty: no vehicle can be shown");
    for (size_t i = 0; i < Players.size(); ++i)
        if (!Players[i]) v.warning("Players[" + std::to_string(i) + "] is not set");
    if (!completePanel || !FailedPanel || !CompleteText || !FailedText)
        v.warning("completePanel, FailedPanel, CompleteText and FailedText must all be set");
    if (!Loading) v.warning("Loading (the panel that reloads this scene) is not set");
    if (!Loading1) v.warning("Loading1 (the panel back to the menus) is not set");
    if (!ObjectivePanel || !ObjectiveText) v.warning("ObjectivePanel and ObjectiveText must be set");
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

Routine GamePlayScript::completeLater() {
    co_await pw::seconds(kEndDelay);
    CompleteText->setActive(false);
    // The level index as it stands now, read when the delay is over.
    const int n = LevelSelectionScript::instance->CurrentLevel;
    engine().store().setInt(keys::numberedKey(keys::kLevelPrefix, saturatingAdd(n, 1)), 1);
    completePanel->setActive(true);
    engine().time().setTimeScale(0);
    phase_ = LevelPhase::Complete;
}

void GamePlayScript::LevelFailed() {
    if (!beginEnding(LevelPhase::Failing)) return;
    FailedText->setActive(true);
    start(failLater(), "failLater");
}

Routine GamePlayScript::failLater() {
    co_await pw::seconds(kEndDelay);
    FailedText->setActive(false);
    FailedPanel->setActive(true);
    engine().time().setTimeScale(0);
    phase_ = LevelPhase::Failed;
}

void GamePlayScript::Next() {
    engine().time().setTimeScale(1);
    LevelChoice& choice = *LevelSelectionScript::instance;
    choice.CurrentLevel = saturatingAdd(choice.CurrentLevel, 1);
    Loading->setActive(true);
}

void GamePlayScript::Restart() {
    engine().time().setTimeScale(1);
    Loading->setActive(true);
}

void GamePlayScript::Home() {
    engine().time().setTimeScale(1);
    Loading1->setActive(true);
}

void GamePlayScript::Pause() {
    engine().time().setTimeScale(0);
    PausePanel->setActive(true);
}

void GamePlayScript::Resume() {
    engine().time().setTimeScale(1);
    PausePanel->setActive(false);
}

void GamePlayScript::SetPosition(Ref<GameObject> Player, Ref<GameObject> Position) {
    Player->transform().setPosition(Position->transform().position());
    Player->transform().setRotation(Position->transform().rotation());
}

}  // namespace pw
