#include "app/RandomPlayer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <variant>

#include "app/ExploreFrontier.h"
#include "app/Launch.h"
#include "app/PlayerInput.h"
#include "app/SceneAsLaidOut.h"
#include "app/SessionRunner.h"
#include "game/core/StoreKeys.h"
#include "engine/Engine.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/vehicle/VehicleController.h"

namespace pw {

namespace {
// A plan looks this many taps ahead, and the player follows it this often.
constexpr int kFarthestPlan = 8;
constexpr double kFollowsPlan = 0.85;
// What the level controllers' end panels call to move on to the next level, and to play the level again.
constexpr std::array<std::string_view, 2> kWaysOn = {"NextBtn", "Next"};
constexpr std::array<std::string_view, 2> kTriesAgain = {"restart", "Restart"};
// What the pause buttons of the levels call.
constexpr std::array<std::string_view, 2> kPauses = {"gamePause", "Pause"};
// The mark of a promising button in the map of taps (see chooseButton).
const std::string kPromise = "promise ";

// The explorer's own choices: a generator whose sequence the standard fixes, read without the library's
// distributions (whose results differ between libraries), so that a seed plays the same everywhere.
class Choices {
public:
    explicit Choices(std::uint32_t seed) : g_(0x9e3779b97f4a7c15ull ^ seed) {}
    double unit() { return static_cast<double>(g_() >> 11) * 0x1.0p-53; }
    double range(double a, double b) { return a + (b - a) * unit(); }
    size_t below(size_t n) { return n ? static_cast<size_t>(g_() % n) : 0; }
    template <class T, size_t N>
    const T& pick(const T (&items)[N]) {
        return items[below(N)];
    }

private:
    std::mt19937_64 g_;
};

// Two decimals at most, no trailing zeros: "1.5", "0.25", "3".
std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s == "-0" ? "0" : s;
}

constexpr std::uint64_t kHashStart = 1469598103934665603ull;
void hashInto(std::uint64_t& h, std::string_view s) {
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ull;
    }
    h ^= 0xff;  // a separator, so that "ab" + "c" differs from "a" + "bc"
    h *= 1099511628211ull;
}

class Player {
public:
    Player(const ExploreSettings& settings, std::uint32_t seed, const std::vector<ExploreStep>* replay,
           const std::vector<std::uint64_t>* expected)
        : settings_(settings), choices_(seed), seed_(seed), replay_(replay), expected_(expected) {
        launch_.engine.content = settings.content;
        launch_.engine.dataDir = settings.dataDir;
        launch_.engine.seed = seed;
        launch_.engine.headless = true;
        launch_.engine.traceSink = [this](const TraceLine& l) { see(l); };
    }

    SeedRun play() {
        std::error_code ec;
        std::filesystem::remove_all(settings_.dataDir, ec);  // a fresh install
        std::string error;
        engine_ = launchHeadless(launch_, sessionClockStart(), error);
        if (!engine_) {
            run_.violation = Violation{"restart", "launch", "the game cannot start: " + error, ""};
            return std::move(run_);
        }
        started();
        // Players differ: three in ten try every button they meet, the others head for play, the next level
        // and what a finish unlocked, so that ten minutes reach the deep screens too.
        afterPlay_ = choices_.unit() < 0.7;
        runner_ = std::make_unique<SessionRunner>(*engine_, null_);
        runner_->setRestart([this]() -> Engine& { return restart(); });
        ScreenButtons screen = screenButtons(*engine_);
        for (size_t i = 0; played() < settings_.seconds; ++i) {
            if (replay_ && i >= replay_->size()) break;
            ExploreStep step = replay_ ? (*replay_)[i] : choose(screen);
            run_.steps.emplace_back();
            ++jumpAge_;
            std::optional<Violation> v;
            try {
                for (const std::string& line : step) {
                    run_.steps.back().push_back(line);
                    runLine(line);
                    // A quit: the player opens the app again at once, as a session goes on after a quit
                    // only with a restart next.
                    if (!replay_ && engine_->app().quitRequested()) {
                        run_.steps.back().push_back("restart");
                        runLine("restart");
                    }
                }
            } catch (const std::exception& e) {
                v = Violation{"explorer", "exception", e.what(), ""};
            }
            run_.stepHashes.push_back(hash_);
            if (!v && expected_ && i < expected_->size() && (*expected_)[i] != hash_)
                v = Violation{"same seed", "trace",
                              "a second play of the seed wrote another trace from step " + std::to_string(i + 1) +
                                  " on",
                              ""};
            if (!v) {
                screen = screenButtons(*engine_);
                noteWhatTheTapOpened(screen);
                noteScreen(screen);
                v = checks_.afterStep(*engine_, screen, played());
            }
            // The first broken invariant is the seed's report; a seed's own play goes on to its end, so that
            // what it reaches counts, while a replay has shown what it had to.
            if (v && !run_.violation) {
                run_.violation = std::move(v);
                run_.brokenAt = played();
                run_.brokenStep = run_.steps.size();
                if (replay_) break;
            }
        }
        run_.played = played();
        runner_.reset();
        engine_.reset();
        return std::move(run_);
    }

private:
    double played() const { return before_ + engine_->time().unscaledTime(); }

