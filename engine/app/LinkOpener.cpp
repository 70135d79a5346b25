#include "engine/app/LinkOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>
#include <thread>

#include "engine/log/Escape.h"
#include "engine/log/OutsideText.h"

extern char** environ;

namespace pw {

namespace {

constexpr std::array<std::string_view, 3> kSchemes = {"http://", "https://", "market://"};

bool startsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        if (c != prefix[i]) return false;
    }
    return true;
}

bool allowed(const std::string& url) {
    if (url.empty() || url.front() == '-') return false;
    // The same characters the trace escapes: line breaks, terminal controls (U+009B among them), U+2028
    // and the bidirectional overrides (U+202E) that make a link read as another.
    if (needsEscape(url)) return false;
    for (auto scheme : kSchemes)
        if (startsWithIgnoringCase(url, scheme)) return url.size() > scheme.size();
    return false;
}

}  // namespace

bool LinkOpener::open(const std::string& url) {
    if (!allowed(url)) {
        log_.warning("refused to open link: " + cutOutside(url));
        return false;
    }
    if (headless_) {
        trace_.write("link", url);
        return true;
    }
    std::string program = "xdg-open";
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ);
    if (rc != 0) {
        log_.error("cannot open link " + cutOutside(url) + ": cannot start xdg-open: " + std::strerror(rc));
        return false;
    }
    // xdg-open may stay as long as the browser it starts; a detached waiter reaps it whenever it ends,
    // without holding up the frame and without taking anyone else's children.
    try {
        std::thread([pid] {
            int status = 0;
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: reap it if it is already done, or leave it to init when the game exits.
        int status = 0;
        waitpid(pid, &status, WNOHANG);
    }
    return true;
}

}  // namespace pw
