/*
 * Reads the comment lines that open a session script, then interprets what they ask for.
 * readScriptHeader only gathers the content text and the argument words; readHeaderOptions gives
 * the words meaning, and resolveHeaderContent turns the text into a directory. Both readers return
 * false with a message in error, and may have filled part of their output by then.
 */
#include "app/ScriptHeader.h"

#include <charconv>

#include "app/SessionRunner.h"

namespace pw {

namespace {
std::string trimmed(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    size_t e = s.find_last_not_of(" \t\r");
    return b == std::string::npos ? "" : s.substr(b, e - b + 1);
}
}  // namespace

bool readScriptHeader(std::istream& script, ScriptHeader& header, std::string& error) {
    for (std::string line; std::getline(script, line);) {
        std::string t = trimmed(line);
        if (t.empty()) continue;
        // The first line that is neither blank nor a comment ends the header, and it has already
        // been taken from the stream.
        if (t[0] != '#') break;
        t = trimmed(t.substr(1));
        if (t.rfind("content:", 0) == 0) {
            header.content = trimmed(t.substr(8));
        } else if (t.rfind("args:", 0) == 0) {
            // The words of a script line, so a quoted scene name keeps its spaces; `#` would start a comment.
            bool ok = true;
            header.args = splitScriptLine(t.substr(5), ok);
            if (!ok) {
                error = "the script's # args: line has an unclosed quote";
                return false;
            }
        }
    }
    return true;
}

bool parseSeed(const std::string& text, std::uint32_t& seed) {
    // No sign, space or trailing text passes, and 4294967296 is out of range. With "12x" the
    // result is false although seed already holds 12.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

bool readHeaderOptions(const ScriptHeader& header, HeaderOptions& options, std::string& error) {
    const std::vector<std::string>& w = header.args;
    for (size_t i = 0; i < w.size(); ++i) {
        if (w[i] == "--trace-physics") {
            options.tracePhysics = true;
            continue;
        }
        if (w[i] != "--seed" && w[i] != "--start") {
            error = "# args: takes --seed, --start and --trace-physics, not " + w[i];
            return false;
        }
        const char* what = w[i] == "--seed" ? "a number" : "a scene name";
        if (i + 1 >= w.size() || w[i + 1].empty()) {
            error = "# args: " + w[i] + " needs " + what;
            return false;
        }
        // Steps onto the value, so the option's own name is now at i - 1.
        const std::string& v = w[++i];
        if (w[i - 1] == "--start") {
            options.start = v;
        } else if (std::uint32_t seed = 0; parseSeed(v, seed)) {
            options.seed = seed;
        } else {
            error = "# args: --seed needs a number from 0 to 4294967295, not " + v;
            return false;
        }
    }
    return true;
}

std::filesystem::path resolveHeaderContent(const std::filesystem::path& script, const std::string& content) {
    namespace fs = std::filesystem;
    fs::path rel(content);
    std::error_code ec;
    if (rel.is_absolute()) return fs::is_directory(rel, ec) ? rel : fs::path();
    fs::path dir = fs::absolute(script, ec).parent_path();
    // For /a/b/run.txt and "game" this tries /a/b/game, /a/game, then /game; the nearest wins.
    while (!dir.empty()) {
        if (fs::is_directory(dir / rel, ec)) return dir / rel;
        // The root is its own parent, so without this the loop would not end.
        if (dir == dir.root_path()) break;
        dir = dir.parent_path();
    }
    return {};
}

}  // namespace pw