    void started() {
        engine_->trace().keepLines(false);  // ten minutes of lines: the sink reads them as they come
        checks_.start(*engine_);
    }

    void see(const TraceLine& l) {
        hashInto(hash_, std::to_string(segment_) + " " + std::to_string(std::llround(l.time * 1000)));
        hashInto(hash_, l.kind);
        hashInto(hash_, l.text);
        // A level failed just after a jump: the kind of volume jumped into is one to keep out of.
        if (l.kind == "event" && l.text == "Level Failed") {
            failedHere_ = true;
            if (jumpAge_ <= 1 && !lastJumpKind_.empty()) hazards_.insert(lastJumpKind_);
        }
        if (l.kind == "scene") {
            run_.scenes.insert(l.text);
            jumpedTo_.clear();  // each visit of a level is a new try at its end
            failedHere_ = false;
            visitStart_ = engine_ ? played() : before_;  // a launch's first scene loads before it is ours
        }
        checks_.see(l);
    }

    Engine& restart() {
        checks_.beforeRestart(*engine_);
        before_ += engine_->time().unscaledTime();
        ++segment_;
        std::string error;
        engine_ = relaunchHeadless(std::move(engine_), launch_, error, [this](Engine& e) {
            checks_.afterReopen(e);
            return true;
        });
        if (!engine_) throw std::runtime_error("the game cannot start again: " + error);
        started();
        return *engine_;
    }

    void runLine(const std::string& line) {
        float x = 0, y = 0;
        char rest = 0;
        if (std::sscanf(line.c_str(), "tap %f %f%c", &x, &y, &rest) == 2) {
            const std::string scene = engine_->sceneName();
            const std::string path = runner_->tap(x, y);
            if (!path.empty()) run_.buttons.insert(scene + ":" + path);
            return;
        }
        if (!runner_->runCommand(line)) throw std::runtime_error("the explorer wrote a bad session line: " + line);
    }

