// The README's folder list is the map a newcomer reads first: every folder of app/, game/ and engine/ is on
// it under its parent, and nothing on it is missing from the tree.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace pw {
namespace {

TEST(ReadmeFolders, TheFolderListNamesEveryFolderOfTheCodeAndNoOther) {
    const std::filesystem::path root = PW_SOURCE_DIR;
    std::ifstream in(root / "README.md");
    std::string line, parent;
    bool inside = false, started = false;
    std::set<std::string> listed;
    while (std::getline(in, line)) {
        if (!started) {
            started = line == "## Folders";
            continue;
        }
        if (line.rfind("```", 0) == 0) {
            if (inside) break;
            inside = true;
            continue;
        }
        if (!inside || line.empty()) continue;
        size_t slash = line.find('/');
        if (line[0] != ' ' && slash != std::string::npos) parent = line.substr(0, slash);
        else if (line.rfind("  ", 0) == 0 && line[2] != ' ' && slash != std::string::npos && slash > 2 &&
                 line.find(' ', 2) > slash)
            listed.insert(parent + "/" + line.substr(2, slash - 2));
    }
    ASSERT_FALSE(listed.empty()) << "no folder list in README.md";
    std::set<std::string> present;
    for (const char* top : {"app", "game", "engine"})
        for (auto& entry : std::filesystem::directory_iterator(root / top))
            if (entry.is_directory()) present.insert(std::string(top) + "/" + entry.path().filename().string());
    for (const std::string& f : present) EXPECT_TRUE(listed.count(f)) << f << " is not in README.md's folder list";
    for (const std::string& f : listed) EXPECT_TRUE(present.count(f)) << f << " is in README.md's folder list but not in the tree";
}

}  // namespace
}  // namespace pw
