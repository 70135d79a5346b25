/*
 * Runs one level from set-up to departure: it picks the level and the vehicle from the saved
 * choices, counts the time down, and shows the ending's banner and panel. phase_ is the state that
 * ties this together: it starts an ending only from Playing, and the timer and the pause buttons
 * consult it too. An ending goes through beginEnding, then a banner, then a routine that swaps the
 * banner for the panel. The buttons that leave the level restore the time scale first and then go
 * through leaveThrough, which ends the routines still waiting.
 */
#include "game/core/GameController.h"

#include <climits>
#include <cmath>

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/scene/Describe.h"
#include "game/audio/SoundManager.h"
#include "game/core/CoinBalance.h"
#include "game/core/LevelEnders.h"
#include "game/core/SaveData.h"
#include "game/core/StoreKeys.h"
#include "game/frontend/LevelSelectionScript.h"

namespace pw {

namespace {
constexpr int kMaxLevelTime = 86400;  // a day: the countdown's text has room for it
}  // namespace

PW_COMPONENT(GameController);

namespace {
// At least two digits, the sign before them: 5 -> "05", 100 -> "100", -1 -> "-01".
std::string twoDigits(int v) {
    // Widened before the sign is dropped, because the smallest int has no positive counterpart in
    // int.
    std::string digits = std::to_string(v < 0 ? -static_cast<long long>(v) : v);
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    return v < 0 ? "-" + digits : digits;
}

void showPointer() {
    engine().app().setPointerVisible(true);
    engine().app().setPointerLocked(false);
}

// The end panels' fields, by the ending that reads them: levelCompleted and its panel's double reward, or
// levelFail and the countdown's end.
struct PanelField {
    const char* name;
    // Exactly one of object and text is non-null, and set() and path() choose by that. path()
    // dereferences the field itself, so ask set() first.
    const Ref<GameObject>* object;
    const Ref<Text>* text;
    bool set() const { return object ? bool(*object) : bool(*text); }
    std::string path() const { return object ? (*object)->path() : (*text)->gameObject().path(); }
};
// The entries point into g, so a list must not outlive the Game_Dialogues it was built from.
std::vector<PanelField> completionFields(const Game_Dialogues& g) {
    return {{"levelCompleteText", &g.levelCompleteText, nullptr},
            {"LevelComplete", &g.LevelComplete, nullptr},
            {"levelCompleteReward", nullptr, &g.levelCompleteReward},
            {"gameCompleteRewardCoinsObj", &g.gameCompleteRewardCoinsObj, nullptr},
            {"doubleRewardBtn", &g.doubleRewardBtn, nullptr}};
}
std::vector<PanelField> failureFields(const Game_Dialogues& g) {
    return {{"levelFailedText", &g.levelFailedText, nullptr}, {"LevelFailed", &g.LevelFailed, nullptr}};
}

// A panel is laid out exactly where something can show it: each field the ending reads is set where an
// ender is, and none is set where there is none.
void checkEndPanel(Validator& v, const std::vector<LevelEnder>& enders, const std::vector<PanelField>& fields,
                   const char* ending, const char* panel, const std::string& lookedFor) {
    // With an ender in the scene, every unset field is reported and the method returns; the check
    // for a needless panel below is for scenes with none.
    if (!enders.empty()) {
        const LevelEnder& first = enders.front();
        std::string why = first.path + " " + first.what + " " + ending + " a level";
        // Only the first ender is named: three of them give its path and "(and 2 more)".
        if (enders.size() > 1) why += " (and " + std::to_string(enders.size() - 1) + " more)";
        why += ", which reads it";
        for (const PanelField& f : fields)
            if (!f.set()) v.neededHere(std::string("Game_Elements.") + f.name, why);
        return;
    }
    std::string laidOut;
    // Collects the fields that are set as "name path" pairs joined by commas, so a single warning
    // covers the whole panel.
    for (const PanelField& f : fields)
        if (f.set()) laidOut += (laidOut.empty() ? "" : ", ") + std::string(f.name) + " " + f.path();
    if (!laidOut.empty())
        v.warning(std::string("the ") + panel + " panel (Game_Elements." + laidOut + ") never shows: nothing in this scene " +
                  ending + " a level (" + lookedFor + "): leave it out");
}

// Ship levels played with a vehicle, and those played without one.
bool shipLevelWithVehicle(int s) { return s < 2 || s == 3 || s == 4 || s == 6 || s == 7 || s == 9; }
// A level of 10 or more is in neither set, and ActivePlayerShip then changes nothing.
bool shipLevelOnFoot(int s) { return s == 2 || s == 5 || s == 8; }
}  // namespace

void GameController::describe(Describe<GameController>& d) {
    d.field("PreviousScene", &GameController::PreviousScene)
        .field("MainMenu", &GameController::MainMenu)
        .field("players", &GameController::players).needed()
        .field("playerFor1", &GameController::playerFor1)
        .field("playableLevels", &GameController::playableLevels)
        .field("levels", &GameController::levels).needed()
        .field("levelsShip", &GameController::levelsShip)
        .field("levelsHeleped", &GameController::levelsHeleped)
        .field("Game_Elements", &GameController::Game_Elements)
        .field("LevelCompleteEvent", &GameController::LevelCompleteEvent)
        .field("LevelFailedEvent", &GameController::LevelFailedEvent)
        .field("LevelStartEvent", &GameController::LevelStartEvent)
        .field("minutes", &GameController::minutes).runtime()
        .field("seconds", &GameController::seconds).runtime()
        .field("time", &GameController::time).runtime()
        .field("isTimerEnabled", &GameController::isTimerEnabled)
        .field("TimerPaused", &GameController::TimerPaused)
        .field("LevelTime", &GameController::LevelTime)
        .field("hornSound", &GameController::hornSound).needed()
        .field("waterSplashParticles", &GameController::waterSplashParticles).needed()
        .field("allPlayers", &GameController::allPlayers).needed()
        .field("characterController", &GameController::characterController)
        .field("carController", &GameController::carController)
        .field("MiniMap", &GameController::MiniMap)
        .field("enterTruckBtn", &GameController::enterTruckBtn)
        .field("fading", &GameController::fading)
        .field("fadeInOut", &GameController::fadeInOut)
        .field("PopUpWhenMeetRobert", &GameController::PopUpWhenMeetRobert)
        .field("PopUpWhenMeetRobertText", &GameController::PopUpWhenMeetRobertText)
        .field("OkBtn", &GameController::OkBtn)
        .field("Coin_Check", &GameController::Coin_Check)
        .field("characterPlayer", &GameController::characterPlayer)
        .field("LoadingFake", &GameController::LoadingFake).needed()
        .field("env", &GameController::env).needed()
        .field("FollowCamera", &GameController::FollowCamera).needed()
        .field("Activeplayer", &GameController::Activeplayer).runtime()
        .field("levelID", &GameController::levelID).runtime()
        .field("oneTime", &GameController::oneTime)
        .op("levelCompleted", &GameController::levelCompleted)
        .op("levelFail", &GameController::levelFail)
        .op("NextBtn", &GameController::NextBtn)
        .op("restart", &GameController::restart)
        .op("mainMenu", &GameController::mainMenu)
        .op("gamePause", &GameController::gamePause)
        .op("resume", &GameController::resume)
        .op("doubleTheReward", &GameController::doubleTheReward)
        .op("doubleRewardBtn", &GameController::doubleRewardBtn)
        .op("hornPlay", &GameController::hornPlay)
        .op("hornStop", &GameController::hornStop)
        .op("ButtonSound", &GameController::ButtonSound)
        .op("ActivePlayerShip", &GameController::ActivePlayerShip)
        .op("checkLevelReward", &GameController::checkLevelReward)
        .op("GameTimer", &GameController::GameTimer)
        .op("checkModeStats", &GameController::checkModeStats)
        .op("ActiveLevel", &GameController::ActiveLevel)
        .op("ActivePlayer", &GameController::ActivePlayer)
        .op("DelayLevel1cutScene", &GameController::DelayLevel1cutScene)
        .op("CP", &GameController::CP)
        .validate(&GameController::validate);
}

void GameController::validate(Validator& v) const {
    // NextBtn moves up to index playableLevels - 1, so with playableLevels 10 the list needs
    // records 0 to 9. More records than that are accepted.
    if (static_cast<int>(levels.size()) < playableLevels)
        v.error("playableLevels is " + std::to_string(playableLevels) + " but levels has only " +
                std::to_string(levels.size()) + " records: the next-level step would choose a missing level");
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i].coinReward < 0)
            v.error("levels[" + std::to_string(i) + "].coinReward is " + std::to_string(levels[i].coinReward) +
                    ": a reward is 0 coins or more");
    const Game_Dialogues& g = Game_Elements;
    // isRewardBase is false unless set: a record that names its reward without it pays nothing.
    for (size_t i = 0; i < levels.size(); ++i)
        if (!levels[i].isRewardBase && levels[i].coinReward >= 1)
            v.warning("levels[" + std::to_string(i) + "] has coinReward " + std::to_string(levels[i].coinReward) +
                      " but not isRewardBase: the level pays nothing" +
                      (g.gameCompleteRewardCoinsObj ? " and its complete panel hides the reward display (" +
                                                          g.gameCompleteRewardCoinsObj->path() + ")"
                                                    : std::string()));
    // The water zones copy the splash as it stands: a hidden template makes hidden copies, and one that does
    // not play on awake makes copies that never play. A hidden parent keeps the template itself quiet.
    if (GameObject* splash = waterSplashParticles.get()) {
        // A splash object without a particle system is judged by its own active flag alone.
        const ParticleSystem* particles = splash->getComponent<ParticleSystem>();
        if (!splash->activeSelf() || (particles && !particles->playOnAwake))
            v.warning("waterSplashParticles (" + splash->path() +
                      ") must be shown and play on awake, or its copies splash unseen; hide its parent instead");
    }
    // Start hides the countdown panel only once the level is set up, so a panel laid out shown would read its
    // laid-out time, never counting, whenever the setup stops early.
    if (!isTimerEnabled && g.Timer && g.Timer->activeSelf())
        v.warning("Game_Elements.Timer (" + g.Timer->path() +
                  ") is laid out shown but the countdown is off (isTimerEnabled false): lay it out hidden");
    // The enders are searched once and feed both panel checks, so each panel is judged against
    // what can really end the level in this scene.
    const LevelEnders enders = findLevelEnders(engine().world(), *this);
    checkEndPanel(v, enders.completers, completionFields(g), "completes", "complete", completersLookedFor());
    checkEndPanel(v, enders.failers, failureFields(g), "fails", "failed", failersLookedFor());
    if (isTimerEnabled) {
        if (!g.Timer_txt) v.warning("the countdown is enabled but Game_Elements.Timer_txt is not set");
        // A fractional time never reaches 0 exactly after whole-second steps: the level never fails by time.
        // Bounded first: a time past the int range has no whole number of seconds to be compared with.
        if (!(LevelTime >= 1 && LevelTime <= kMaxLevelTime) || LevelTime != std::trunc(LevelTime))
            v.warning("LevelTime must be a whole number of seconds, from 1 to " + std::to_string(kMaxLevelTime));
    }
}

