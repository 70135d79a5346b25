#pragma once
// Content folders for tests of the tools: the shipped content copied to break one of its files (the copy
// keeps the real content's cross-scene references), or a content of one scene written from its objects.
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/Validate.h"
#include "tests/engine/ScratchDir.h"

namespace pw::test {

inline std::filesystem::path copyShippedContent(const ScratchDir& dir) {
    const auto content = dir / "content";
    std::filesystem::copy(std::filesystem::path(PW_SOURCE_DIR) / "content", content,
                          std::filesystem::copy_options::recursive);
    return content;
}

// Reads a JSON file, lets `edit` change it and writes it back.
inline void editJsonFile(const std::filesystem::path& file, const std::function<void(nlohmann::json&)>& edit) {
    nlohmann::json data;
    {
        std::ifstream in(file);
        data = nlohmann::json::parse(in);
    }
    edit(data);
    std::ofstream(file) << data.dump(1);
}

// What `parkway validate` says of a copy of the shipped content with one of its files edited.
struct ValidatedCopy {
    int errors = 0, warnings = 0;
    std::string report;              // the whole output
    std::vector<std::string> lines;  // and its lines
};
inline ValidatedCopy validateEditedCopy(const ScratchDir& dir, const std::string& file,
                                        const std::function<void(nlohmann::json&)>& edit) {
    const auto content = copyShippedContent(dir);
    editJsonFile(content / file, edit);
    ValidatedCopy v;
    std::ostringstream out;
    v.errors = validateContent(content, out, &v.warnings);
    v.report = out.str();
    std::istringstream in(v.report);
    for (std::string line; std::getline(in, line);) v.lines.push_back(line);
    return v;
}

// The object at a path of names from a scene file's roots ("Canvas/ModeSelection/Mode2").
inline nlohmann::json& sceneObject(nlohmann::json& scene, const std::string& path) {
    nlohmann::json* list = &scene["objects"];
    nlohmann::json* found = nullptr;
    std::istringstream parts(path);
    for (std::string name; std::getline(parts, name, '/');) {
        found = nullptr;
        if (list)
            for (auto& o : *list)
                if (o.value("name", "") == name) found = &o;
        if (!found) throw std::runtime_error("test: no object " + path);
        // A leaf keeps the keys it has: a "children" written as null is a loader error.
        list = found->contains("children") ? &(*found)["children"] : nullptr;
    }
    return *found;
}
// The first component of a type on an object of a scene file.
inline nlohmann::json& sceneComponent(nlohmann::json& object, const std::string& type) {
    for (auto& c : object["components"])
        if (c.value("type", "") == type) return c;
    throw std::runtime_error("test: no component " + type);
}

// A content of one scene "S" holding `objects` (the JSON text of the array's elements), with no assets.
inline void writeOneSceneContent(const ScratchDir& dir, const std::string& objects) {
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "build.json") << R"({"scenes": ["S"]})";
    std::ofstream(dir / "assets.json") << R"({"clips": {}, "pictures": {}, "meshes": {}})";
    std::ofstream(dir / "scenes/S.json") << R"({"objects": [)" + objects + "]}";
}

}  // namespace pw::test
