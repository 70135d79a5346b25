#pragma once
// The dialogue typer on the story's dialogue panel: each time the panel is shown, and whenever the story
// asks for it, the panel's text is typed again from empty, one character each 0.1 s of game time with a
// tick per character. The waits count game time, so a time scale of 0 holds the typing.
//
// One run at a time: a new run, or a zone dialogue that puts its text on the panel while a run is typing,
// ends the run still typing, so two texts never mix letter by letter.
//
// The panel's Start, ok and Next buttons are held here for the story components; the typer itself never
// shows or hides them.
#include <string>

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Text.h"

namespace pw {

template <class T>
class Describe;

class TextTyper final : public Component {
public:
    static constexpr double kSecondsPerCharacter = 0.1;

    // The typer created last; reads empty once its scene is gone.
    inline static Ref<TextTyper> instance;

    Ref<AudioSource> audioSource;
    const AudioClip* tikTikSound = nullptr;  // played once per character
    Ref<Text> txt;                           // the text typed: the panel's text
    std::string story;                       // the full text of the current run
    Ref<GameObject> StartBtn, okBtn, NextBtn;

    static void describe(Describe<TextTyper>& d);

    void onCreate() override { instance = this; }
    void onEnable() override { TextType(); }

    // Takes the text on the panel as the story, empties the panel and types the story into it.
    void TextType();
    // The panel's three buttons share one place and are shown in turn: shows Start and hides Next and Ok.
    // An Ok left shown by a second leg that ended would lie over the Start of a prompt shown again.
    void showStart() {
        NextBtn->setActive(false);
        okBtn->setActive(false);
        StartBtn->setActive(true);
    }
    // Ends the run that is typing, if any; the text stays as far as it got.
    void endRun() { ++run_; typing_ = false; }
    bool typing() const { return typing_; }

private:
    Routine PlayText(std::string text, unsigned run);

    unsigned run_ = 0;  // the number of the run allowed to type; older runs end at their next step
    bool typing_ = false;
};

}  // namespace pw
