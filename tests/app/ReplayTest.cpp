// Two runs of the same session with the same seed print the same trace, physics included.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace {

// Collects standard output only, and gives an empty string if the command cannot be started; the
// deleter closes the pipe on each return.
std::string run(const std::string& cmd) {
    std::string out;
    std::unique_ptr<FILE, int (*)(FILE*)> p(popen(cmd.c_str(), "r"), pclose);
    if (!p) return out;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p.get())) > 0) out.append(buf.data(), n);
    return out;
}

TEST(Replay, SameSeedSameTrace) {
    const std::string src = PW_SOURCE_DIR;
    auto dir = std::filesystem::temp_directory_path() / ("pw-replay-" + std::to_string(::getpid()));
    std::string base = std::string(PW_PARKWAY_EXE) + " --headless --seed 7 --trace-physics --fresh-data --script " + src +
                       "/tests/e2e/drive_to_parking.play --content " + src + "/tests/content/driving --data-dir ";
    // Separate data folders keep the second run from reading anything the first one saved.
    std::string first = run(base + (dir / "a").string());
    std::string second = run(base + (dir / "b").string());
    std::filesystem::remove_all(dir);
    // Two runs that both printed nothing would compare equal, so the trace must first show that
    // the car reached the parking trigger.
    ASSERT_NE(first.find("trigger enter Car | Parking"), std::string::npos) << first;
    EXPECT_EQ(first, second);
}

}  // namespace
