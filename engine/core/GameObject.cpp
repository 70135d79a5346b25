/*
 * Activation and reparenting are handed to the world, which is also told when a root is renamed.
 * The rest walks the object's own tree to answer child, path and component lookups. Each object
 * owns its children and components, so destroying one takes its whole subtree with it.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"

namespace pw {

GameObject* findAmong(const std::vector<std::unique_ptr<GameObject>>& candidates, std::string_view segment);

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
    // Components go before children so that none of them sees a half-destroyed subtree.
    components_.clear();
    children_.clear();
}

void GameObject::setActive(bool active) { world_.setActive(*this, active); }

GameObject& GameObject::child(int index) const {
    return *at(children_, index, ("children of " + name_).c_str());
}

void GameObject::setParent(GameObject* parent, bool keepWorldPosition) {
    world_.setParent(*this, parent, keepWorldPosition);
}

// Takes one segment at a time, starting from this object. Empty and "." segments are skipped, so
// "A//B" equals "A/B" and an empty path returns this object; ".." above a root gives null.
GameObject* GameObject::find(std::string_view path) const {
    const GameObject* cur = this;
    while (!path.empty() && cur) {
        auto slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (seg.empty() || seg == ".") continue;
        if (seg == "..") {
            cur = cur->parent_;
            continue;
        }
        cur = findAmong(cur->children_, seg);
    }
    return const_cast<GameObject*>(cur);
}

void GameObject::setName(std::string n) {
    name_ = std::move(n);
    if (!parent_) world_.renamed(*this);
}

std::string GameObject::path() const {
    return parent_ ? parent_->path() + "/" + name_ : name_;
}

Component* GameObject::componentOfType(std::string_view typeName) const {
    for (auto& c : components_)
        if (c->typeName() == typeName) return c.get();
    return nullptr;
}

}  // namespace pw
