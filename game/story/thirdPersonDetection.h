#pragma once
// On each walking girl: what her body meets in the story levels. Trigger volumes show the hand button
// ("BathRoom", while she is inside) or put a zone dialogue on the story's dialogue panel with only its ok
// button; door and gate bodies show the door button and tell SchoolGirlScript which door or gate the door
// action opens. Tags are compared exactly with the other object's tag.
//
//   "BathRoom"        volume  hand button shown on entry, hidden on exit
//   "HandWash"        volume  dialogue, every entry
//   "ClassRoom"       volume  dialogue, every entry
//   "Checkid"         volume  dialogue; the volume switches itself off
//   "MeetBoy"         volume  dialogue; the volume switches itself off
//   "MeetBoy1"        volume  dialogue; the volume switches itself off
//   "OpenDoor"        body    house door: door button; leaving it hides the button
//   "OpenDoorSchool"  body    school door: door button; leaving it hides the button
//   "OPenGate"        body    gate: door button, and every later door action turns the gate
//
// A zone dialogue ends the typing run in progress before its text goes on the panel. A missing
// SchoolGirlScript, TextTyper or button stops the handler at the step that needs it.
#include <string>

#include "engine/core/Component.h"

namespace pw {

template <class T>
class Describe;

class thirdPersonDetection final : public Component {
public:
    static void describe(Describe<thirdPersonDetection>&) {}

    void onTriggerEnter(const Contact& other) override;
    void onTriggerExit(const Contact& other) override;
    void onCollisionEnter(const Contact& other) override;
    void onCollisionExit(const Contact& other) override;

private:
    static void showZoneDialogue(const std::string& text);
    static void onlyOk();
};

}  // namespace pw
