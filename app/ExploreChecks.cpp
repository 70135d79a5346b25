/*
 * Decides whether the game kept its invariants while a seed plays. One part lays out the current
 * screen and sorts its buttons into those a tap reaches, those that are locked, and the first one
 * something wrongly covers. The other part carries state from step to step: the coin balance as
 * the trace explains it, the last moment the player could go on, and the store as it was before a
 * restart. start sets the balance, see takes trace lines, afterStep follows each step with a fresh
 * screen, and beforeRestart must run before afterReopen can compare anything.
 */
#include "app/ExploreChecks.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/Layout.h"
#include "game/core/StoreKeys.h"

namespace pw {

namespace {
// Seconds of play that may pass with no button to tap and nothing loading before a screen counts
// as a dead end.
constexpr double kDeadEndSeconds = 30;

std::string point(float x, float y) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g %g", static_cast<double>(x), static_cast<double>(y));
    return buf;
}

// Escapes quotes and backslashes so that a message fits in one quoted argument of an expect line:
// say "hi" becomes "say \"hi\"".
std::string quoted(const std::string& text) {
    std::string q = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') q += '\\';
        q += c;
    }
    q += '"';
    return q;
}

std::string valueText(const StoreValue& v) {
    if (auto* i = std::get_if<std::int32_t>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "f:%g", static_cast<double>(*f));
        return buf;
    }
    return "s:" + std::get<std::string>(v);
}

// Touching edges count as inside, so a cover of exactly the button's size contains it.
bool contains(const Rect& outer, const Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// Whether what caught a tap meant for `button` belongs to a screen shown over it: the catcher or one of
// its parents (short of those the button shares) is a shown modal panel (a second dialog over the first),
// or, with `coverCounts`, catches taps itself over the whole of the button (a loading screen whose bar lies
// at the button's centre). Else it is a picture, or another button, in the button's way.
bool screenOver(const UiLayout& layout, const GameObject& catcher, const GameObject& button, const Rect& rect,
                bool coverCounts) {
    for (const GameObject* o = &catcher; o; o = o->parent()) {
        // Reaching an object that also holds the button ends the climb: it and everything above it
        // are shared, so they cannot be a screen laid over the button. A catcher that is the
        // button's own child ends here too.
        for (const GameObject* b = &button; b; b = b->parent())
            if (b == o) return false;
        if (auto* m = o->getComponent<Modal>(); m && m->enabled()) return true;
        if (!coverCounts) continue;
        auto* image = o->getComponent<Image>();
        auto* raw = o->getComponent<RawImage>();
        const bool catches = (image && image->enabled()) || (raw && raw->enabled()) || o->getComponent<Button>();
        const Rect* cover = layout.rectOf(*o);
        if (catches && cover && contains(*cover, rect)) return true;
    }
    return false;
}

// "+50 pickup: 100 -> 150": the balance before and after.
bool parseCoinLine(const std::string& text, long long& before, long long& after) {
    // Searched from the end, so a payer's name may itself contain ": ". In "+50 pickup: 100 ->
    // 150" the colon is at 10 and the arrow at 15, which leaves the 3 characters "100" from 12 and
    // "150" from 19.
    size_t colon = text.rfind(": ");
    size_t arrow = text.rfind(" -> ");
    if (colon == std::string::npos || arrow == std::string::npos || arrow < colon) return false;
    auto num = [](std::string_view s, long long& out) {
        auto r = std::from_chars(s.data(), s.data() + s.size(), out);
        return r.ec == std::errc() && r.ptr == s.data() + s.size();
    };
    std::string_view t(text);
    return num(t.substr(colon + 2, arrow - colon - 2), before) && num(t.substr(arrow + 4), after);
}
}  // namespace

