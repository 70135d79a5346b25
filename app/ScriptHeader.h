#pragma once
// The header of a session script: its leading comment lines may name the content it plays on and the
// options it needs, so that the script runs the same from the command line as under ctest.
//
//   # content: tests/content/docs_example     the content folder, relative to the repository's root
//   # args: --trace-physics --start Road       session options, as on the command line
//
// Options given on the command line win over the header's.
#include <cstdint>
#include <filesystem>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace pw {

struct ScriptHeader {
    std::optional<std::string> content;  // as written
    std::vector<std::string> args;       // split into words as a shell would (quotes, no expansion)
};

// The session options a header's `# args:` may give, as every platform applies them.
struct HeaderOptions {
    std::optional<std::uint32_t> seed;  // --seed N
    std::optional<std::string> start;   // --start SCENE
    bool tracePhysics = false;          // --trace-physics
};

// The header's `# args:` words as options. False (with a message that starts "# args: ") for any other
// word, a missing value or a seed that is not a number from 0 to 4294967295.
bool readHeaderOptions(const ScriptHeader& header, HeaderOptions& options, std::string& error);

// The whole text must be a number that fits: "-1" and "4294967297" are refused, not wrapped.
bool parseSeed(const std::string& text, std::uint32_t& seed);

// Reads the comment lines before the script's first command. False (with a message) for a malformed
// `# args:` line.
bool readScriptHeader(std::istream& script, ScriptHeader& header, std::string& error);

// The content folder a header names, found from the script's own folder upward (the repository's root is
// one of those): empty when no folder above the script holds it.
std::filesystem::path resolveHeaderContent(const std::filesystem::path& script, const std::string& content);

}  // namespace pw
