#pragma once
// What `parkway explore` holds true after every step of its random player (docs/explore.md): no warning or
// error but the game's by-design ones, no dead end, every shown button reachable by a tap at its centre, a
// coin balance changed only by its named payers, a store that a restart finds as the last frame left it.
// (The last invariant, the same trace for the same seed, is the explorer's own: it plays each seed twice.)
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/log/Trace.h"
#include "engine/store/StoreValue.h"

namespace pw {

class Button;
class Engine;

struct Violation {
    std::string kind;     // "log", "dead end", "tap", "coins", "store", "same seed", "restart"
    std::string subject;  // what it is about: a shortened replay must break the same kind on the same subject
    std::string detail;   // the report's text
    std::string expect;   // a session expect that fails while the fault is there; empty when none can say it
};

// A warning or error the game writes by design in normal play: a log line that `text` matches passes
// (docs/explore.md lists them).
struct ExpectedMessage {
    const char* text;    // the whole log line, "level: message"; a `*` stands for any run of characters
    const char* source;  // where it comes from, and why it is no fault
};
const std::vector<ExpectedMessage>& expectedMessages();
bool matchesPattern(std::string_view pattern, std::string_view text);

// A shown, interactable button and the canvas point at its centre.
struct ShownButton {
    Button* button = nullptr;
    float x = 0, y = 0;
    std::string key;  // "SCENE:PATH", how the explorer counts the buttons reached
};

// The buttons of the screen as the window's layout has them at 1280 x 720: those a tap at the centre
// reaches, and the first one that such a tap does not reach (with why), if any.
struct ScreenButtons {
    std::vector<ShownButton> reachable;
    // "SCENE:PATH" of the buttons shown where a tap would reach them but not interactable (a locked level):
    // what a later visit may open, so a random player counts them as still ahead of it.
    std::vector<std::string> locked;
    std::optional<Violation> unreachable;
};
ScreenButtons screenButtons(Engine& engine);

class ExploreChecks {
public:
    // A game started (or started again): the balance its payers go on from.
    void start(Engine& engine);
    // Every trace line of the running game, from its start on.
    void see(const TraceLine& line);
    // After each step: the first broken invariant, if any. `played` is the seconds of play so far.
    std::optional<Violation> afterStep(Engine& engine, const ScreenButtons& screen, double played);
    // A restart: what the store holds as the old process ends, and what the new one finds on opening it.
    void beforeRestart(Engine& engine);
    void afterReopen(Engine& engine);

private:
    void fault(Violation v) {
        if (!pending_) pending_ = std::move(v);
    }

    std::optional<Violation> pending_;
    long long balance_ = 0;  // the coin balance as its payers left it
    double lastAlive_ = 0;   // when a button could last be tapped or a scene was loading
    bool startedAt_ = false;  // the game (re)started since the last step
    std::map<std::string, StoreValue> committed_;
};

}  // namespace pw
