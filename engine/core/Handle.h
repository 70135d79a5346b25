#pragma once
// Weak handles. Every reference a component holds to an object or another component is an (index,
// generation) pair into one table; a destroyed entity bumps its slot's generation, so every handle to it
// reads as empty, exactly like a field the designer left unset. Nothing dangles.
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/Error.h"

namespace pw {

struct Handle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live entity
    bool operator==(const Handle&) const = default;
};

class Entity {
public:
    Entity();
    virtual ~Entity();
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;
    Handle handle() const { return handle_; }

private:
    Handle handle_;
};

class EntityTable {
public:
    static EntityTable& get();
    Handle add(Entity* e);
    void remove(Handle h);
    Entity* find(Handle h) const {
        if (h.generation == 0 || h.index >= slots_.size()) return nullptr;
        const Slot& s = slots_[h.index];
        return s.generation == h.generation ? s.entity : nullptr;
    }

private:
    struct Slot {
        Entity* entity = nullptr;
        std::uint32_t generation = 1;
    };
    std::vector<Slot> slots_;
    std::vector<std::uint32_t> free_;
};

std::string readableTypeName(const std::type_info& t);

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : handle_(p ? static_cast<const Entity*>(p)->handle() : Handle{}) {}
    Ref(T& p) : Ref(&p) {}
    template <class U>
        requires std::is_base_of_v<T, U>
    Ref(const Ref<U>& o) : Ref(o.get()) {}

    // The entity, or null when empty or destroyed.
    T* get() const noexcept {
        Entity* e = EntityTable::get().find(handle_);
        return e ? static_cast<T*>(e) : nullptr;
    }
    T& operator*() const { return require(); }
    T* operator->() const { return &require(); }
    T& require() const {
        T* p = get();
        if (!p) throw EngineError("empty reference to " + readableTypeName(typeid(T)));
        return *p;
    }
    explicit operator bool() const noexcept { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    Handle handle() const { return handle_; }
    void reset() { handle_ = {}; }

    // A reference to the same entity as a more derived type, empty when it is not one.
    template <class U>
    Ref<U> as() const {
        return Ref<U>(dynamic_cast<U*>(get()));
    }

private:
    Handle handle_;
};

}  // namespace pw
