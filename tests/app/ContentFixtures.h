#pragma once
// Content folders for tests of the tools: the shipped content copied to break one of its files (the copy
// keeps the real content's cross-scene references), or a content of one scene written from its objects.
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>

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

// A content of one scene "S" holding `objects` (the JSON text of the array's elements), with no assets.
inline void writeOneSceneContent(const ScratchDir& dir, const std::string& objects) {
    std::filesystem::create_directories(dir / "scenes");
    std::ofstream(dir / "build.json") << R"({"scenes": ["S"]})";
    std::ofstream(dir / "assets.json") << R"({"clips": {}, "pictures": {}, "meshes": {}})";
    std::ofstream(dir / "scenes/S.json") << R"({"objects": [)" + objects + "]}";
}

}  // namespace pw::test
