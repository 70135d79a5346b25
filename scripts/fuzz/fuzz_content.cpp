// build.json and assets.json as the content folder's reader takes them. An input is the build file's
// text, then a line "----", then the assets file's text (without the line, all of it is build.json).
// Both are written to a folder of this process and read with Content::open, as at start-up.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/Content.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("parkway-fuzz-content-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto cut = text.find("\n----\n");
    std::ofstream(dir / "build.json", std::ios::binary | std::ios::trunc) << text.substr(0, cut);
    {
        std::ofstream assets(dir / "assets.json", std::ios::binary | std::ios::trunc);
        if (cut != std::string::npos) assets << text.substr(cut + 6);
    }
    pw::Content content;
    std::vector<pw::LoadProblem> problems;
    content.open(dir, problems);
    for (const auto& name : content.scenes()) (void)content.sceneIndex(name);
    return 0;
}
