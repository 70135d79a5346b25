/*
 * Turns the tag of whatever the girl's body meets into changes of the story's shared state.
 * Dialogue contacts run through putOnPanel, which ends the typing and sets the text, then show the
 * panel, then call onlyOk for the buttons. Door and gate contacts write the target and its flags
 * into SchoolGirlScript. The component holds no state of its own: it reaches the script and the
 * typer through their instance handles at each contact.
 */
#include "game/story/thirdPersonDetection.h"

#include "engine/Engine.h"
#include "engine/scene/Describe.h"
#include "game/story/SchoolGirlScript.h"
#include "game/story/TextTyper.h"

namespace pw {

PW_COMPONENT(thirdPersonDetection);

namespace {
SchoolGirlScript& story() { return *SchoolGirlScript::instance; }

// The text stands on the panel at once; a run still typing would otherwise append its letters to it.
void putOnPanel(const std::string& text) {
    // Raising the run number makes a waiting PlayText return at its next step, before it appends a
    // letter. No typer is accepted here, while onlyOk needs one.
    if (TextTyper* typer = TextTyper::instance.get()) typer->endRun();
    story().ObjectiveTxt->text = text;
}
}  // namespace

void thirdPersonDetection::onlyOk() {
    TextTyper& typer = *TextTyper::instance;
    typer.NextBtn->setActive(false);
    typer.StartBtn->setActive(false);
    typer.okBtn->setActive(true);
}

void thirdPersonDetection::showZoneDialogue(const std::string& text) {
    putOnPanel(text);
    // The text must be in place before this: a typer enabled along with the panel takes what
    // stands there as its story.
    story().Objective->setActive(true);
    onlyOk();
}

void thirdPersonDetection::onTriggerEnter(const Contact& other) {
    const std::string& tag = other.tag();
    if (tag == "BathRoom") {
        engine().log().info("btn is true");
        story().HandBtn->setActive(true);
    } else if (tag == "HandWash") {
        showZoneDialogue("Great ,Feeling Fresh Hand Is Clean.");
    } else if (tag == "ClassRoom") {
        showZoneDialogue("Great, You Arrived, time to Study Now.");
    } else if (tag == "Checkid") {
        // Switched off first, so the volume is spent even if a later dialogue step stops the
        // handler; the MeetBoy branch does this only after showing the panel.
        other.gameObject().setActive(false);
        showZoneDialogue("Great , Your ID is Varified.Now You Can Go in.");
    } else if (tag == "MeetBoy" || tag == "MeetBoy1") {
        putOnPanel(tag == "MeetBoy" ? "I am Really Sorry John , Missed My Alarm . Please Understand"
                                    : "John This Rose for You");
        story().Objective->setActive(true);
        other.gameObject().setActive(false);
        onlyOk();
    }
}

void thirdPersonDetection::onTriggerExit(const Contact& other) {
    if (other.tag() != "BathRoom") return;
    engine().log().info("btn is false");
    story().HandBtn->setActive(false);
}

void thirdPersonDetection::onCollisionEnter(const Contact& other) {
    const std::string& tag = other.tag();
    if (tag == "OpenDoor" || tag == "OpenDoorSchool") {
        SchoolGirlScript& s = story();
        s.Door = &other.gameObject();
        engine().log().info("Door btn is true");
        // "OpenDoor" gives false and "OpenDoorSchool" true; IsGate keeps the value it had.
        s.IsSchool = tag == "OpenDoorSchool";
        s.DoorBtn->setActive(true);
    } else if (tag == "OPenGate") {
        SchoolGirlScript& s = story();
        s.Gate = &other.gameObject();
        engine().log().info("Door btn is true");
        s.IsSchool = false;
        s.IsGate = true;
        s.DoorBtn->setActive(true);
    }
}

void thirdPersonDetection::onCollisionExit(const Contact& other) {
    const std::string& tag = other.tag();
    if (tag == "OpenDoor") {
        story().DoorBtn->setActive(false);
    } else if (tag == "OpenDoorSchool") {
        // Door and IsSchool are written again on leaving, so this door stays the target after its
        // button is hidden.
        SchoolGirlScript& s = story();
        s.Door = &other.gameObject();
        s.IsSchool = true;
        s.DoorBtn->setActive(false);
    }
}

}  // namespace pw
