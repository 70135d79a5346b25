#include "engine/core/Event.h"

#include "engine/core/Component.h"
#include "engine/core/Guard.h"
#include "engine/core/Services.h"
#include "engine/core/World.h"

namespace pw {

namespace {
// The object a listener calls. A target destroyed since the scene was wired is looked up again by its
// path at the moment of the call: a scene's own copy of a manager that survives loads (the advertising
// layer's entry, the sound manager) removes itself when it wakes, and the survivor of the same name then
// answers, on every visit. Paths relative to the listener's object ("./", "../") are not looked up again.
GameObject& targetOf(const Listener& l) {
    GameObject* wired = l.target.get();
    if (wired && !wired->destroying()) return *wired;
    if (!l.targetPath.empty() && l.targetPath[0] != '.')
        if (World* world = findService<World>())
            if (GameObject* found = world->find(l.targetPath); found && !found->destroying()) return *found;
    return l.target.require();
}
}  // namespace

void callListener(const Listener& l) {
    GameObject& target = targetOf(l);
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
