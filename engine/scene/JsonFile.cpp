/*
 * Loads a JSON file in steps that each can end it with a message: what the path is, its size, the
 * reading, the nesting depth and then the parse. Problems are added to the caller's list and an
 * empty optional is returned, so library parse errors do not reach the caller as exceptions. A key
 * given twice is also put on the list, but the parsed value is still returned, so a caller has to
 * look at both. Text that is already in memory can enter at parseJsonText.
 */
#include "engine/scene/JsonFile.h"

#include <cstring>
#include <fstream>
#include <set>
#include <system_error>

#include "engine/log/OutsideText.h"

namespace pw {

// Counts open brackets without parsing, so it can run before anything is built. "[{}, [1]]" gives
// 2. It stops at the first bracket past the limit: with a limit of 2, "[[[[" returns 3. Text that
// is not JSON gets some count too, and its errors are left to the parser.
int jsonDepth(std::string_view text, int limit) {
    int depth = 0, deepest = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            // Skips the character after a backslash, so that \" does not end the string and expose
            // its brackets to the count.
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // `deepest` is updated only when the depth passes it, and only then is the limit
            // compared.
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
        // Without a closing "] " the text is kept whole.
        if (auto end = what.find("] "); end != std::string_view::npos) what.remove_prefix(end + 2);
    }
    return std::string(what);
}

namespace {
// "parse error at line 2, column 1: syntax error while parsing value - unexpected end of input; ..." as
// " at line 2, column 1: unexpected end of input; ...".
std::string parseErrorText(std::string_view what) {
    std::string text = plainJsonError(what);
    // Removes the first match of each phrase. Taking out "parse error" is what leaves the text
    // starting with " at line".
    for (const char* noise : {"parse error", "syntax error while parsing value - "})
        if (auto at = text.find(noise); at != std::string::npos) text.erase(at, std::strlen(noise));
    // The result is put straight after "not valid JSON". A message without a position, such as a
    // number overflow, gets a colon instead.
    if (text.starts_with(" at ")) return text;
    return ": " + text;
}

// The library's own reader, told of every key: a key given twice in one object keeps only its later value,
// silently, so each such key is reported with where it stands ("objects[3].components[0]").
class DuplicateKeys {
public:
    using json = nlohmann::json;
    static constexpr std::size_t kListed = 20;  // the rest are counted
    std::vector<std::string> found;
    std::size_t more = 0;

    // The parser writes into `result` by reference, so that must outlive this object.
    explicit DuplicateKeys(json& result) : dom_(result) {}
    // value() returns true, so joining it with && only serves to count the entry before passing it
    // on.
    bool null() { return value() && dom_.null(); }
    bool boolean(bool v) { return value() && dom_.boolean(v); }
    bool number_integer(json::number_integer_t v) { return value() && dom_.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return value() && dom_.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return value() && dom_.number_float(v, s); }
    bool string(json::string_t& v) { return value() && dom_.string(v); }
    bool binary(json::binary_t& v) { return value() && dom_.binary(v); }
    bool start_object(std::size_t n) {
        // Must come before the push: it counts this object as an entry of the array around it,
        // which is still on top.
        value();
        levels_.push_back({});
        return dom_.start_object(n);
    }
    bool key(json::string_t& k) {
        Level& top = levels_.back();
        // insert() reports false for a key already seen in this object. The same key in another
        // object is fine, since each level has its own set.
        if (!top.keys.insert(k).second) {
            if (found.size() < kListed) found.push_back(place() + "key \"" + cutOutside(k) + "\" is given twice in one object; the later value is used");
            else ++more;
        }
        top.key = k;
        return dom_.key(k);
    }
    bool end_object() {
        levels_.pop_back();
        return dom_.end_object();
    }
    bool start_array(std::size_t n) {
        value();
        // The new level starts at index 0; the array itself was counted in its parent just above.
        levels_.emplace_back().array = true;
        return dom_.start_array(n);
    }
    bool end_array() {
        levels_.pop_back();
        return dom_.end_array();
    }
    // The library's parser throws here, which parseJsonText catches.
    bool parse_error(std::size_t at, const std::string& token, const nlohmann::detail::exception& e) {
        return dom_.parse_error(at, token, e);
    }

private:
    // One open array or object. Arrays use `next`, and objects use `key` and `keys`.
    struct Level {
        bool array = false;
        std::size_t next = 0;  // an array's next index
        std::string key;       // an object's latest key
        std::set<std::string> keys;
    };
    // Counts an array's entries, so that a place names the entry.
    bool value() {
        if (!levels_.empty() && levels_.back().array) ++levels_.back().next;
        return true;
    }
    // "objects[3].components[0]: " for the object on top; empty at the file's top level.
    std::string place() const {
        std::string out;
        // Leaves out the last level, the object that holds the repeated key; the message names
        // that key itself.
        for (std::size_t i = 0; i + 1 < levels_.size(); ++i) {
            const Level& l = levels_[i];
            // `next` was raised when the entry began, so inside the fourth entry it is 4 and the
            // index printed is 3.
            if (l.array) out += "[" + std::to_string(l.next - 1) + "]";
            else out += (out.empty() ? "" : ".") + cutOutside(l.key);
        }
        return out.empty() ? out : out + ": ";
    }
    // Comes from the library's detail namespace, which is not its public interface, so an upgrade
    // of the library may change it.
    nlohmann::detail::json_sax_dom_parser<json> dom_;
    std::vector<Level> levels_;
};
}  // namespace

