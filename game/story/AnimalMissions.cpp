/*
 * Plays the timed and touch-driven moments of the animal missions by switching scene objects on
 * and off. The conversation is a chain: startConversation waits and hands over to calling, which
 * shows panel 0 and starts delay, and delay starts itself again until num runs past the last
 * panel. The helicopter and the sheep work from onTriggerEnter, choosing by the tag of what they
 * touched, and keep no progress of their own; the helicopter's follow-up steps run in routines
 * that wait first. The validate methods warn about scene set-ups that those steps could not work
 * with.
 */
#include "game/story/AnimalMissions.h"

#include "engine/Engine.h"
#include "engine/anim/Animator.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/scene/Describe.h"
#include "game/core/SaveData.h"

namespace pw {

PW_COMPONENT(AnimalFirstCutScene);
PW_COMPONENT(HeliCopterControl);
PW_COMPONENT(Sheep);
PW_COMPONENT(GoatWalkingLockat);

namespace {
constexpr double kConversationOpening = 2;
constexpr double kPanelTime = 5;
constexpr double kJoinParticles = 3;
constexpr double kDropOffBanner = 1;
}  // namespace

void AnimalFirstCutScene::describe(Describe<AnimalFirstCutScene>& d) {
    d.field("canvas", &AnimalFirstCutScene::canvas).needed()
        .field("talkingConversation", &AnimalFirstCutScene::talkingConversation).needed()
        .field("fading", &AnimalFirstCutScene::fading).needed()
        .op("calling", &AnimalFirstCutScene::calling)
        .op("allFalse", &AnimalFirstCutScene::allFalse);
}

void AnimalFirstCutScene::onEnable() { start(startConversation(), "start"); }

Routine AnimalFirstCutScene::startConversation() {
    co_await seconds(kConversationOpening);
    canvas->setActive(true);
    calling();
}

void AnimalFirstCutScene::calling() {
    allFalse();
    at(talkingConversation, 0, "talkingConversation")->setActive(true);
    num = 0;
    start(delay(), "delay");
}

void AnimalFirstCutScene::allFalse() {
    for (Ref<GameObject>& panel : talkingConversation) panel->setActive(false);
}

Routine AnimalFirstCutScene::delay() {
    co_await seconds(kPanelTime);
    allFalse();
    ++num;
    // num moves on before the test, so it also marks the end. With three panels it is 1 and then 2
    // on the first two passes, which show a panel and start another wait; on the third it is 3,
    // equal to the size, and the canvas closes.
    if (num < static_cast<int>(talkingConversation.size())) {
        talkingConversation[static_cast<size_t>(num)]->setActive(true);
        start(delay(), "delay");
    } else {
        canvas->setActive(false);
        fading->setActive(true);
    }
}

void HeliCopterControl::describe(Describe<HeliCopterControl>& d) {
    d.field("LevelComplete", &HeliCopterControl::LevelComplete).needed()
        .field("LevelCompletetxt", &HeliCopterControl::LevelCompletetxt).needed()
        .field("DummyHali", &HeliCopterControl::DummyHali).needed()
        .field("Hali", &HeliCopterControl::Hali).needed()
        .field("HaliRigedBody", &HeliCopterControl::HaliRigedBody).needed()
        .field("ConfigCube", &HeliCopterControl::ConfigCube).needed()
        .field("HaliPartical", &HeliCopterControl::HaliPartical).needed()
        .field("FinnalTriggers", &HeliCopterControl::FinnalTriggers).needed()
        .validate(&HeliCopterControl::validate);
}

void HeliCopterControl::validate(Validator& v) const {
    if (GameObject* cube = ConfigCube.get()) {
        if (!cube->getComponent<ConfigurableJoint>() || !cube->getComponent<Rigidbody>())
            v.warning("ConfigCube (" + cube->path() + ") needs a ConfigurableJoint and a Rigidbody");
    }
    // Unset slots are passed over here, and the index in the warning is the level number the
    // volume belongs to.
    for (size_t i = 0; i < FinnalTriggers.size(); ++i) {
        const GameObject* t = FinnalTriggers[i].get();
        if (t && t->tag() != "Final")
            v.warning("FinnalTriggers[" + std::to_string(i) + "] (" + t->path() + ") is tagged \"" + t->tag() +
                      "\", not \"Final\": entering it completes nothing");
    }
}

void HeliCopterControl::onTriggerEnter(const Contact& other) {
    const std::string& tag = other.tag();
    if (tag == "JoinAnimal") join();
    else if (tag == "Final") dropOff();
}

void HeliCopterControl::join() {
    DummyHali->setActive(false);
    Transform& pose = DummyHali->transform();
    // The animal takes the placeholder's pose before the joint connects, so the connection is made
    // with it already in place.
    Hali->transform().setPosition(pose.position());
    Hali->transform().setRotation(pose.rotation());
    ConfigurableJoint* joint = ConfigCube->getComponent<ConfigurableJoint>();
    if (!joint) throw EngineError(ConfigCube->path() + " has no ConfigurableJoint");
    joint->connect(HaliRigedBody);
    HaliPartical->setActive(true);
    const int level = SaveData::instance.CurrentLevel;
    // Comparing instead of indexing keeps a level outside the list from failing: with three
    // volumes and level 3, i takes 0, 1 and 2, none matches, and no volume comes on.
    for (int i = 0; i < static_cast<int>(FinnalTriggers.size()); ++i)
        if (i == level) FinnalTriggers[static_cast<size_t>(i)]->setActive(true);
    start(delay1(), "delay1");
}

Routine HeliCopterControl::delay1() {
    co_await seconds(kJoinParticles);
    HaliPartical->setActive(false);
}

void HeliCopterControl::dropOff() {
    LevelCompletetxt->setActive(true);
    start(delay(), "delay");
}

Routine HeliCopterControl::delay() {
    co_await seconds(kDropOffBanner);
    LevelCompletetxt->setActive(false);
    LevelComplete->setActive(true);
}

void Sheep::describe(Describe<Sheep>& d) {
    d.field("audioSource", &Sheep::audioSource).needed()
        .field("SheepSound", &Sheep::SheepSound).needed()
        .field("Partical", &Sheep::Partical).needed()
        .validate(&Sheep::validate);
}

void Sheep::validate(Validator& v) const {
    if (!gameObject().getComponent<Animator>()) v.warning("its object has no Animator for the trigger \"Hit\"");
}

void Sheep::onTriggerEnter(const Contact& other) {
    if (other.tag() != "Camel") return;
    Partical->setActive(true);
    audioSource->playOneShot(SheepSound);
    Animator* animator = getComponent<Animator>();
    // The particles and the sound have already started by this point, so an animal without an
    // Animator still gets both before the error is raised.
    if (!animator) throw EngineError(gameObject().path() + " has no Animator");
    animator->setTrigger("Hit");
}

}  // namespace pw
