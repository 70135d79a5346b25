#include "game/story/TextTyper.h"

#include "engine/scene/Describe.h"

namespace pw {

PW_COMPONENT(TextTyper);

namespace {
// The length of the UTF-8 sequence that starts with byte c: a character is typed whole, never a byte of it.
size_t sequenceLength(unsigned char c) {
    if (c >= 0xF0) return 4;
    if (c >= 0xE0) return 3;
    if (c >= 0xC0) return 2;
    return 1;
}
}  // namespace

void TextTyper::describe(Describe<TextTyper>& d) {
    d.field("audioSource", &TextTyper::audioSource).needed()
        .field("tikTikSound", &TextTyper::tikTikSound).needed()
        .field("txt", &TextTyper::txt).needed()
        .field("story", &TextTyper::story).runtime()
        .field("StartBtn", &TextTyper::StartBtn).needed()
        .field("okBtn", &TextTyper::okBtn).needed()
        .field("NextBtn", &TextTyper::NextBtn).needed()
        .op("TextType", &TextTyper::TextType);
}

void TextTyper::TextType() {
    Text& text = *txt;  // no text: nothing changes
    story = text.text;
    text.text.clear();
    endRun();
    typing_ = true;
    start(PlayText(story, run_), "PlayText");
}

Routine TextTyper::PlayText(std::string text, unsigned run) {
    // However the run ends (its last wait, a newer run, a fault, the panel hidden), it is no longer typing.
    struct Finish {
        TextTyper& self;
        unsigned run;
        ~Finish() {
            if (run == self.run_) self.typing_ = false;
        }
    } finish{*this, run};
    for (size_t i = 0; i < text.size();) {
        if (run != run_) co_return;
        size_t n = std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        txt->text += text.substr(i, n);
        i += n;
        audioSource->playOneShot(tikTikSound);
        co_await seconds(kSecondsPerCharacter);
    }
}

}  // namespace pw
