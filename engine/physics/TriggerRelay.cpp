/*
 * Both contact callbacks run the same accepts() filter before raising their own event, and nothing
 * is remembered between them, so an exit does not depend on an earlier enter.
 */
#include "engine/physics/TriggerRelay.h"

#include "engine/scene/Describe.h"

namespace pw {

PW_COMPONENT(TriggerRelay);

void TriggerRelay::validate(Validator& v) const {
    if (onEnter.empty() && onExit.empty()) v.warning("onEnter and onExit are both empty: the volume does nothing");
}

void TriggerRelay::onTriggerEnter(const Contact& other) {
    if (accepts(other)) onEnter.invoke();
}

void TriggerRelay::onTriggerExit(const Contact& other) {
    if (accepts(other)) onExit.invoke();
}

}  // namespace pw
