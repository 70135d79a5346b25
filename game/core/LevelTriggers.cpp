/*
 * Turns the vehicle's contacts into game events: coin pickups, checkpoints, parking, crashes and
 * water. Each handler first filters on the other object's tag, and the expected tag differs from
 * one to the next. CarPark, levelFail and waterSplash end the level through
 * GameController::instance, which must be set by then. The controller takes only the first ending,
 * so these three keep no flag of their own, while Coin pays directly and has to remember that it
 * was taken.
 */
#include "game/core/LevelTriggers.h"
#include "game/core/VehicleDrag.h"

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Describe.h"
#include "engine/scene/ObjectCopy.h"
#include "engine/vehicle/VehicleController.h"
#include "game/core/CoinBalance.h"
#include "game/core/GameController.h"
#include "game/core/ParkingMeter.h"
#include "game/core/StoreKeys.h"

namespace pw {

PW_COMPONENT(Coin);
PW_COMPONENT(NewCheckPoint);
PW_COMPONENT(NewCheckPoint1);
PW_COMPONENT(CarPark);
PW_COMPONENT(levelFail);
PW_COMPONENT(waterSplash);
PW_COMPONENT(playerDetection);

namespace {
constexpr int kCoinValue = 50;
constexpr double kParkingDelay = 4;

// Without the vehicle package's follow camera the handler stops here, before the level fails.
void stopFollowCamera() {
    auto* camera = engine().world().findFirst<FollowCamera>();
    if (!camera) throw EngineError("no FollowCamera is loaded");
    camera->setEnabled(false);
}
}  // namespace

void Coin::describe(Describe<Coin>& d) {
    d.field("Partical", &Coin::Partical).needed().field("MainPartical", &Coin::MainPartical).needed();
}

void Coin::onTriggerEnter(const Contact& other) {
    // Once per level: the credit goes to the balance the player spends, so a second pass must not pay.
    if (taken_ || other.tag() != "Player") return;
    taken_ = true;
    MainPartical->setActive(false);
    Partical->setActive(true);
    creditCoin(kCoinValue, "pickup");
}

void NewCheckPoint::describe(Describe<NewCheckPoint>& d) {
    d.field("Checkpoint1", &NewCheckPoint::Checkpoint1).needed()
        .field("Checkpoint2", &NewCheckPoint::Checkpoint2).needed()
        .field("audioSource", &NewCheckPoint::audioSource).needed()
        .field("audioclip", &NewCheckPoint::audioclip).needed()
        .field("Emoji", &NewCheckPoint::Emoji).needed()
        .field("audioclipNum", &NewCheckPoint::audioclipNum).runtime()
        .field("EmojiNum", &NewCheckPoint::EmojiNum).runtime()
        .validate(&NewCheckPoint::validate);
}

// Matches the draws in onTriggerEnter. The emoji index runs from 0 to 3 whatever the list's size,
// so 3 objects would leave index 3 without one, and objects from index 4 on are never drawn.
void NewCheckPoint::validate(Validator& v) const {
    if (Emoji.size() < 4) v.error("Emoji needs at least 4 objects (one of the first four is drawn)");
    if (audioclip.empty()) v.error("audioclip needs at least one clip");
}

void NewCheckPoint::onTriggerEnter(const Contact& other) {
    // This checkpoint answers to "PlayerTruck", where NewCheckPoint1 answers to "Player"; a
    // vehicle with the other tag passes without effect.
    if (other.tag() != "PlayerTruck") return;
    Random& random = engine().random();
    EmojiNum = random.range(0, 4);
    Checkpoint1->setActive(false);
    at(Emoji, EmojiNum, "Emoji")->setActive(true);
    Checkpoint2->setActive(true);
    // Drawn over the whole list, unlike the emoji: with 5 clips the index runs from 0 to 4. Both
    // draws use the same generator, so swapping them would change the results of a given sequence.
    audioclipNum = random.range(0, static_cast<int>(audioclip.size()));
    audioSource->playOneShot(at(audioclip, audioclipNum, "audioclip"));
}

void NewCheckPoint1::describe(Describe<NewCheckPoint1>& d) {
    d.field("Checkpoint1", &NewCheckPoint1::Checkpoint1).needed()
        .field("Checkpoint2", &NewCheckPoint1::Checkpoint2).needed()
        .field("audioSource", &NewCheckPoint1::audioSource).needed()
        .field("audioclip", &NewCheckPoint1::audioclip).needed()
        .field("audioclipNum", &NewCheckPoint1::audioclipNum).runtime()
        .validate(&NewCheckPoint1::validate);
}

// The draw is always 0, 1 or 2, so with only 2 clips an index of 2 would fall past the end.
void NewCheckPoint1::validate(Validator& v) const {
    if (audioclip.size() < 3) v.error("audioclip needs at least 3 clips (one of the first three is drawn)");
}

void NewCheckPoint1::onTriggerEnter(const Contact& other) {
    if (other.tag() != "Player") return;
    Checkpoint1->setActive(false);
    Checkpoint2->setActive(true);
    audioclipNum = engine().random().range(0, 3);  // whatever the number of clips
    audioSource->playOneShot(at(audioclip, audioclipNum, "audioclip"));
}

// Entering is enough to complete the level: the drag brings the vehicle to a halt, and
// completeLater does not check its position again after the wait.
void CarPark::onTriggerEnter(const Contact& other) {
    if (other.tag() != "Player") return;
    other.rigidbody().setDrag(vehicle_drag::kHalt);  // a body without a rigid body stops the spot here
    start(completeLater(), "completeLater");
}

Routine CarPark::completeLater() {
    engine().log().info("Complete");
    // The HUD's meter, when the scene has one, shows the player the spot's timer running.
    if (auto* meter = engine().world().findFirst<ParkingMeter>()) meter->begin(kParkingDelay);
    // The same delay the meter was given, so the meter's time and the wait end together. If the
    // level fails within these 4 seconds, the failure stands and the controller refuses the
    // completion.
    co_await seconds(kParkingDelay);
    GameController::instance->levelCompleted();
}

void levelFail::onCollisionEnter(const Contact& other) {
    if (other.tag() != "Env") return;
    // Runs before the controller checks its phase, so a crash after the level has ended still
    // switches the follow camera off, though the ending itself is refused.
    stopFollowCamera();
    GameController::instance->levelFail();
}

// Two tags fail the level, "Player" and "drop", but only "Player" gets a splash. The controller's
// splash template is therefore not touched for a "drop".
void waterSplash::onTriggerEnter(const Contact& other) {
    const std::string& tag = other.tag();
    if (tag == "Player") {
        GameObject& splash = *GameController::instance->waterSplashParticles;
        // Places a copy at the vehicle's position with a default rotation, so the splash does not
        // turn with the vehicle and the template stays available for the next entry.
        copyObject(splash, other.gameObject().transform().position(), Quat{});
    } else if (tag != "drop") {
        return;
    }
    stopFollowCamera();
    GameController::instance->levelFail();
}

}  // namespace pw
