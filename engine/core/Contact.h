#pragma once
// What a trigger or collision handler is told about the other side.
#include <string>

#include "engine/core/GameObject.h"

namespace pw {

class Rigidbody;

struct Contact {
    Ref<GameObject> other;
    Ref<Rigidbody> body;  // the other side's rigid body, when it has one

    GameObject& gameObject() const { return other.require(); }
    const std::string& tag() const { return other.require().tag(); }
    bool compareTag(const std::string& t) const { return tag() == t; }
    // Throws the engine's error when the other side has no rigid body.
    Rigidbody& rigidbody() const;
};

}  // namespace pw
