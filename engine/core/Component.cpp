/*
 * Forwards a component's requests to its object's world and keeps the registry of component types
 * by name. Scheduling takes seconds and passes ticks on, so these calls need a component already
 * attached to an object.
 */
#include "engine/core/Component.h"

#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace pw {

Component::~Component() = default;

const std::string& Component::typeName() const { return type_->name; }

std::string Component::describeSelf() const { return object_->path() + ":" + type_->name; }

void Component::setEnabled(bool on) { object_->world().setEnabled(*this, on); }

void Component::start(Routine routine, const char* name) {
    object_->world().routines().startRoutine(*this, std::move(routine), name);
}

// The final 0 is the repeat interval; invokeRepeating passes at least 1.
void Component::invoke(const std::string& op, double secs) {
    object_->world().routines().invoke(*this, op, secondsToTicks(secs), 0);
}

void Component::invokeRepeating(const std::string& op, double first, double interval) {
    // A repeat interval of zero would run forever within one frame; treat it as once a frame at most.
    Ticks every = std::max<Ticks>(1, secondsToTicks(interval));
    object_->world().routines().invoke(*this, op, secondsToTicks(first), every);
}

// A null name cancels every pending operation of this component.
void Component::cancelInvoke() { object_->world().routines().cancelInvoke(*this, nullptr); }
void Component::cancelInvoke(const std::string& op) { object_->world().routines().cancelInvoke(*this, &op); }
bool Component::isInvoking(const std::string& op) const { return object_->world().routines().isInvoking(*this, op); }

// Built on first call, so registrations during static initialization find it ready.
Registry& Registry::get() {
    static Registry r;
    return r;
}

// Takes ownership; a second type with the same name replaces and destroys the first, invalidating
// pointers to it.
void Registry::add(std::unique_ptr<TypeInfo> t) {
    std::string name = t->name;
    types_[name] = std::move(t);
}

const TypeInfo* Registry::find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

}  // namespace pw