    ExploreStep choose(const ScreenButtons& screen) {
        double r = choices_.unit();
        // On a menu only a tap leads on; in play, driving, keys and jumps do too, and while a goal of this
        // visit is still ahead a player heads for it rather than for the pause button. While game time is
        // held (a pause or an end panel) nothing moves: the screen is a menu.
        const bool mover = moverShown() && engine_->time().timeScale() > 0;
        const double tapShare = !mover ? 0.8 : freshGoalShown() ? 0.12 : 0.35;
        // A player after play does not pause a level it has just begun: it plays it until it ends, or for a
        // minute at least.
        ScreenButtons offered = screen;
        if (afterPlay_ && played() - visitStart_ < 60)
            std::erase_if(offered.reachable, [](const ShownButton& b) { return callsOneOf(b, kPauses); });
        if (!offered.reachable.empty() && r < tapShare) {
            closeTap();
            const size_t k = chooseButton(offered);
            const ShownButton& b = offered.reachable[k];
            pendingTap_ = b.key;
            beforeTap_ = onScreen(screen);
            return {"tap " + num(b.x) + " " + num(b.y), "wait " + num(choices_.range(0.1, 1.5))};
        }
        // A loading screen or a timed sequence, with nothing to tap and nothing to drive: a player waits for
        // it, now and then leaving the app or moving the clock. An axis held through a loading would drive
        // the next level's vehicle into its first wall before it is seen.
        if (screen.reachable.empty() && !mover && r < 0.9) return {"wait " + num(choices_.range(0.3, 3))};
        // The other steps share the rest in these proportions.
        if (!screen.reachable.empty()) r = 0.5 + (r - tapShare) / (1 - tapShare) * 0.5;
        // A level just begun: a player who knows the way heads for its goals before the clock or a wall
        // ends it, so most steps are jumps while a goal of this visit is still ahead.
        if (r < 0.8 && freshGoalShown())
            if (std::optional<ExploreStep> s = jump()) return *s;
        if (r < 0.66) {
            static const double vertical[] = {1, 1, -1, 0.5};
            static const double horizontal[] = {-1, -0.5, 0, 0, 0.5, 1};
            const double v = choices_.pick(vertical), h = choices_.pick(horizontal);
            ExploreStep s{"axis Vertical " + num(v)};
            if (h != 0) s.push_back("axis Horizontal " + num(h));
            s.push_back("wait " + num(choices_.range(0.5, 8)));
            if (h != 0) s.push_back("axis Horizontal 0");
            s.push_back("axis Vertical 0");
            return s;
        }
        if (r < 0.71) {
            static const char* const keys[] = {"Space", "Climb", "Descend", "Mouse0"};
            const std::string k = choices_.pick(keys);
            return {"key " + k + " down", "wait " + num(choices_.range(0.2, 4)), "key " + k + " up"};
        }
        if (r < 0.74) {
            return {"axis \"Mouse X\" " + num(choices_.range(-1, 1)), "axis \"Mouse Y\" " + num(choices_.range(-1, 1)),
                    "wait " + num(choices_.range(0.1, 1)), "axis \"Mouse X\" 0", "axis \"Mouse Y\" 0"};
        }
        if (r < 0.88)
            if (std::optional<ExploreStep> s = jump()) return *s;
        if (r < 0.9) return {"wait " + num(choices_.range(0.5, 10))};
        if (r < 0.92)
            return {"app background", "wait " + num(choices_.range(0.5, 5)), "app foreground", "wait 0.2"};
        if (r < 0.995) {
            const double h = std::round(choices_.range(-48, 48) * 2) / 2;
            return {std::string("clock ") + (h >= 0 ? "+" : "") + num(h), "wait 0.1"};
        }
        return {"restart", "wait 0.5"};
    }

    // Which shown button to tap. Mostly the player follows a plan: the shortest way its taps showed to
    // something still ahead (see ahead()); a player after play heads for that first (a goal not jumped to,
    // a button whose last tap opened something new, a locked button that may have opened since) and for
    // a button not tapped yet only when it knows no such way. Without a plan, or now and then, any button:
    // those not tapped yet thirty times as likely, the nearer the way on the likelier.
    size_t chooseButton(const ScreenButtons& screen) {
        OpenedByTap graph = leadsTo_;
        for (const std::string& k : promising_) graph[k].insert(kPromise + k);
        auto distances = [&](bool buttonsCount) {
            return tapsToAhead(graph, [&](const std::string& key) { return ahead(key, buttonsCount); }, kFarthestPlan);
        };
        const std::map<std::string, int> toAny = distances(true);
        const std::map<std::string, int> toPlay = afterPlay_ ? distances(false) : std::map<std::string, int>{};
        // A button not tapped yet is itself ahead; for a player after play only one that was locked before
        // (the level a finish unlocked).
        auto tapsOn = [&](const std::map<std::string, int>& near, const ShownButton& b, bool untappedIsAhead) {
            if (!run_.buttons.count(b.key) && (untappedIsAhead || lockedSeenAt_.count(b.key))) return 0;
            auto d = near.find(b.key);
            return d != near.end() ? d->second : kFarthestPlan + 1;
        };
        auto plan = [&](const std::map<std::string, int>& near, bool untappedIsAhead) -> std::optional<size_t> {
            int best = kFarthestPlan + 1;
            for (const ShownButton& b : screen.reachable) best = std::min(best, tapsOn(near, b, untappedIsAhead));
            if (best > kFarthestPlan) return std::nullopt;
            std::vector<size_t> onTheWay;
            for (size_t i = 0; i < screen.reachable.size(); ++i)
                if (tapsOn(near, screen.reachable[i], untappedIsAhead) == best) onTheWay.push_back(i);
            // Of the buttons equally near, a player after play mostly takes its favourite, so that it plays
            // one set deep (the same mode button each time it is back on the mode panel).
            if (afterPlay_ && choices_.unit() < 0.8)
                return *std::max_element(onTheWay.begin(), onTheWay.end(), [&](size_t a, size_t b) {
                    return liking(screen.reachable[a].key) < liking(screen.reachable[b].key);
                });
            return onTheWay[choices_.below(onTheWay.size())];
        };
        // A player after play takes the way on from an end panel while it still leads somewhere new, and
        // mostly tries a failed level again.
        if (afterPlay_) {
            std::vector<size_t> on, again;
            bool endPanel = false;  // a complete panel: its way on, not its Restart, is what a player takes
            for (size_t i = 0; i < screen.reachable.size(); ++i) {
                const ShownButton& b = screen.reachable[i];
                if (callsOneOf(b, kWaysOn)) {
                    endPanel = true;
                    if (!run_.buttons.count(b.key) || promising_.count(b.key)) on.push_back(i);
                }
                if (callsOneOf(b, kTriesAgain)) again.push_back(i);
            }
            const double u = choices_.unit();
            if (!on.empty() && u < 0.9) return on[choices_.below(on.size())];
            if (failedHere_ && !endPanel && !again.empty() && u < 0.6) return again[choices_.below(again.size())];
        }
        if (choices_.unit() < kFollowsPlan) {
            if (afterPlay_)
                if (std::optional<size_t> k = plan(toPlay, false)) return *k;
            if (std::optional<size_t> k = plan(toAny, true)) return *k;
        }
        std::vector<double> weights;
        double total = 0;
        for (const ShownButton& b : screen.reachable) {
            const int d = tapsOn(toAny, b, true);
            weights.push_back(d == 0 ? 30 : d <= kFarthestPlan ? 1 + 20 * std::pow(0.2, d - 1) : 1);
            total += weights.back();
        }
        double at = choices_.range(0, total);
        size_t k = 0;
        while (k + 1 < weights.size() && at >= weights[k]) at -= weights[k++];
        return k;
    }

