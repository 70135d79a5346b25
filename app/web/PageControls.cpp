#include "app/web/PageControls.h"

#include <limits>

#include "app/SessionRunner.h"

namespace pw {

PageControls::PageControls(Engine& engine, SessionRunner& runner)
    : input_(engine, [&runner](const std::string& line) { runner.runCommand(line); }) {}

std::string keyName(const std::string& code) {
    if (code.rfind("Arrow", 0) == 0) return code.substr(5);
    if (code.size() == 4 && code.rfind("Key", 0) == 0) return code.substr(3);
    return code;
}

void PageControls::pointer(PointerKind kind, int id, float x, float y, const UiLayout& layout) {
    switch (kind) {
    case PointerKind::Down:
        input_.fingerDown(id, x, y, layout);
        break;
    case PointerKind::Move:
        input_.hover(x, y, layout);
        input_.fingerMove(id, x, y, layout);
        break;
    case PointerKind::Up:
        input_.fingerUp(id, x, y, layout);
        break;
    case PointerKind::Cancel: {
        // The browser took the touch for a gesture of its own: it lets go, and comes up off every button, so
        // it clicks nothing.
        const float away = -std::numeric_limits<float>::max();
        input_.fingerUp(id, away, away, layout);
        break;
    }
    }
}

void PageControls::key(bool down, const std::string& code) { input_.key(keyName(code), down); }

}  // namespace pw
