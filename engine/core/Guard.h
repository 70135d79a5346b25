#pragma once
// Every hook, operation, listener, delayed call and routine step runs inside a guard: an error stops that
// one handler, is logged at error level naming who failed, and the frame goes on. `who` is a text or a
// callable that makes one, so the name is only built when something failed.
#include <exception>
#include <string>
#include <type_traits>
#include <utility>

namespace pw {

void reportFault(const std::string& who, const char* what);

template <class Who, class F>
bool guarded(Who&& who, F&& f) {
    auto name = [&]() -> std::string {
        if constexpr (std::is_invocable_v<Who>) return who();
        else return std::string(who);
    };
    try {
        std::forward<F>(f)();
        return true;
    } catch (const std::exception& e) {
        reportFault(name(), e.what());
    } catch (...) {
        reportFault(name(), "unknown error");
    }
    return false;
}

}  // namespace pw