std::optional<nlohmann::json> parseJsonText(std::string_view text, const std::string& what,
                                            std::vector<LoadProblem>& problems) {
    if (jsonDepth(text) > kMaxJsonDepth) {
        problems.push_back({true, what + ": nests arrays and objects deeper than " + std::to_string(kMaxJsonDepth) +
                                      " levels"});
        return std::nullopt;
    }
    try {
        nlohmann::json result;
        DuplicateKeys sax(result);
        // The result can be ignored because errors arrive as exceptions. Text after the end of the
        // value is an error too.
        nlohmann::json::sax_parse(text, &sax);
        // Reached only after a full parse; if the text is broken, the repeated keys found so far
        // are dropped and only the parse error is reported.
        for (const std::string& d : sax.found) problems.push_back({true, what + ": " + d});
        // With 23 repeated keys, 20 are listed and this line adds "3 more".
        if (sax.more)
            problems.push_back({true, what + ": " + std::to_string(sax.more) + " more keys given twice in one object"});
        return result;
    } catch (const nlohmann::json::exception& e) {
        problems.push_back({true, what + ": not valid JSON" + parseErrorText(e.what())});
        return std::nullopt;
    }
}

// `required` matters only for a file that does not exist: an optional one gives an empty optional
// and no message. Other failures are reported either way.
std::optional<nlohmann::json> readJsonFile(const std::filesystem::path& file, std::vector<LoadProblem>& problems,
                                           bool required) {
    const std::string name = file.string();
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) {
        if (required) problems.push_back({true, name + ": cannot be read: no such file"});
        return std::nullopt;
    }
    // Turns away directories, devices and pipes before opening. A link to a regular file passes,
    // since status() follows links.
    if (!std::filesystem::is_regular_file(status)) {
        problems.push_back({true, name + ": cannot be read: not a regular file"});
        return std::nullopt;
    }
    const auto size = std::filesystem::file_size(file, ec);
    // On failure file_size() returns the largest possible value, so `ec` must decide which message
    // is shown.
    if (ec || size > kMaxJsonFileBytes) {
        problems.push_back({true, name + (ec ? ": cannot be read: " + ec.message()
                                             : ": is larger than " + std::to_string(kMaxJsonFileBytes >> 20) + " MiB")});
        return std::nullopt;
    }
    // Binary mode keeps the count of bytes read equal to file_size(); translated line ends would
    // make the read below come up short.
    std::ifstream in(file, std::ios::binary);
    std::string text(static_cast<std::size_t>(size), '\0');
    // A short read counts as failure, as when the file shrank after its size was taken. An empty
    // file passes and is then reported as invalid JSON.
    if (!in || !in.read(text.data(), static_cast<std::streamsize>(size))) {
        problems.push_back({true, name + ": cannot be read"});
        return std::nullopt;
    }
    return parseJsonText(text, name, problems);
}

}  // namespace pw