    // How much this player likes a button: drawn once per button from the seed, the same all along.
    std::uint64_t liking(const std::string& key) const {
        std::uint64_t h = kHashStart ^ seed_;
        hashInto(h, key);
        return h;
    }

    static bool callsOneOf(const ShownButton& b, const std::array<std::string_view, 2>& ops) {
        for (const Listener& l : b.button->onClick.listeners)
            for (std::string_view op : ops)
                if (l.op == op) return true;
        return false;
    }

    // What a screen offers: its buttons, shown locked ones among them, and the goals a jump can reach
    // ("goal SCENE:PATH").
    std::set<std::string> onScreen(const ScreenButtons& screen) {
        std::set<std::string> keys(screen.locked.begin(), screen.locked.end());
        for (const ShownButton& b : screen.reachable) keys.insert(b.key);
        for (const auto& g : goals().shown) keys.insert("goal " + g.second);
        return keys;
    }

    // Still ahead of this seed: a goal it has not jumped to, a way on, a button it has not tapped (unless
    // `buttonsCount` is false: then only one seen locked before counts). A button seen locked is ahead again only once the store has switched something on since (a level
    // unlocked, a vehicle or a part owned): one that stays locked whatever is played (a promotion tile
    // waiting for the network) no longer draws the player back to its screen.
    bool ahead(const std::string& key, bool buttonsCount = true) const {
        if (key.rfind("goal ", 0) == 0) return !everJumpedTo_.count(key.substr(5));
        if (key.rfind(kPromise, 0) == 0) return promising_.count(key.substr(kPromise.size())) > 0;
        if (run_.buttons.count(key)) return false;
        auto seen = lockedSeenAt_.find(key);
        if (seen != lockedSeenAt_.end()) return seen->second < progress_;
        return buttonsCount;
    }

    // How far the player has come: the levels unlocked and the vehicles owned (the store's "Level"+n and
    // "Player"+n of 1), which is what opens a locked button.
    int switchedOn() const {
        int n = 0;
        for (const auto& [key, value] : engine_->store().values())
            if (key.starts_with(keys::kLevelPrefix) || key.starts_with(keys::kPlayerPrefix))
                if (const std::int32_t* i = std::get_if<std::int32_t>(&value); i && *i == 1) ++n;
        return n;
    }

