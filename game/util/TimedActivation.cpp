/*
 * Switches objects on, off or away after a wait counted from a component's enable or creation.
 * Four of the enable hooks hand their wait to a routine, autoEnableFalse queues a call by name,
 * and DestroyTime leaves its object to the scheduler. EnableScene, Paricals and SaveItem wait for
 * nothing and act at their start; the last two publish themselves as instance, where a later start
 * replaces an earlier one.
 */
#include "game/util/TimedActivation.h"
#include "game/core/VehicleDrag.h"

#include "engine/Engine.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Describe.h"
#include "engine/vehicle/VehicleController.h"

namespace pw {

PW_COMPONENT(fadeInOut);
PW_COMPONENT(autoEnableFalse);
PW_COMPONENT(DisableAfterTime);
PW_COMPONENT(ParticleDeactivate);
PW_COMPONENT(disableWhenActive);
PW_COMPONENT(DestroyTime);
PW_COMPONENT(EnableScene);
PW_COMPONENT(Paricals);
PW_COMPONENT(SaveItem);

// Drag that lets a vehicle roll freely again after a fade covered a stop.

void fadeInOut::describe(Describe<fadeInOut>& d) {
    d.field("fadeIn", &fadeInOut::fadeIn).needed().field("fadeOut", &fadeInOut::fadeOut).needed();
}

void fadeInOut::onEnable() {
    fadeIn->setActive(true);
    start(fadeSequence(), "fadeSequence");
}

// With the enable at 0 s, fadeOut appears at 1.5 s and fadeIn goes at 1.5 + 0.3 = 1.8 s, so the
// two overlap for 0.3 s. If the object is hidden before that, the routine ends and fadeIn stays
// shown, because onDisable does not touch it.
Routine fadeInOut::fadeSequence() {
    co_await seconds(1.5);
    fadeOut->setActive(true);
    co_await seconds(0.3);
    fadeIn->setActive(false);
}

void fadeInOut::onDisable() {
    // A world without a vehicle controller is accepted and nothing changes; a controller without a
    // body is a setup error and throws.
    auto* vehicle = engine().world().findFirst<VehicleController>();
    if (!vehicle) return;
    Rigidbody* body = vehicle->getComponent<Rigidbody>();
    if (!body) throw EngineError("the vehicle controller on " + vehicle->describeSelf() + " has no rigid body");
    body->setDrag(vehicle_drag::kReleased);
}

void autoEnableFalse::describe(Describe<autoEnableFalse>& d) { d.op("delay", &autoEnableFalse::delay); }

// The string is the op name given in describe, so rename the two together.
void autoEnableFalse::onEnable() { invoke("delay", 1.0); }

void autoEnableFalse::delay() { gameObject().setActive(false); }

void DisableAfterTime::describe(Describe<DisableAfterTime>& d) { d.field("time", &DisableAfterTime::time); }

void DisableAfterTime::onEnable() { start(disableLater(), "disableLater"); }

// A negative time takes the same one-frame path as 0; a time of 2.5 hides the object after 2.5 s.
Routine DisableAfterTime::disableLater() {
    // A wait of no time still lets the object be seen for the frame it was shown in.
    if (time > 0) co_await seconds(time);
    else co_await nextFrame();
    gameObject().setActive(false);
}

void ParticleDeactivate::describe(Describe<ParticleDeactivate>&) {}

void ParticleDeactivate::onEnable() { start(disableLater(), "disableLater"); }

Routine ParticleDeactivate::disableLater() {
    co_await seconds(1.5);
    gameObject().setActive(false);
}

void disableWhenActive::describe(Describe<disableWhenActive>& d) {
    d.field("particles", &disableWhenActive::particles).needed();
}

void disableWhenActive::onEnable() { start(destroyLater(), "destroyLater"); }

Routine disableWhenActive::destroyLater() {
    co_await seconds(1.0);
    // Only the particles object goes; this component's own object stays shown.
    engine().world().destroy(*particles);
}

void DestroyTime::describe(Describe<DestroyTime>& d) { d.field("timeDestroy", &DestroyTime::timeDestroy); }

// timeDestroy is read once, here, so changing it after creation does not move the moment.
void DestroyTime::onCreate() { engine().scheduler().destroyLater(gameObject(), secondsToTicks(timeDestroy)); }

void EnableScene::describe(Describe<EnableScene>& d) { d.field("EnableObjects", &EnableScene::EnableObjects); }

void EnableScene::onStart() {
    for (auto& o : EnableObjects) o->setActive(true);
}

void Paricals::describe(Describe<Paricals>& d) {
    d.field("paticl", &Paricals::paticl).needed().op("ParticalOn", &Paricals::ParticalOn);
}

void Paricals::onStart() { instance = this; }

void Paricals::ParticalOn() { paticl->setActive(true); }

void SaveItem::describe(Describe<SaveItem>& d) {
    d.field("CurrentPlayer", &SaveItem::CurrentPlayer).field("CurrentLevel", &SaveItem::CurrentLevel);
}

void SaveItem::onStart() { instance = this; }

}  // namespace pw
