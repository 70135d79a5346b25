#pragma once
// The one declaration of a component type: `static void describe(Describe<T>& d)` names its designer fields
// and published operations, and PW_COMPONENT(T) registers it by type name. The loader, the validator,
// listener bindings, delayed calls and the debug dump all read what this produces.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/scene/FieldCodec.h"

namespace pw {

class Validator {
public:
    virtual ~Validator() = default;
    virtual void warning(const std::string& text) = 0;
    virtual void error(const std::string& text) = 0;
    // A field that the component reads only where something else in its scene makes it read it (no
    // `needed` of its own), found empty where it is read: an error said as a needed field left empty,
    // with why it is read here.
    virtual void neededHere(const std::string& field, const std::string& why) {
        error(field + ": needed but empty (" + why + ")");
    }
};

template <class T>
class Describe {
public:
    explicit Describe(TypeInfo& info) : info_(info) {}

    template <class M, class Owner>
        requires std::is_base_of_v<Owner, T>
    Describe& field(const std::string& name, M Owner::*member) {
        FieldInfo f = makeField<Owner>(name, member);
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // Modifiers of the field declared last. `needed`: a handler or operation reads it, so `parkway
    // validate` warns when it is empty (a reference, asset or listener list unset, an array without
    // entries or with an unset one). `runtime`: the game writes it while playing, empty in scene data by
    // design. A field with neither is never warned of.
    Describe& needed() {
        info_.fields.back().need = FieldNeed::Needed;
        return *this;
    }
    Describe& runtime() {
        info_.fields.back().need = FieldNeed::Runtime;
        return *this;
    }

    template <class Owner>
        requires std::is_base_of_v<Owner, T>
    Describe& op(const std::string& name, void (Owner::*fn)()) {
        info_.ops.push_back({name, OpArgKind::None, [fn](Component& c, const OpArg&) { (static_cast<T&>(c).*fn)(); }});
        return *this;
    }
    template <class Owner>
        requires std::is_base_of_v<Owner, T>
    Describe& op(const std::string& name, void (Owner::*fn)(int)) {
        info_.ops.push_back(
            {name, OpArgKind::Int, [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.number); }});
        return *this;
    }
    template <class Owner>
        requires std::is_base_of_v<Owner, T>
    Describe& op(const std::string& name, void (Owner::*fn)(bool)) {
        info_.ops.push_back(
            {name, OpArgKind::Int, [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.number != 0); }});
        return *this;
    }
    template <class Owner>
        requires std::is_base_of_v<Owner, T>
    Describe& op(const std::string& name, void (Owner::*fn)(Ref<GameObject>)) {
        info_.ops.push_back(
            {name, OpArgKind::Object, [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.object); }});
        return *this;
    }
    template <class Owner>
        requires std::is_base_of_v<Owner, T>
    Describe& op(const std::string& name, void (Owner::*fn)(const AudioClip*)) {
        info_.ops.push_back(
            {name, OpArgKind::Clip, [fn](Component& c, const OpArg& a) { (static_cast<T&>(c).*fn)(a.clip); }});
        return *this;
    }

    // What the component needs of its scene data (array lengths, tags), checked by `parkway validate`.
    Describe& validate(void (T::*fn)(Validator&) const) {
        info_.validate = [fn](const Component& c, Validator& v) { (static_cast<const T&>(c).*fn)(v); };
        return *this;
    }

private:
    TypeInfo& info_;
};

// The registered type of T, for components added at run time.
template <class T>
struct ComponentTypeSlot {
    static inline const TypeInfo* info = nullptr;
};

template <class T>
bool registerComponent(const char* name) {
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->create = [] { return std::unique_ptr<Component>(new T()); };
    info->classTag = &ComponentClass<T>::tag;
    // A type that does not override a per-frame hook finds Component's by name lookup: keep it off the list.
    info->updates = !std::is_same_v<decltype(&T::onUpdate), void (Component::*)()>;
    info->lateUpdates = !std::is_same_v<decltype(&T::onLateUpdate), void (Component::*)()>;
    Describe<T> d(*info);
    T::describe(d);
    // Every component can be switched on and off from a listener or a session, as designers expect.
    if (!info->op("SetEnabled"))
        info->ops.push_back({"SetEnabled", OpArgKind::Int, [](Component& c, const OpArg& a) { c.setEnabled(a.number != 0); }});
    ComponentTypeSlot<T>::info = info.get();
    Registry::get().add(std::move(info));
    return true;
}

template <class T>
T& GameObject::addComponent() {
    const TypeInfo* type = ComponentTypeSlot<T>::info;
    if (!type) throw EngineError("component type " + readableTypeName(typeid(T)) + " is not registered");
    std::unique_ptr<Component> c = type->create();
    T& added = static_cast<T&>(*c);
    world_.attach(*this, std::move(c), *type);
    return added;
}

}  // namespace pw

// Registers a component type under its class name. Use once, in the type's .cpp file.
#define PW_COMPONENT(T) \
    static const bool pw_registered_##T [[maybe_unused]] = ::pw::registerComponent<T>(#T)