    // What the screen shows after a step: its locked buttons with the store's progress now, and, before the
    // first tap, all it offers as seen.
    void noteScreen(const ScreenButtons& screen) {
        progress_ = switchedOn();
        for (const std::string& k : screen.locked) lockedSeenAt_[k] = progress_;
        if (pendingTap_.empty())
            for (const std::string& k : onScreen(screen)) seenEver_.insert(k);
    }

    // What a tap brought onto the screen: all that shows up until the next tap (a level's goals come up
    // after its loading and its opening, the complete panel after the drive).
    void noteWhatTheTapOpened(const ScreenButtons& screen) {
        if (pendingTap_.empty()) return;
        std::set<std::string>& opened = leadsTo_[pendingTap_];
        for (const std::string& k : onScreen(screen))
            if (!beforeTap_.count(k)) {
                opened.insert(k);
                if (seenEver_.insert(k).second) {
                    tapBroughtNews_ = true;
                    tapBroughtGoals_ = tapBroughtGoals_ || k.rfind("goal ", 0) == 0;
                }
            }
    }

    // Before the next tap: what the last one brought decides whether its button is a way on. A button whose
    // last tap brought a place to play never seen (the next level), or whose last two taps each brought
    // something never seen, will likely do so again, until a tap of it brings nothing new. One new panel
    // proves nothing: every button's first tap shows something.
    void closeTap() {
        if (pendingTap_.empty()) return;
        if (tapBroughtGoals_ || (tapBroughtNews_ && broughtNews_.count(pendingTap_)))
            promising_.insert(pendingTap_);
        else
            promising_.erase(pendingTap_);
        if (tapBroughtNews_)
            broughtNews_.insert(pendingTap_);
        else
            broughtNews_.erase(pendingTap_);
        pendingTap_.clear();
        tapBroughtNews_ = tapBroughtGoals_ = false;
    }

    // A jump to a goal: what the player moves (the shown body tagged as the player's, the car, the ship,
    // the helicopter or the walking girl) put at a shown trigger volume (a checkpoint, a parking spot, a
    // dock, a door, the water), those not jumped to since the scene loaded ten times as likely, and the
    // far ones more likely than the near ones, as the end of a level lies far from its start. Random axes
    // seldom drive a level to its end, and the screens behind an end (the complete panels, the levels
    // they unlock) are the deepest of all; a jump reaches them as a player who knows the way would,
    // without the drive.
    bool moverShown() {
        bool found = false;
        for (auto& root : engine_->world().sceneRoots())
            if (!found)
                visitTree(*root, [&](GameObject& o) {
                    if (!found && o.activeInHierarchy() && isMover(o)) found = true;
                });
        return found;
    }

    // What the player moves: a body tagged as the player's whose drive takes the axes now. A car handed
    // over later, or a girl before her walking controls show, stands there but is not the player's yet:
    // moved by a jump, she would reach what no finger can (her hand spot before her dialogue ends).
    static bool isMover(const GameObject& o) {
        if ((o.tag() != "Player" && o.tag() != "Girl") || !o.getComponent<Rigidbody>()) return false;
        auto takesAxes = [](const auto* drive) {
            return drive && drive->enabled() && (!drive->controls || drive->controls->activeInHierarchy());
        };
        if (const auto* car = o.getComponent<VehicleController>()) return takesAxes(car);
        if (const auto* walker = o.getComponent<ThirdPersonCharacter>()) return takesAxes(walker);
        return true;
    }

    struct Goals {
        GameObject* mover = nullptr;
        std::vector<std::pair<GameObject*, std::string>> shown;  // with "SCENE:PATH"
    };
    Goals goals() {
        Goals out;
        std::vector<GameObject*> volumes;
        for (auto& root : engine_->world().sceneRoots())
            visitTree(*root, [&](GameObject& o) {
                if (!o.activeInHierarchy() || o.destroying()) return;
                if (!out.mover && isMover(o)) out.mover = &o;
                for (Collider* c : o.getComponents<Collider>())
                    if (c->isTrigger && c->enabled()) {
                        volumes.push_back(&o);
                        break;
                    }
            });
        if (!out.mover) return out;
        for (GameObject* g : volumes) {
            bool own = false;  // the mover's own volumes go where it goes
            for (GameObject* o = g; o && !own; o = o->parent()) own = o == out.mover;
            std::string key = engine_->world().addressOf(*g);
            if (!own && !key.empty()) out.shown.emplace_back(g, engine_->sceneName() + ":" + key);
        }
        return out;
    }

