// The desktop's way out of the game: xdg-open. The browser build has its own (app/web/Page.cpp).
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "engine/app/LinkOpener.h"
#include "engine/log/OutsideText.h"

extern char** environ;

namespace pw {

bool LinkOpener::openOutside(const std::string& url) {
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
