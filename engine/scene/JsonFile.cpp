/*
 * Turns a file or a text into parsed JSON, or into an entry in the caller's problem list and an
 * empty result. readJsonFile checks that the path is a regular file of acceptable size before
 * opening it, then hands the text to parseJsonText, which measures the nesting before it runs the
 * parser.
 */
#include "engine/scene/JsonFile.h"

#include <fstream>
#include <system_error>

namespace pw {

// Counts brackets outside strings, so [[1], "[[["] has depth 2. A stray closing bracket can push
// the count below zero, but the parser rejects the text at that point anyway.
int jsonDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the escaped character, so that \" does not end the string.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // `deepest` is raised only by a new record, and the scan ends at the first bracket
            // past the limit.
            if (++depth > deepest && (deepest = depth) > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

std::optional<nlohmann::json> parseJsonText(std::string_view text, const std::string& what,
                                            std::vector<LoadProblem>& problems) {
    if (jsonDepth(text) > kMaxJsonDepth) {
        problems.push_back({true, what + ": nests arrays and objects deeper than " + std::to_string(kMaxJsonDepth) +
                                      " levels"});
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& e) {
        problems.push_back({true, what + ": not valid JSON: " + e.what()});
        return std::nullopt;
    }
}

std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::vector<LoadProblem>& problems,
                                           bool required) {
    const std::string name = file.string();
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) {
        if (required) problems.push_back({true, name + ": cannot be read: no such file"});
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        problems.push_back({true, name + ": cannot be read: not a regular file"});
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxJsonFileBytes) {
        problems.push_back({true, name + (ec ? ": cannot be read: " + ec.message()
                                             : ": is larger than " + std::to_string(kMaxJsonFileBytes >> 20) + " MiB")});
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    // A read that yields fewer than `size` bytes fails too. An empty file passes here and is
    // reported by the parser as invalid JSON.
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(size))) {
        problems.push_back({true, name + ": cannot be read"});
        return std::nullopt;
    }
    return parseJsonText(text, name, problems);
}

}  // namespace pw
