#pragma once
// Reading a designer's JSON file without trusting it: only a regular file is opened (a directory or a FIFO
// in its place is reported, never read or waited on), its size is capped, and nesting deeper than a limit
// is refused before the parser sees it (deep nesting would overflow the stack of whatever walks the
// result recursively: copies, comparisons, the loader).
#include <cstddef>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/LoadContext.h"

namespace pw {

constexpr int kMaxJsonDepth = 256;                     // far beyond any scene; far below the stack's limit
constexpr std::uintmax_t kMaxJsonFileBytes = 64u << 20;  // 64 MiB

// The deepest nesting of arrays and objects in `text`, stopping as soon as it passes `limit`.
int jsonDepth(std::string_view text, int limit = kMaxJsonDepth);

// The JSON library's message without its "[json.exception.NAME.N] " label.
std::string plainJsonError(std::string_view what);

// Parses JSON text; on failure adds a problem "<what>: ..." and returns nothing.
std::optional<nlohmann::json> parseJsonText(std::string_view text, const std::string& what,
                                            std::vector<LoadProblem>& problems);

// Reads and parses a file. A missing file is a problem only when `required`; anything else that stops
// it (not a regular file, too large, unreadable, too deep, not JSON) always is.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::vector<LoadProblem>& problems,
                                           bool required = true);

}  // namespace pw
