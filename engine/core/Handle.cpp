/*
 * Each entity takes a slot in one shared table when constructed and gives it up when destroyed;
 * vacated slots are reused newest first.
 */
#include "engine/core/Handle.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace pw {

Entity::Entity() : handle_(EntityTable::get().add(this)) {}
Entity::~Entity() { EntityTable::get().remove(handle_); }

EntityTable& EntityTable::get() {
    static EntityTable table;
    return table;
}

Handle EntityTable::add(Entity* e) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.push_back({});
    }
    slots_[index].entity = e;
    return {index, slots_[index].generation};
}

void EntityTable::remove(Handle h) {
    // A stale or default handle is ignored, so a slot cannot enter free_ twice.
    if (h.index >= slots_.size() || slots_[h.index].generation != h.generation) return;
    Slot& s = slots_[h.index];
    s.entity = nullptr;
    // Removing the entity at {0, 1} moves slot 0 to generation 2, so old handles stop matching. A
    // wrap to 0 is skipped because 0 marks an empty handle.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(h.index);
}

std::string readableTypeName(const std::type_info& t) {
    int status = 0;
    // The demangled buffer comes from malloc, hence std::free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(t.name(), nullptr, nullptr, &status), std::free);
    std::string s = status == 0 && name ? name.get() : t.name();
    if (s.rfind("pw::", 0) == 0) s = s.substr(4);
    return s;
}

}  // namespace pw
