// build.json and assets.json as the content folder's reader takes them. An input is the build file's
// text, then a line "----", then the assets file's text (without the line, all of it is build.json).
// Each is parsed as a file is (depth limit included) and read as Content::open reads it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Content.h"
#include "engine/scene/JsonFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto cut = text.find("\n----\n");
    pw::Content content;
    std::vector<pw::LoadProblem> problems;
    if (auto build = pw::parseJsonText(text.substr(0, cut), "build.json", problems))
        content.readBuild(*build, "build.json", problems);
    if (cut != std::string_view::npos)
        if (auto assets = pw::parseJsonText(text.substr(cut + 6), "assets.json", problems))
            content.readAssets(*assets, "assets.json", problems);
    for (const auto& name : content.scenes()) (void)content.sceneIndex(name);
    return 0;
}
