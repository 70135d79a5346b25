#pragma once
// The loader's view while it fills one field: where it is (for messages that name scene, object,
// component and field), how to resolve object paths and asset names, and where problems go.
#include <cstddef>
#include <functional>
#include <string>

#include "engine/log/OutsideText.h"

namespace pw {

class GameObject;
struct AudioClip;
struct Picture;
struct MeshAsset;

struct LoadProblem {
    bool error = false;
    std::string text;
    // Set only on the closing line of a capped file (engine/scene/ProblemCap.h): how many it stands for.
    std::size_t hiddenErrors = 0, hiddenWarnings = 0;
};

class LoadContext {
public:
    std::string scene, component, field;
    std::string object;  // the object's path as messages show it: cut by cutPath where it is set
    GameObject* self = nullptr;  // object that holds the component: "./" paths start here

    std::function<GameObject*(const std::string& path, GameObject* self)> resolvePath;
    std::function<const AudioClip*(const std::string&)> findClip;
    std::function<const Picture*(const std::string&)> findPicture;
    std::function<const MeshAsset*(const std::string&)> findMesh;
    std::function<void(const LoadProblem&)> report;

    // Names from the file are cut (engine/log/OutsideText.h): a problem of a megabyte-long name is short.
    std::string where() const {
        std::string w = scene + ": " + object;
        if (!component.empty()) w += " " + cutOutside(component);
        if (!field.empty()) w += "." + cutOutside(field);
        return w;
    }
    void warning(const std::string& text) {
        if (report) report({false, where() + ": " + text});
    }
    void error(const std::string& text) {
        if (report) report({true, where() + ": " + text});
    }
    GameObject* resolve(const std::string& path) { return resolvePath ? resolvePath(path, self) : nullptr; }
};

}  // namespace pw