// Returns a reference into levels, so a change made through it stays in the record:
// doubleTheReward relies on that. The index is CurrentLevel in every mode.
Level_Data& GameController::currentLevelData() { return at(levels, SaveData::instance.CurrentLevel, "levels"); }

void GameController::onCreate() {
    // Set without a check, so the controller that wakes last is the registered one.
    instance = this;
    env->setActive(true);
    checkModeStats();
}

// The stored mode becomes part of the event name, as in "Mode 1"; with nothing stored it is "Mode
// 0".
void GameController::checkModeStats() {
    engine().analytics().logEvent("Mode " + std::to_string(engine().store().getInt(keys::kMode, 0)));
}

void GameController::onStart() {
    showPointer();
    ActiveLevel();
    ActivePlayer();
    Game_Elements.Timer->setActive(false);
    LevelStartEvent.invoke();  // a listener may show the countdown panel again
    // The first tick comes without delay and subtracts before it writes, so a LevelTime of 90
    // first reads 01:29. The name must stay the same as the one beginEnding cancels.
    if (isTimerEnabled) invokeRepeating("GameTimer", 0, 1);
    if (SoundManager::instance) {
        SoundManager::instance->playGamePlaySound();
        SoundManager::instance->gamePlay = true;
    }
    Game_Elements.fuelBar->setFillAmount(1);
    // Needed here as well as in ActiveLevel, which returns before its own reset when the mode is
    // not 1.
    engine().time().setTimeScale(1);
    engine().analytics().logEvent("GameController");
}

