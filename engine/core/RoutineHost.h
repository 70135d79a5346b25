#pragma once
// What components and the world ask of the scheduler that runs routines and delayed calls. The scheduler
// lives above core (engine/time) and implements this; core only holds it, so objects and components stay
// below the clock that drives them.
#include <string>

#include "engine/core/Routine.h"
#include "engine/core/Ticks.h"

namespace pw {

class Component;

class RoutineHost {
public:
    virtual void startRoutine(Component& owner, Routine routine, const char* name) = 0;
    // The component is deactivated or removed: its routines end (its delayed calls do not).
    virtual void endRoutinesOf(Component& owner) = 0;
    virtual void invoke(Component& owner, const std::string& op, Ticks first, Ticks interval) = 0;
    // Every delayed call of the owner when `op` is null.
    virtual void cancelInvoke(const Component& owner, const std::string* op) = 0;
    virtual bool isInvoking(const Component& owner, const std::string& op) const = 0;

protected:
    ~RoutineHost() = default;
};

}  // namespace pw