// Log lines that see lets pass, each with the reason it is expected. A text includes its "warning:
// " or "error: " prefix and must match the whole line, so an entry should be as narrow as
// possible: whatever it matches is ignored for every seed.
const std::vector<ExpectedMessage>& expectedMessages() {
    static const std::vector<ExpectedMessage> list = {
        {"warning: web request failed: *: no network in this session",
         "engine/web/WebRequests: a headless run reaches no network, so the main menu's promotion tiles fail to "
         "download their pictures and texts and keep their placeholders"},
        {"error: playe",
         "game/core/GameController hornPlay: the horn writes this error-level line each time it sounds, as the "
         "game's rules have it"},
    };
    return list;
}

// `pattern` matches the whole of `text`; a `*` in it stands for any run of characters.
bool matchesPattern(std::string_view pattern, std::string_view text) {
    // Compares the part before the first star, then tries the rest at each later position, the end
    // of the text included, so a star may stand for nothing. For "a*c" and "abbc" the rest "c" is
    // tried on "bbc", "bc" and "c", and the last matches. Further stars are handled by the
    // recursion.
    const size_t star = pattern.find('*');
    if (star == std::string_view::npos) return pattern == text;
    if (text.substr(0, star) != pattern.substr(0, star)) return false;
    const std::string_view rest = pattern.substr(star + 1);
    for (size_t at = star; at <= text.size(); ++at)
        if (matchesPattern(rest, text.substr(at))) return true;
    return false;
}

// Tests each active button by asking the layout what a tap at its centre would hit, as a player's
// tap would.
ScreenButtons screenButtons(Engine& engine) {
    ScreenButtons out;
    UiLayout layout;
    layout.compute(engine.world(), kCanvasWidth, kCanvasHeight);
    for (const UiBox& box : layout.boxes()) {
        auto* b = box.object->getComponent<Button>();
        if (!b || !b->isActiveAndEnabled()) continue;
        const Rect& r = box.screen;
        const float x = r.x + r.w / 2, y = r.y + r.h / 2;
        const std::string path = engine.world().addressOf(*box.object);
        const bool inside = x >= 0 && x < kCanvasWidth && y >= 0 && y < kCanvasHeight;
        UiHit hit = inside ? layout.hitAt(x, y) : UiHit{};
        if (!b->clickable()) {
            // A locked button is noted only when it is the one on top; one hidden behind another
            // screen is not something the player sees.
            if (hit.button == b) out.locked.push_back(engine.sceneName() + ":" + path);
            continue;
        }
        if (hit.button == b) {
            out.reachable.push_back({b, x, y, engine.sceneName() + ":" + path});
            continue;
        }
        // Only the first unreachable button is kept, but the loop runs on to collect the remaining
        // reachable and locked ones.
        if (out.unreachable) continue;
        const std::string at = "a tap at " + point(x, y) + ", the centre of " + path + ", ";
        if (!inside) {
            // No hit was asked for outside the canvas, so this case has to come before those that
            // read the hit.
            out.unreachable = Violation{"tap", path, at + "lies outside the 1280 x 720 canvas", ""};
        } else if (hit.button && !screenOver(layout, *hit.catcher, *box.object, r, false)) {
            const std::string other = engine.world().addressOf(hit.button->gameObject());
            out.unreachable = Violation{"tap", path, at + "reaches " + other + ", which lies over it", ""};
        } else if (!hit.button && hit.catcher && !screenOver(layout, *hit.catcher, *box.object, r, true)) {
            out.unreachable = Violation{"tap", path,
                                        at + "reaches no button: " + engine.world().addressOf(*hit.catcher) +
                                            " lies over a part of it",
                                        ""};
        }
    }
    return out;
}

// The balance must be read before the first coin line arrives, since see checks each line against
// it.
void ExploreChecks::start(Engine& engine) {
    balance_ = engine.store().getInt(keys::kCoin, 0);
    startedAt_ = true;  // a launch is a way out: the splash and its loading come first
}