// Keeps one level root and destroys the others, so afterwards the other records no longer have a
// usable LevelObject. In modes other than 1 all roots are left as the scene has them.
void GameController::ActiveLevel() {
    // The screen's mode, not "playMode": the two can differ.
    int modeId = LevelSelectionScript::instance->ModeId;
    if (modeId != 1) return;
    engine().log().info("Mode Id is  :" + std::to_string(modeId));
    for (int i = 0; i < static_cast<int>(levels.size()); ++i) {
        GameObject& root = *levels[static_cast<size_t>(i)].LevelObject;
        if (i == SaveData::instance.CurrentLevel) {
            root.setActive(true);
            // Set only on a match: a CurrentLevel outside the list leaves levelID as it was and
            // has every root destroyed.
            levelID = i;
        } else {
            engine().world().destroy(root);
        }
    }
    engine().time().setTimeScale(1);
    engine().audio().setPaused(false);
}

// Serves modes 1 and 2 as SaveData gives them, while ActiveLevel asks the selection screen. The
// vehicle at index CurrentPlayer is kept, placed and recorded in Activeplayer; the rest are
// destroyed.
void GameController::ActivePlayer() {
    int mode = SaveData::instance.ModeID();
    if (mode != 1 && mode != 2) return;
    allPlayers->setActive(true);
    for (int i = 0; i < static_cast<int>(players.size()); ++i) {
        GameObject& vehicle = *players[static_cast<size_t>(i)];
        if (i == SaveData::instance.CurrentPlayer) {
            vehicle.setActive(true);
            // The spawn point comes from the levels record of CurrentLevel, in mode 2 as well.
            SetPlayerPosition(&vehicle, currentLevelData().SpawnPoint);
            Activeplayer = &vehicle;
        } else {
            engine().world().destroy(vehicle);
        }
    }
}

