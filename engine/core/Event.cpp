#include "engine/core/Event.h"

#include "engine/core/Component.h"
#include "engine/core/Guard.h"

namespace pw {

void callListener(const Listener& l) {
    GameObject& target = l.target.require();
    if (l.component == "GameObject") {
        if (l.op != "SetActive") throw EngineError("GameObject has no operation " + l.op);
        target.setActive(l.arg.number != 0);
        return;
    }
    Component* c = target.componentOfType(l.component);
    if (!c) throw EngineError(target.path() + " has no " + l.component);
    const OpInfo* op = c->typeInfo().op(l.op);
    if (!op) throw EngineError(l.component + " has no operation " + l.op);
    op->call(*c, l.arg);
}

void Event::invoke() const {
    for (const Listener& l : listeners) {
        guarded(l.component + "." + l.op + " on " + (l.targetPath.empty() ? "(none)" : l.targetPath),
                [&] { callListener(l); });
    }
    for (auto& f : code_) guarded("event listener", f);
}

}  // namespace pw
