#pragma once
// The base of every component. The engine calls the hooks at the moments of the frame order
// (docs/frame-order.md); a component answers through its object, the engine's services and its routines.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Contact.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"

namespace pw {

struct TypeInfo;

// One address per component class: a component carries its class's, so that looking up a final class
// compares two pointers where dynamic_cast would walk the class hierarchy (components are looked up
// every frame).
template <class T>
struct ComponentClass {
    static inline const char tag = 0;
};

class Component : public Entity {
public:
    ~Component() override;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    const TypeInfo& typeInfo() const { return *type_; }
    const void* classTag() const { return classTag_; }
    const std::string& typeName() const;
    // "Canvas/Menu:MainScript", for log lines that must say who failed.
    std::string describeSelf() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    // Enabled, on an object shown in the hierarchy, and its onEnable has run.
    bool isActiveAndEnabled() const { return live_; }

    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void onUpdate() {}
    virtual void onLateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(const Contact&) {}
    virtual void onTriggerExit(const Contact&) {}
    virtual void onCollisionEnter(const Contact&) {}
    virtual void onCollisionExit(const Contact&) {}

    // Starts a routine: it runs now up to its first wait. Deactivating the object ends it.
    void start(Routine routine, const char* name = "routine");
    // Calls the published operation `op` after `seconds` of game time; survives deactivation, ends with
    // the component.
    void invoke(const std::string& op, double seconds);
    void invokeRepeating(const std::string& op, double firstSeconds, double intervalSeconds);
    void cancelInvoke();
    void cancelInvoke(const std::string& op);
    bool isInvoking(const std::string& op) const;

    template <class T>
    T* getComponent() const {
        return object_->getComponent<T>();
    }

private:
    friend class World;
    friend class SceneLoader;
    friend class Scheduler;
    GameObject* object_ = nullptr;
    const TypeInfo* type_ = nullptr;
    const void* classTag_ = nullptr;  // &ComponentClass<its class>::tag, from its registration
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool live_ = false;         // onEnable ran and onDisable has not
    bool destroying_ = false;
    int updateSlot_ = -1;       // place in the world's update list, -1 when not listed
    int lateSlot_ = -1;
    int startSlot_ = -1;
    std::vector<std::uint64_t> routines_;
};

template <class T>
T* componentAs(Component* c) {
    if constexpr (std::is_final_v<T>) {
        if (c->classTag() == &ComponentClass<T>::tag) return static_cast<T*>(c);
        if (c->classTag()) return nullptr;
    }
    return dynamic_cast<T*>(c);
}

}  // namespace pw