// The mode 5 counterpart of ActivePlayer, which ignores that mode, so for a given mode at most one
// of the two thins out the players list. onStart does not call it; it is offered as an operation.
void GameController::ActivePlayerShip() {
    if (SaveData::instance.ModeID() != 5) return;
    int s = SaveData::instance.CurrentLevelShip;
    if (shipLevelWithVehicle(s)) {
        allPlayers->setActive(true);
        for (int i = 0; i < static_cast<int>(players.size()); ++i) {
            GameObject& vehicle = *players[static_cast<size_t>(i)];
            // The vehicle is chosen by finalPlayer() here, not by CurrentPlayer, and its spawn
            // point is looked up in levelsShip by the ship level.
            if (i == SaveData::instance.finalPlayer()) {
                vehicle.setActive(true);
                Activeplayer = &vehicle;
                SetPlayerPosition(&vehicle, at(levelsShip, s, "levelsShip").SpawnPoint);
            } else {
                engine().world().destroy(vehicle);
            }
        }
    } else if (shipLevelOnFoot(s)) {
        engine().log().info("Current Level" + std::to_string(s));
        // On foot, the vehicles are hidden through their common switch and not destroyed, and
        // Activeplayer is not touched.
        FollowCamera->setActive(false);
        allPlayers->setActive(false);
    }
}

// Takes over position and rotation only. Both references must be set, as they are dereferenced
// without a test.
void GameController::SetPlayerPosition(Ref<GameObject> player, Ref<GameObject> Position) {
    player->transform().setPosition(Position->transform().position());
    player->transform().setRotation(Position->transform().rotation());
}