    // What kind of volume a goal is, by what it carries (a water zone, a parking spot, a coin): what the
    // player learns in one level holds in the next, where the same kinds lie elsewhere.
    static std::string kindOf(const GameObject& o) {
        std::set<std::string> types;
        for (auto& c : o.components()) types.insert(c->typeName());
        std::string kind;
        for (const std::string& t : types) kind += t + " ";
        return kind;
    }

    bool freshGoalShown() {
        for (const auto& g : goals().shown)
            if (!jumpedTo_.count(g.second)) return true;
        return false;
    }

    std::optional<ExploreStep> jump() {
        const Goals found = goals();
        GameObject* mover = found.mover;
        const auto& shown = found.shown;
        if (!mover) return std::nullopt;
        const std::string path = engine_->world().addressOf(*mover);
        if (path.empty() || shown.empty()) return std::nullopt;
        std::vector<double> weights;
        double total = 0;
        const Vec3 here = mover->transform().position();
        for (auto& [g, key] : shown) {
            const Vec3 d = g->transform().position() - here;
            weights.push_back((jumpedTo_.count(key) ? 1 : 10) * (hazards_.count(kindOf(*g)) ? 0.05 : 1) *
                              (1 + (d.x * d.x + d.z * d.z) / 100));
            total += weights.back();
        }
        double at = choices_.range(0, total);
        size_t k = 0;
        while (k + 1 < weights.size() && at >= weights[k]) at -= weights[k++];
        jumpedTo_.insert(shown[k].second);
        everJumpedTo_.insert(shown[k].second);
        lastJumpKind_ = kindOf(*shown[k].first);
        jumpAge_ = 0;
        const Collider& volume = *shown[k].first->getComponent<Collider>();
        const Vec3 centre = shown[k].first->transform().transformPoint(volume.center);
        const Vec3 from = mover->transform().position();
        // Level with the volume, never below where the mover is: a car or a ship on its surface drops or
        // floats into the volume, the helicopter keeps its height.
        return ExploreStep{"move " + scriptWord(path) + " " + num(centre.x) + " " + num(std::max(centre.y, from.y)) + " " +
                               num(centre.z),
                           "wait " + num(choices_.range(1, 6))};
    }

    const ExploreSettings& settings_;
    Choices choices_;
    std::uint32_t seed_;
    const std::vector<ExploreStep>* replay_;
    const std::vector<std::uint64_t>* expected_;
    LaunchOptions launch_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SessionRunner> runner_;
    std::ostream null_{nullptr};
    ExploreChecks checks_;
    SeedRun run_;
    OpenedByTap leadsTo_;                 // what each button's taps opened
    std::string pendingTap_;              // the last tap, whose screens are still being noted
    bool tapBroughtNews_ = false;         // it brought something never seen
    bool tapBroughtGoals_ = false;        // among them goals
    std::set<std::string> beforeTap_;     // what the screen offered when it was chosen
    std::set<std::string> jumpedTo_;      // "SCENE:PATH" of the goals jumped to since the scene loaded
    std::set<std::string> everJumpedTo_;  // and since the seed began
    std::set<std::string> hazards_;           // kinds of volume a jump into which failed a level
    std::string lastJumpKind_;                // the kind of volume of the last jump
    int jumpAge_ = 2;                         // steps since that jump
    bool failedHere_ = false;                 // the level of this visit failed
    double visitStart_ = 0;                   // seconds of play when the scene of this visit loaded
    std::set<std::string> seenEver_;          // every key a screen of this seed offered
    std::set<std::string> broughtNews_;       // buttons whose last tap opened something never seen before
    std::set<std::string> promising_;         // ways on (noteWhatTheTapOpened)
    bool afterPlay_ = false;                  // this player heads for play rather than for every button
    std::map<std::string, int> lockedSeenAt_;  // a button seen locked: the store's progress then
    int progress_ = 0;                         // switchedOn() after the last step
    std::uint64_t hash_ = kHashStart;
    int segment_ = 0;
    double before_ = 0;  // seconds of play of the processes that ended
};
}  // namespace

SeedRun playSeed(const ExploreSettings& settings, std::uint32_t seed, const std::vector<ExploreStep>* replay,
                 const std::vector<std::uint64_t>* expectedHashes) {
    return Player(settings, seed, replay, expectedHashes).play();
}

}  // namespace pw