void ExploreChecks::see(const TraceLine& l) {
    if (l.kind == "log" && (l.text.rfind("warning: ", 0) == 0 || l.text.rfind("error: ", 0) == 0)) {
        for (const ExpectedMessage& m : expectedMessages())
            if (matchesPattern(m.text, l.text)) return;
        // The full line serves as the subject, so while shortening only the very same message
        // counts as the same violation.
        fault({"log", l.text, l.text, "expect no log " + quoted(l.text)});
    } else if (l.kind == "coin") {
        long long before = 0, after = 0;
        if (!parseCoinLine(l.text, before, after)) {
            fault({"coins", "payer", "a coin line the explorer cannot read: " + l.text, ""});
            return;
        }
        // Each coin line must start from the balance the previous one left. With 100 tracked, a
        // line reading 120 -> 170 means 20 coins came from somewhere that wrote no line.
        if (before != balance_)
            fault({"coins", "outside",
                   "the coin balance went from " + std::to_string(balance_) + " to " + std::to_string(before) +
                       " outside the named payers (seen at \"" + l.text + "\")",
                   ""});
        if (after < 0) fault({"coins", "below 0", "the coin balance fell below 0: " + l.text, ""});
        // Taken over even after a fault, so one unexplained change is reported once and not again
        // at each later line.
        balance_ = after;
    }
}

std::optional<Violation> ExploreChecks::afterStep(Engine& engine, const ScreenButtons& screen, double played) {
    // Every check keeps its state up to date before the first broken one is returned: a seed plays on.
    std::optional<Violation> found = std::exchange(pending_, std::nullopt);
    // Keeps the first violation only; one left pending from before this step comes ahead of those
    // found below.
    auto note = [&](Violation v) {
        if (!found) found = std::move(v);
    };
    // Catches a change that no coin line has followed, which see alone would notice only at the
    // next payment.
    const long long coins = engine.store().getInt(keys::kCoin, 0);
    if (coins != balance_) {
        note({"coins", "outside",
              "the coin balance went from " + std::to_string(balance_) + " to " + std::to_string(coins) +
                  " outside the named payers",
              "expect pref " + std::string(keys::kCoin) + " " + std::to_string(balance_)});
        balance_ = coins;
    }
    if (screen.unreachable) note(*screen.unreachable);
    // A reachable button or a pending load shows that the player can still go on, and restarts the
    // dead end clock.
    if (startedAt_ || !screen.reachable.empty() || engine.loadPending()) lastAlive_ = played;
    startedAt_ = false;
    if (played - lastAlive_ > kDeadEndSeconds) {
        lastAlive_ = played;  // reported once, not at every step that follows
        note({"dead end", engine.sceneName(),
              "no button of " + engine.sceneName() + " could be tapped for " +
                  std::to_string(static_cast<int>(kDeadEndSeconds)) + " s and nothing was loading",
              ""});
    }
    return found;
}

// Remembers what the last frame left in the store; call it just before the engine is closed, or
// later writes would look like losses.
void ExploreChecks::beforeRestart(Engine& engine) { committed_ = engine.store().values(); }

void ExploreChecks::afterReopen(Engine& engine) {
    const auto found = engine.store().values();
    if (found == committed_) return;
    // Looks for lost or changed keys first and reports only the first one. Values of different
    // types differ as well, such as the integer 1 and the float 1.
    for (const auto& [key, value] : committed_) {
        auto it = found.find(key);
        if (it == found.end() || it->second != value)
            return fault({"store", key,
                          "after a restart the store holds " + key + " = " +
                              (it == found.end() ? std::string("(nothing)") : valueText(it->second)) +
                              ", but the last frame left " + valueText(value),
                          "expect pref " + key + " " + valueText(value)});
    }
    // Reached only when each remembered key came back unchanged, so the difference must be a key
    // that was not there before.
    for (const auto& [key, value] : found)
        if (!committed_.count(key))
            return fault({"store", key, "after a restart the store holds " + key + " = " + valueText(value) +
                                            ", which the last frame did not leave", ""});
}

}  // namespace pw