void GameController::GameTimer() {
    // A paused timer keeps ticking but changes nothing, so clearing TimerPaused resumes from the
    // same LevelTime.
    if (phase_ != LevelPhase::Playing || TimerPaused) return;
    // The count stops once it is below 0. A level that starts at 0 steps to -1 and stays there, so
    // it never meets the test for exactly 0 below.
    if (LevelTime >= 0) LevelTime -= 1;
    // Truncates toward zero, as / and % below do; a time past the int range is held at its end.
    int t = std::isnan(LevelTime)              ? 0
            : LevelTime >= 2147483648.f        ? INT_MAX
            : LevelTime <= -2147483648.f       ? INT_MIN
                                               : static_cast<int>(LevelTime);
    // For 89 seconds left this gives 1 and 29, written as "01:29".
    minutes = t / 60;
    seconds = t % 60;
    time = twoDigits(minutes) + ":" + twoDigits(seconds);
    Text& text = *Game_Elements.Timer_txt;
    text.text = time;
    // Red from 15 down to 1. At 0 this branch is skipped, which lets the call reach the failure
    // test below.
    if (LevelTime > 0 && LevelTime <= 15) {
        text.color = Color::red();  // never set back
        return;
    }
    if (LevelTime == 0 && beginEnding(LevelPhase::Failing)) showFailure();
}

// The gate for both endings: the first caller moves the phase out of Playing and gets true, and
// later callers get false and must do nothing. This keeps a level from being both failed and
// completed, and its reward from being paid twice by a repeated levelCompleted.
bool GameController::beginEnding(LevelPhase next) {
    if (phase_ != LevelPhase::Playing) {
        engine().log().info("Level already ended");
        return false;
    }
    phase_ = next;
    // The countdown ends with the level, so it cannot run out while a completion banner is
    // showing.
    cancelInvoke("GameTimer");
    return true;
}

void GameController::levelFail() {
    if (beginEnding(LevelPhase::Failing)) showFailure();
}

// Shared by levelFail and the countdown; call it only after beginEnding has returned true, since
// it makes no check of its own.
void GameController::showFailure() {
    Game_Elements.levelFailedText->setActive(true);
    LevelFailedEvent.invoke();
    start(failLater(), "failLater");
}

Routine GameController::failLater() {
    // Qualified, because the member named seconds hides the engine's function inside this class.
    co_await pw::seconds(1);
    Game_Elements.levelFailedText->setActive(false);
    Game_Elements.LevelFailed->setActive(true);
    // The phase stays Failing while the banner is up and becomes Failed only with the panel.
    // Unlike a completion, a failure leaves the time scale alone.
    phase_ = LevelPhase::Failed;
    engine().analytics().logEvent("Level Failed");
}

void GameController::levelCompleted() {
    if (!beginEnding(LevelPhase::Completing)) return;
    Store& store = engine().store();
    int n = SaveData::instance.CurrentLevel;
    engine().log().info("Current Level :" + std::to_string(n));
    engine().log().info("Current Level :" + std::to_string(store.getInt(keys::numberedKey(keys::kLevelPrefix, n), 0)));
    // Unlocks the following level: finishing level 3 stores 1 under the key numbered 4. This and
    // the reward are stored before the banner's wait, so leaving early loses neither.
    store.setInt(keys::numberedKey(keys::kLevelPrefix, n + 1), 1);
    showPointer();
    checkLevelReward();
    Game_Elements.levelCompleteText->setActive(true);
    start(completeLater(), "completeLater");
}

// Each call pays, with no guard of its own; levelCompleted calls it once because beginEnding lets
// one ending through.
void GameController::checkLevelReward() {
    // Whatever the play mode, the reward is the levels record of CurrentLevel.
    Level_Data& r = currentLevelData();
    if (r.isRewardBase && r.coinReward >= 1) {
        Game_Elements.levelCompleteReward->text = std::to_string(r.coinReward);
        creditCoin(r.coinReward, "level reward");
    } else if (r.isRewardBase) {
        // A reward level worth 0 coins hides the coin display but leaves the double button as it
        // was; a level without a reward hides both.
        Game_Elements.gameCompleteRewardCoinsObj->setActive(false);
    } else {
        Game_Elements.gameCompleteRewardCoinsObj->setActive(false);
        Game_Elements.doubleRewardBtn->setActive(false);
    }
}

Routine GameController::completeLater() {
    co_await pw::seconds(3);
    Game_Elements.levelCompleteText->setActive(false);
    Game_Elements.LevelComplete->setActive(true);
    phase_ = LevelPhase::Complete;
    // Stopped only after the wait, which itself runs on game time: at scale 0 the banner would
    // never give way to the panel. The buttons that leave the level set the scale back to 1.
    engine().time().setTimeScale(0);
}

