#include "app/RandomPlayer.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <ostream>
#include <random>
#include <stdexcept>
#include <system_error>

#include "app/ExploreFrontier.h"
#include "app/Launch.h"
#include "app/PlayerInput.h"
#include "app/SceneAsLaidOut.h"
#include "app/SessionRunner.h"
#include "engine/Engine.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"

namespace pw {

namespace {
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
        : settings_(settings), choices_(seed), replay_(replay), expected_(expected) {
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
        runner_ = std::make_unique<SessionRunner>(*engine_, null_);
        runner_->setRestart([this]() -> Engine& { return restart(); });
        ScreenButtons screen = screenButtons(*engine_);
        for (size_t i = 0; played() < settings_.seconds; ++i) {
            if (replay_ && i >= replay_->size()) break;
            ExploreStep step = replay_ ? (*replay_)[i] : choose(screen);
            run_.steps.emplace_back();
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
        if (l.kind == "scene") {
            run_.scenes.insert(l.text);
            jumpedTo_.clear();  // each visit of a level is a new try at its end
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
        // On a menu only a tap leads on; in play, driving, keys and jumps do too.
        const double tapShare = moverShown() ? 0.35 : 0.8;
        if (!screen.reachable.empty() && r < tapShare) {
            // The buttons not tapped yet weigh thirty times as much: ten minutes reach deep screens.
            // A button tapped before weighs more the nearer the screens it opened lead to one not tapped yet
            // (the next level a finish unlocked, the garage a purchase opened): the way back to the
            // frontier, which a player who has seen the menus takes.
            const std::map<std::string, int> near =
                tapsToAhead(leadsTo_, [this](const std::string& key) { return ahead(key); }, 4);
            std::vector<double> weights;
            double total = 0;
            for (const ShownButton& b : screen.reachable) {
                auto d = near.find(b.key);
                weights.push_back(!run_.buttons.count(b.key) ? 30
                                  : d != near.end()          ? 1 + 20 * std::pow(0.2, d->second - 1)
                                                             : 1);
                total += weights.back();
            }
            double at = choices_.range(0, total);
            size_t k = 0;
            while (k + 1 < weights.size() && at >= weights[k]) at -= weights[k++];
            const ShownButton& b = screen.reachable[k];
            pendingTap_ = b.key;
            beforeTap_ = onScreen(screen);
            return {"tap " + num(b.x) + " " + num(b.y), "wait " + num(choices_.range(0.1, 1.5))};
        }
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
        if (r < 0.97) {
            const double h = std::round(choices_.range(-48, 48) * 2) / 2;
            return {std::string("clock ") + (h >= 0 ? "+" : "") + num(h), "wait 0.1"};
        }
        return {"restart", "wait 0.5"};
    }

    // What a screen offers: its buttons, shown locked ones among them, and the goals a jump can reach
    // ("goal SCENE:PATH").
    std::set<std::string> onScreen(const ScreenButtons& screen) {
        std::set<std::string> keys(screen.locked.begin(), screen.locked.end());
        for (const ShownButton& b : screen.reachable) keys.insert(b.key);
        for (const auto& g : goals().shown) keys.insert("goal " + g.second);
        return keys;
    }

    // Still ahead of this seed: a button it has not tapped, a goal it has not jumped to.
    bool ahead(const std::string& key) const {
        return key.rfind("goal ", 0) == 0 ? !everJumpedTo_.count(key.substr(5)) : !run_.buttons.count(key);
    }

    // What a tap brought onto the screen, once the screen after it has buttons (a scene's loading shows
    // none until it is done).
    void noteWhatTheTapOpened(const ScreenButtons& screen) {
        if (pendingTap_.empty() || screen.reachable.empty()) return;
        std::set<std::string>& opened = leadsTo_[pendingTap_];
        for (const std::string& k : onScreen(screen))
            if (!beforeTap_.count(k)) opened.insert(k);
        pendingTap_.clear();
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
                    if (!found && o.activeInHierarchy() && (o.tag() == "Player" || o.tag() == "Girl") && o.getComponent<Rigidbody>()) found = true;
                });
        return found;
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
                if (!out.mover && (o.tag() == "Player" || o.tag() == "Girl") && o.getComponent<Rigidbody>()) out.mover = &o;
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
            weights.push_back((jumpedTo_.count(key) ? 1 : 10) * (1 + (d.x * d.x + d.z * d.z) / 100));
            total += weights.back();
        }
        double at = choices_.range(0, total);
        size_t k = 0;
        while (k + 1 < weights.size() && at >= weights[k]) at -= weights[k++];
        jumpedTo_.insert(shown[k].second);
        everJumpedTo_.insert(shown[k].second);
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
    const std::vector<ExploreStep>* replay_;
    const std::vector<std::uint64_t>* expected_;
    LaunchOptions launch_;
    std::unique_ptr<Engine> engine_;
    std::unique_ptr<SessionRunner> runner_;
    std::ostream null_{nullptr};
    ExploreChecks checks_;
    SeedRun run_;
    OpenedByTap leadsTo_;                 // what each button's taps opened
    std::string pendingTap_;              // the tap whose opened screen is not seen yet
    std::set<std::string> beforeTap_;     // what the screen offered when it was chosen
    std::set<std::string> jumpedTo_;      // "SCENE:PATH" of the goals jumped to since the scene loaded
    std::set<std::string> everJumpedTo_;  // and since the seed began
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
