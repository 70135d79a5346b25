#pragma once
// The loader's view while it fills one field: where it is (for messages that name scene, object,
// component and field), how to resolve object paths and asset names, and where problems go.
#include <functional>
#include <string>

namespace pw {

class GameObject;
struct AudioClip;
struct Picture;
struct MeshAsset;

struct LoadProblem {
    bool error = false;
    std::string text;
};

class LoadContext {
public:
    std::string scene, object, component, field;
    GameObject* self = nullptr;  // object that holds the component: "./" paths start here

    std::function<GameObject*(const std::string& path, GameObject* self)> resolvePath;
    std::function<const AudioClip*(const std::string&)> findClip;
    std::function<const Picture*(const std::string&)> findPicture;
    std::function<const MeshAsset*(const std::string&)> findMesh;
    std::function<void(const LoadProblem&)> report;

    std::string where() const {
        std::string w = scene + ": " + object;
        if (!component.empty()) w += " " + component;
        if (!field.empty()) w += "." + field;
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