// Doubles the record itself and pays only the difference: a reward of 50 becomes 100 on the panel,
// and the 50 added here joins the 50 paid at completion.
void GameController::doubleTheReward() {
    Level_Data& r = currentLevelData();
    r.coinReward = saturatingAdd(r.coinReward, r.coinReward);
    Game_Elements.levelCompleteReward->text = std::to_string(r.coinReward);
    // The extra reaches the balance the player sees and spends.
    creditCoin(r.coinReward / 2, "double reward");
    // Hiding the button is what limits this to one doubling; another call would start from the
    // doubled record and pay 100 in the example above.
    Game_Elements.doubleRewardBtn->setActive(false);
}

// Silent when no manager is registered, so a level scene started on its own can still use its
// buttons.
void GameController::clickThroughInstance() {
    if (SoundManager::instance) SoundManager::instance->onButtonClickSound();
}

// Moves on the level counter of the current mode, then leaves. In modes other than 1, 5 and 6 only
// the time scale is reset.
void GameController::NextBtn() {
    engine().time().setTimeScale(1);
    SaveData& save = SaveData::instance;
    // After the last playable level comes a random one, never the last itself.
    auto advance = [&](int& level, bool boundAllows) {
        clickThroughInstance();
        // With playableLevels 10, level 8 moves on to 9, while level 9 draws from 0 to 8. A false
        // boundAllows forces the draw at any level.
        if (level < playableLevels - 1 && boundAllows) ++level;
        else level = engine().random().range(0, playableLevels - 1);
        leaveThrough(*Game_Elements.LoadingScreen);
    };
    if (save.ModeID() == 1) advance(save.CurrentLevel, true);
    if (save.ModeID() == 5) advance(save.CurrentLevelShip, save.Levelship() < playableLevels);
    if (save.ModeID() == 6) advance(save.CurrentLevelHeleped, save.Levelstory() < playableLevels);
}

// Leaves through the same panel as NextBtn but changes no level counter, so the saved choice
// stands.
void GameController::restart() {
    engine().time().setTimeScale(1);
    clickThroughInstance();
    leaveThrough(*Game_Elements.LoadingScreen);
}

// Uses LoadingFake where the other two buttons use LoadingScreen; the departure is otherwise the
// same.
void GameController::mainMenu() {
    engine().time().setTimeScale(1);
    clickThroughInstance();
    leaveThrough(*LoadingFake);
}

void GameController::leaveThrough(GameObject& panel) {
    // A banner's sequence left running would show its panel over the loading screen and, for a completion,
    // hold game time and so the bar at 0; a parking spot or the story reaching the end meanwhile is refused.
    engine().world().routines().endRoutinesOf(*this);
    // With the phase at Leaving, beginEnding refuses further endings and a late tick of the timer
    // does nothing.
    phase_ = LevelPhase::Leaving;
    panel.setActive(true);
}

void GameController::gamePause() {
    if (!pauseAllowed(phase_)) return;
    Game_Elements.PauseMenu->setActive(true);
    engine().time().setTimeScale(0);
}

// Tests the phase just as gamePause does, so it cannot restart the clock in a phase where pausing
// is refused.
void GameController::resume() {
    if (!pauseAllowed(phase_)) return;
    engine().time().setTimeScale(1);
    Game_Elements.PauseMenu->setActive(false);
}

void GameController::hornPlay() {
    engine().log().error("playe");
    hornSound->play();
}

void GameController::hornStop() { hornSound->stop(); }

// Asks for the first loaded manager, where clickThroughInstance uses the registered one.
void GameController::ButtonSound() {
    SoundManager::clickFirstLoaded();
}

void GameController::DelayLevel1cutScene() { start(delayLevel1cutScene(), "DelayLevel1cutScene"); }

Routine GameController::delayLevel1cutScene() {
    // This wait belongs to the controller's routines, so leaving the level within the 20 seconds
    // ends it and the character is not activated.
    co_await pw::seconds(20);
    characterController->setActive(true);
}

}  // namespace pw
