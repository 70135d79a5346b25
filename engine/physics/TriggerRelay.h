#pragma once
// A trigger volume wired in the scene: when a trigger contact of its object begins or ends, it raises
// `onEnter` or `onExit`, so that a volume can end a mission or complete a level without a component of
// its own. Either side of the contact may be the trigger (the relay may sit on the volume or on the body
// that drives into volumes).
//
// `tag` filters the other side by its object's tag, compared exactly, case included; empty lets every
// object through. Solid collisions raise nothing. Each qualifying contact raises the list again: a relay
// that should fire once hides its object (a listener `GameObject.SetActive 0` on itself) or its target.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace pw {

class Validator;

class TriggerRelay final : public Component {
public:
    std::string tag;  // the other side's tag; empty: any
    Event onEnter;
    Event onExit;

    template <class D>
    static void describe(D& d) {
        d.field("tag", &TriggerRelay::tag)
            .field("onEnter", &TriggerRelay::onEnter)
            .field("onExit", &TriggerRelay::onExit)
            .validate(&TriggerRelay::validate);
    }
    void validate(Validator& v) const;

    bool accepts(const Contact& other) const { return tag.empty() || other.tag() == tag; }
    void onTriggerEnter(const Contact& other) override;
    void onTriggerExit(const Contact& other) override;
};

}  // namespace pw
