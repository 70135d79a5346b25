#pragma once
// The header of a session script: its leading comment lines may name the content it plays on and the
// options it needs, so that the script runs the same from the command line as under ctest.
//
//   # content: tests/content/docs_example     the content folder, relative to the repository's root
//   # args: --trace-physics --start Road       session options, as on the command line
//
// Options given on the command line win over the header's.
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

// Reads the comment lines before the script's first command. False (with a message) for a malformed
// `# args:` line.
bool readScriptHeader(std::istream& script, ScriptHeader& header, std::string& error);

// The content folder a header names, found from the script's own folder upward (the repository's root is
// one of those): empty when no folder above the script holds it.
std::filesystem::path resolveHeaderContent(const std::filesystem::path& script, const std::string& content);

}  // namespace pw
