#include "app/RandomPlayer.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "app/ExploreButtonChoice.h"
#include "app/ExploreChoices.h"
#include "app/ExploreGoals.h"
#include "app/ExploreMemory.h"
#include "app/Launch.h"
#include "app/SessionRunner.h"
#include "engine/Engine.h"

namespace pw {

namespace {
class Player {
public:
    Player(const ExploreSettings& settings, std::uint32_t seed, const std::vector<ExploreStep>* replay,
           const std::vector<std::uint64_t>* expected)
        : settings_(settings), choices_(seed), replay_(replay), expected_(expected) {
        kind_.seed = seed;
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
        // Players differ (PlayerKind): seven in ten head for play.
        kind_.afterPlay = choices_.unit() < 0.7;
        runner_ = std::make_unique<SessionRunner>(*engine_, null_);
        runner_->setRestart([this]() -> Engine& { return restart(); });
        ScreenButtons screen = screenButtons(*engine_);
        offered_ = keysOnScreen(screen, goalsOf(*engine_));
        for (size_t i = 0; played() < settings_.seconds; ++i) {
            if (replay_ && i >= replay_->size()) break;
            ExploreStep step = replay_ ? (*replay_)[i] : choose(screen);
            run_.steps.emplace_back();
            jumps_.stepBegun();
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
                offered_ = keysOnScreen(screen, goalsOf(*engine_));
                memory_.noteWhatTheTapOpened(offered_);
                memory_.noteScreen(offered_, screen.locked, switchedOn(engine_->store()));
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
        if (l.kind == "event" && l.text == "Level Failed") {
            failedHere_ = true;
            jumps_.levelFailed();
        }
        if (l.kind == "scene") {
            run_.scenes.insert(l.text);
            jumps_.sceneLoaded();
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
        const bool mover = moverShown(*engine_) && engine_->time().timeScale() > 0;
        const double tapShare = !mover ? 0.8 : jumps_.freshGoalShown(*engine_) ? 0.12 : 0.35;
        // A player after play does not pause a level it has just begun: it plays it until it ends, or for a
        // minute at least.
        ScreenButtons offered = screen;
        if (kind_.afterPlay && played() - visitStart_ < 60)
            std::erase_if(offered.reachable, [](const ShownButton& b) { return callsOneOf(b, kPauses); });
        if (!offered.reachable.empty() && r < tapShare) {
            memory_.closeTap();
            const size_t k = chooseButton(offered, memory_, kind_, failedHere_, choices_);
            const ShownButton& b = offered.reachable[k];
            // A player taps on at once where it knows the button; a new one it looks at first.
            const double look = memory_.tapped(b.key) ? 0.6 : 1.5;
            memory_.tapChosen(b.key, offered_);
            return {"tap " + stepNumber(b.x) + " " + stepNumber(b.y), "wait " + stepNumber(choices_.range(0.1, look))};
        }
        // A loading screen or a timed sequence, with nothing to tap and nothing to drive: a player waits for
        // it, now and then leaving the app or moving the clock. An axis held through a loading would drive
        // the next level's vehicle into its first wall before it is seen.
        if (screen.reachable.empty() && !mover && r < 0.9) return {"wait " + stepNumber(choices_.range(0.3, 3))};
        // The other steps share the rest in these proportions.
        if (!screen.reachable.empty()) r = 0.5 + (r - tapShare) / (1 - tapShare) * 0.5;
        // A level just begun: a player who knows the way heads for its goals before the clock or a wall
        // ends it, so most steps are jumps while a goal of this visit is still ahead.
        if (r < 0.8 && jumps_.freshGoalShown(*engine_))
            if (std::optional<ExploreStep> s = jumps_.jump(*engine_, choices_)) return *s;
        if (r < 0.66) {
            static const double vertical[] = {1, 1, -1, 0.5};
            static const double horizontal[] = {-1, -0.5, 0, 0, 0.5, 1};
            const double v = choices_.pick(vertical), h = choices_.pick(horizontal);
            ExploreStep s{"axis Vertical " + stepNumber(v)};
            if (h != 0) s.push_back("axis Horizontal " + stepNumber(h));
            s.push_back("wait " + stepNumber(choices_.range(0.5, 8)));
            if (h != 0) s.push_back("axis Horizontal 0");
            s.push_back("axis Vertical 0");
            return s;
        }
        if (r < 0.71) {
            static const char* const keys[] = {"Space", "Climb", "Descend", "Mouse0"};
            const std::string k = choices_.pick(keys);
            return {"key " + k + " down", "wait " + stepNumber(choices_.range(0.2, 4)), "key " + k + " up"};
        }
        if (r < 0.74) {
            return {"axis \"Mouse X\" " + stepNumber(choices_.range(-1, 1)),
                    "axis \"Mouse Y\" " + stepNumber(choices_.range(-1, 1)),
                    "wait " + stepNumber(choices_.range(0.1, 1)), "axis \"Mouse X\" 0", "axis \"Mouse Y\" 0"};
        }
        if (r < 0.88)
            if (std::optional<ExploreStep> s = jumps_.jump(*engine_, choices_)) return *s;
        if (r < 0.9) return {"wait " + stepNumber(choices_.range(0.5, 10))};
        if (r < 0.92)
            return {"app background", "wait " + stepNumber(choices_.range(0.5, 5)), "app foreground", "wait 0.2"};
        if (r < 0.995) {
            const double h = std::round(choices_.range(-48, 48) * 2) / 2;
            return {std::string("clock ") + (h >= 0 ? "+" : "") + stepNumber(h), "wait 0.1"};
        }
        return {"restart", "wait 0.5"};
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
    PlayerKind kind_;
    GoalJumps jumps_;
    ExploreMemory memory_{run_.buttons, jumps_};
    std::set<std::string> offered_;  // what the screen offered after the last step (keysOnScreen)
    bool failedHere_ = false;  // the level of this visit failed
    double visitStart_ = 0;    // seconds of play when the scene of this visit loaded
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
