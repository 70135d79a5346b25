#pragma once
// Runs a shell command and keeps what it printed and how it ended: for the tests that start the real
// executable (or a script) as a player or CI would.
#include <sys/wait.h>

#include <cstdio>
#include <string>

namespace pw::test {

struct ProcessRun {
    int exitCode = -1;  // -1 when the command could not start or did not exit by itself
    std::string output;
};

inline ProcessRun runCommand(const std::string& cmd) {
    ProcessRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) r.output.append(buf, n);
    const int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace pw::test
