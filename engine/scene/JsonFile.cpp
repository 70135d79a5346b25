#include "engine/scene/JsonFile.h"

#include <cstring>
#include <fstream>
#include <system_error>

namespace pw {

int jsonDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest && (deepest = depth) > limit) return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

std::string plainJsonError(std::string_view what) {
    // "[json.exception.type_error.302] text": the bracket names the library, not the problem.
    if (what.starts_with("[json.exception.")) {
        if (auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    return std::string(what);
}

namespace {
// "parse error at line 2, column 1: syntax error while parsing value - unexpected end of input; ..." as
// " at line 2, column 1: unexpected end of input; ...".
std::string parseErrorText(std::string_view what) {
    std::string text = plainJsonError(what);
    for (const char* noise : {"parse error", "syntax error while parsing value - "})
        if (auto at = text.find(noise); at != std::string::npos) text.erase(at, std::strlen(noise));
    if (text.starts_with(" at ")) return text;
    return ": " + text;
}
}  // namespace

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
        problems.push_back({true, what + ": not valid JSON" + parseErrorText(e.what())});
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
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(size))) {
        problems.push_back({true, name + ": cannot be read"});
        return std::nullopt;
    }
    return parseJsonText(text, name, problems);
}

}  // namespace pw
