// The fault sweep: every registered component type, on an object of its own with every reference left
// empty, is taken through each handler the engine calls and each operation it publishes. Nothing may
// crash (the suite runs under ASan and UBSan), and each fault is one error line that names the component
// and the handler that failed. The list comes from the registry, so a new component is swept unasked.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Contact.h"
#include "engine/core/Event.h"
#include "engine/core/Guard.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/Describe.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

// The tags the game's triggers react to, and one they ignore.
const char* const kTags[] = {"Player", "PlayerTruck", "Env", "drop", "Untagged"};

// The error lines written since `from` (an index into the trace).
std::vector<std::string> errorsSince(test::TestEngine& t, size_t from) {
    std::vector<std::string> out;
    const auto& lines = t->trace().lines();
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].kind == "log" && lines[i].text.rfind("error: ", 0) == 0) out.push_back(lines[i].text);
    return out;
}

struct Sweep {
    int pairs = 0;    // (type, handler) pairs run
    int faulted = 0;  // of those, how many logged a fault
};

class FaultSweep : public ::testing::Test {
protected:
    static std::string sceneWith(const std::string& type, bool active) {
        return std::string(R"({"objects": [ {"name": "Swept", "active": )") + (active ? "true" : "false") +
               R"(, "components": [ {"type": ")" + type + R"("} ]},
              {"name": "Other", "position": [0, 0, -50], "components": [ {"type": "Rigidbody", "useGravity": false},
                  {"type": "BoxCollider"} ]} ]})";
    }

    // Runs `step`. Every fault of the swept component is an error line naming it and the handler that
    // failed ("Swept:T onUpdate: ...", "Swept:T routine name: ...", "T.op on Swept: ..."), once per
    // handler; `expected` are the handlers the step runs (routines and delayed calls they start may fault
    // under their own names). The game's own error-level diagnostics, which name nobody, are not faults.
    // Returns whether anything faulted.
    bool check(test::TestEngine& t, const std::string& type, const std::vector<std::string>& expected,
               const std::function<void()>& step) {
        const size_t from = t->trace().lines().size();
        step();
        const std::string hookPrefix = "error: Swept:" + type + " ";
        const std::string opPrefix = "error: " + type + ".";
        std::map<std::string, int> perHandler;
        for (const std::string& line : errorsSince(t, from)) {
            std::string handler;
            if (line.rfind(hookPrefix, 0) == 0) {
                size_t end = line.find(": ", hookPrefix.size());
                if (end != std::string::npos) handler = line.substr(hookPrefix.size(), end - hookPrefix.size());
            } else if (line.rfind(opPrefix, 0) == 0) {
                size_t end = line.find(" on Swept: ", opPrefix.size());
                if (end != std::string::npos) handler = line.substr(opPrefix.size(), end - opPrefix.size());
            } else {
                EXPECT_EQ(line.find("Swept"), std::string::npos) << type << ": a fault not in the guard's form: " << line;
                continue;
            }
            EXPECT_FALSE(handler.empty()) << type << ": a fault that does not name its handler: " << line;
            const bool ran = std::find(expected.begin(), expected.end(), handler) != expected.end();
            const bool started = handler.rfind("routine ", 0) == 0 || handler.rfind("delayed call ", 0) == 0;
            EXPECT_TRUE(ran || started) << type << ": a fault named " << handler << " in a step that ran "
                                        << ::testing::PrintToString(expected) << ": " << line;
            ++perHandler[handler];
        }
        for (auto& [h, n] : perHandler) EXPECT_EQ(n, 1) << type << " " << h << " logged its fault " << n << " times";
        return !perHandler.empty();
    }

    Sweep sweepType(const TypeInfo& type) {
        Sweep s;
        const std::string& name = type.name;
        auto count = [&](size_t handlers, bool faulted) {
            s.pairs += static_cast<int>(handlers);
            s.faulted += faulted ? 1 : 0;
        };
        {
            test::TestEngine t;
            t.load("Sweep", sceneWith(name, false));
            GameObject& swept = t.object("Swept");
            count(2, check(t, name, {"onCreate", "onEnable"}, [&] { swept.setActive(true); }));
            // A frame: onStart, onUpdate, onLateUpdate, and the routines they started up to their first wait.
            count(3, check(t, name, {"onStart", "onUpdate", "onLateUpdate"}, [&] { t.frames(1); }));
            Contact contact{&t.object("Other"), t.object("Other").getComponent<Rigidbody>()};
            const char* const events[] = {"onTriggerEnter", "onTriggerExit", "onCollisionEnter", "onCollisionExit"};
            for (const char* event : events) {
                bool faulted = false;
                for (const char* tag : kTags) {
                    t.object("Other").setTag(tag);
                    // As the physics dispatch calls it: one guard per component, named as a hook is.
                    faulted |= check(t, name, {event}, [&] {
                        std::vector<Ref<Component>> comps;
                        for (auto& c : swept.components()) comps.emplace_back(c.get());
                        for (auto& ref : comps) {
                            Component* c = ref.get();
                            if (!c || !c->isActiveAndEnabled()) continue;
                            guarded([&] { return c->describeSelf() + " " + event; }, [&] {
                                const std::string e = event;
                                if (e == "onTriggerEnter") c->onTriggerEnter(contact);
                                else if (e == "onTriggerExit") c->onTriggerExit(contact);
                                else if (e == "onCollisionEnter") c->onCollisionEnter(contact);
                                else c->onCollisionExit(contact);
                            });
                        }
                    });
                }
                count(1, faulted);
            }
            if (GameObject* still = t->world().find("Swept")) {
                count(1, check(t, name, {"onDisable"}, [&] { still->setActive(false); }));
                count(1, check(t, name, {"onDestroy"}, [&] {
                    if (GameObject* o = t->world().find("Swept")) t->world().destroy(*o);
                    t->world().flushDestroyed();  // the end of the frame, where destruction happens
                }));
            } else {
                count(2, false);  // it removed itself; nothing is left to hide or destroy
            }
        }
        for (const OpInfo& op : type.ops) {
            test::TestEngine t;
            t.load("Sweep", sceneWith(name, true));
            t.frames(1);
            if (!t->world().find("Swept")) {
                count(1, false);
                continue;
            }
            // As a scene binding calls it; the argument is left empty too (0, no object, no clip).
            Event binding;
            Listener l;
            l.target = &t.object("Swept");
            l.targetPath = "Swept";
            l.component = name;
            l.op = op.name;
            binding.listeners.push_back(l);
            count(1, check(t, name, {op.name}, [&] { binding.invoke(); }));
        }
        return s;
    }
};

TEST_F(FaultSweep, EveryHandlerAndOperationOfEveryTypeWithEveryReferenceEmpty) {
    Sweep total;
    int types = 0;
    for (auto& [name, type] : Registry::get().all()) {
        SCOPED_TRACE(name);
        Sweep s = sweepType(*type);
        total.pairs += s.pairs;
        total.faulted += s.faulted;
        ++types;
    }
    // The figure the closing note reports; a registry that lost its types would sweep nothing.
    std::cout << "fault sweep: " << types << " component types, " << total.pairs << " (type, handler) pairs run, "
              << total.faulted << " logged a fault\n";
    EXPECT_GT(types, 40);
    EXPECT_GT(total.faulted, 0) << "nothing faulted with every reference empty: the sweep reached no handler";
}

}  // namespace
}  // namespace pw
