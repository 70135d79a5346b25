#include "app/ValueSweep.h"

#include <cmath>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/SceneAsLaidOut.h"
#include "engine/Engine.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeInfo.h"
#include "engine/core/World.h"
#include "engine/log/Escape.h"
#include "engine/web/WebRequests.h"

namespace pw {

namespace {

using json = nlohmann::json;
using Pointer = json::json_pointer;

// One number of a scene file: where it is, how to write it when its key is absent, and where to read it
// back once the scene is built.
struct Slot {
    Pointer key;            // the field (or "position") holding the number
    Pointer inKey;          // the number within the key's value ("" when the value is the number)
    json whole;             // the key's value as the scene has it, or as the type's default when absent
    std::string label;      // "Canvas/Menu position[1]", "Car Rigidbody.mass", "GameController GameController.levels[2].coinReward"
    std::vector<std::size_t> objectAt;  // child indices from a root, to find the object built
    std::vector<std::string> names;     // the names along that way, to be sure it is the one
    bool laidOutByFile = true;          // false under a prefab instance: its objects are not the file's alone
    enum class Kind { Position, Rotation, Scale, Field } kind = Kind::Field;
    std::string type, field;
    std::size_t typeOrdinal = 0;  // which of the object's components of `type`
};

// The kinds of field whose numbers are designer values (not op arguments in listener lists, not enum codes).
bool sweptKind(const std::string& kind) { return kind != "listeners" && kind != "enum" && kind.rfind("array<enum", 0) != 0; }

void numbersIn(const json& v, const Pointer& at, std::vector<Pointer>& out) {
    if (v.is_number()) out.push_back(at);
    else if (v.is_array())
        for (std::size_t i = 0; i < v.size(); ++i) numbersIn(v[i], at / i, out);
    else if (v.is_object())
        for (auto& [k, e] : v.items()) numbersIn(e, at / k, out);
}

// "/levels/2/coinReward" as ".levels[2].coinReward" (the names of a field's parts hold no "/" or "~").
std::string pointerText(const Pointer& p) {
    const std::string text = p.to_string();
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('/', at + 1), text.size());
        const std::string part = text.substr(at + 1, end - at - 1);
        const bool index = !part.empty() && part.find_first_not_of("0123456789") == std::string::npos;
        out += index ? "[" + part + "]" : "." + part;
        at = end;
    }
    return out;
}

void slotsOf(const json& obj, const Pointer& at, const std::string& parentPath, std::vector<std::size_t> objectAt,
             std::vector<std::string> names, bool underPrefab, std::vector<Slot>& out) {
    if (!obj.is_object()) return;
    names.push_back(obj.contains("name") && obj["name"].is_string() ? obj["name"].get<std::string>() : "GameObject");
    const std::string path = (parentPath.empty() ? "" : parentPath + "/") + names.back();
    underPrefab = underPrefab || obj.contains("prefab");
    const struct {
        const char* key;
        Slot::Kind kind;
        json defaults;
    } transforms[] = {{"position", Slot::Kind::Position, json::array({0, 0, 0})},
                      {"rotation", Slot::Kind::Rotation, json::array({0, 0, 0})},
                      {"scale", Slot::Kind::Scale, json::array({1, 1, 1})}};
    for (const auto& t : transforms) {
        const json whole = obj.contains(t.key) ? obj[t.key] : t.defaults;
        if (!whole.is_array() || whole.size() != 3) continue;
        for (std::size_t i = 0; i < 3; ++i) {
            Slot s;
            s.key = at / t.key;
            s.inKey = Pointer() / i;
            s.whole = whole;
            s.label = path + " " + t.key + "[" + std::to_string(i) + "]";
            s.objectAt = objectAt;
            s.names = names;
            s.laidOutByFile = !underPrefab;
            s.kind = t.kind;
            out.push_back(std::move(s));
        }
    }
    if (obj.contains("components") && obj["components"].is_array()) {
        std::map<std::string, std::size_t> ordinals;
        const json& comps = obj["components"];
        for (std::size_t k = 0; k < comps.size(); ++k) {
            const json& c = comps[k];
            const std::string type = c.is_object() ? c.value("type", std::string()) : std::string();
            const TypeInfo* info = Registry::get().find(type);
            if (!info) continue;
            const std::size_t ordinal = ordinals[type]++;
            std::unique_ptr<Component> defaults = info->create();
            for (const FieldInfo& f : info->fields) {
                if (!sweptKind(f.kind)) continue;
                const json whole = c.contains(f.name) ? c[f.name] : f.dump(defaults.get());
                std::vector<Pointer> numbers;
                numbersIn(whole, Pointer(), numbers);
                for (const Pointer& n : numbers) {
                    Slot s;
                    s.key = at / "components" / k / f.name;
                    s.inKey = n;
                    s.whole = whole;
                    s.label = path + " " + type + "." + f.name + pointerText(n);
                    s.objectAt = objectAt;
                    s.names = names;
                    s.laidOutByFile = !underPrefab;
                    s.type = type;
                    s.field = f.name;
                    s.typeOrdinal = ordinal;
                    out.push_back(std::move(s));
                }
            }
        }
    }
    if (obj.contains("children") && obj["children"].is_array())
        for (std::size_t j = 0; j < obj["children"].size(); ++j) {
            std::vector<std::size_t> below = objectAt;
            below.push_back(j);
            slotsOf(obj["children"][j], at / "children" / j, path, below, names, underPrefab, out);
        }
}

std::vector<Slot> slotsOfScene(const json& scene) {
    std::vector<Slot> out;
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) return out;
    for (std::size_t i = 0; i < scene["objects"].size(); ++i)
        slotsOf(scene["objects"][i], Pointer() / "objects" / i, "", {i}, {}, false, out);
    return out;
}

GameObject* objectOf(Engine& e, const Slot& s) {
    const auto& roots = e.world().sceneRoots();
    if (s.objectAt.empty() || s.objectAt[0] >= roots.size()) return nullptr;
    GameObject* o = roots[s.objectAt[0]].get();
    for (std::size_t i = 1; o && i < s.objectAt.size(); ++i)
        o = s.objectAt[i] < o->children().size() ? o->children()[s.objectAt[i]].get() : nullptr;
    // The same names all the way up, or it is not the object the file lays out there.
    GameObject* up = o;
    for (std::size_t i = s.names.size(); up && i-- > 0; up = up->parent())
        if (up->name() != s.names[i]) return nullptr;
    return up ? nullptr : o;
}

// The number as the built scene holds it, as a JSON number; null when it cannot be told (a prefab's objects,
// a component the load left out).
json readBack(Engine& e, const Slot& s) {
    if (!s.laidOutByFile) return nullptr;
    GameObject* o = objectOf(e, s);
    if (!o) return nullptr;
    // A transform's number is one of three: "/0", "/1" or "/2".
    const std::size_t i = s.kind == Slot::Kind::Field ? 0 : static_cast<std::size_t>(s.inKey.back()[0] - '0');
    switch (s.kind) {
        case Slot::Kind::Position: {
            const Vec3 p = o->transform().localPosition();
            return i == 0 ? p.x : i == 1 ? p.y : p.z;
        }
        case Slot::Kind::Scale: {
            const Vec3 p = o->transform().localScale();
            return i == 0 ? p.x : i == 1 ? p.y : p.z;
        }
        case Slot::Kind::Rotation: {
            // As a turn, compared with the turn the written angles make (angles themselves wrap).
            const Quat q = o->transform().localRotation();
            return json::array({q.x, q.y, q.z, q.w});
        }
        case Slot::Kind::Field: break;
    }
    std::size_t seen = 0;
    for (const auto& c : o->components()) {
        if (c->typeName() != s.type || seen++ != s.typeOrdinal) continue;
        const FieldInfo* f = c->typeInfo().field(s.field);
        if (!f) return nullptr;
        const json dumped = f->dump(c.get());
        return dumped.contains(s.inKey) ? dumped[s.inKey] : json();
    }
    return nullptr;
}

// What the scene file says the number is, as readBack would show it.
json asWritten(const Slot& s, const json& whole) {
    if (s.kind != Slot::Kind::Rotation) return whole.contains(s.inKey) ? whole[s.inKey] : json();
    Vec3 e{whole[0].get<float>(), whole[1].get<float>(), whole[2].get<float>()};
    const Quat q = Quat::euler(e).normalized();
    return json::array({q.x, q.y, q.z, q.w});
}

bool same(const json& a, const json& b) {
    if (a.is_number() && b.is_number()) {
        const double x = a.get<double>(), y = b.get<double>();
        if (a.is_number_integer() && b.is_number_integer()) return a.get<std::int64_t>() == b.get<std::int64_t>();
        return static_cast<float>(x) == static_cast<float>(y) || std::fabs(x - y) <= 1e-6 * std::max(1.0, std::fabs(x));
    }
    if (a.is_array() && b.is_array() && a.size() == 4 && b.size() == 4) {
        // q and -q are the same turn.
        double d = 0, e = 0;
        for (std::size_t i = 0; i < 4; ++i) {
            d = std::max(d, std::fabs(a[i].get<double>() - b[i].get<double>()));
            e = std::max(e, std::fabs(a[i].get<double>() + b[i].get<double>()));
        }
        return std::min(d, e) <= 1e-4;
    }
    return a == b;
}

bool poseIsNumber(const GameObject& o) {
    const Vec3 p = o.transform().position();
    const Quat q = o.transform().rotation();
    for (float v : {p.x, p.y, p.z, q.x, q.y, q.z, q.w})
        if (!std::isfinite(v)) return false;
    for (const auto& c : o.children())
        if (!poseIsNumber(*c)) return false;
    return true;
}

std::set<std::string> problemLines(Engine& e) {
    std::set<std::string> out;
    for (const auto& l : e.trace().lines())
        if (l.kind == "log" && (l.text.rfind("warning: ", 0) == 0 || l.text.rfind("error: ", 0) == 0)) out.insert(l.text);
    return out;
}

// A case reaches no network, as a session does: a download fails one frame after it is asked for.
void offline(Engine& e) {
    if (auto* web = e.module<WebRequests>()) web->setNetworkAllowed(false);
}

EngineOptions engineOptions(const SweepOptions& o) {
    EngineOptions opts;
    opts.content = o.content;
    opts.headless = true;
    return opts;
}

}  // namespace

std::vector<double> sweepValues() {
    using F = std::numeric_limits<float>;
    return {0, -1, 1e38, -1e38, F::max(), F::lowest(), F::min(), F::denorm_min()};
}

SweepCounts runValueSweep(const SweepOptions& options, std::ostream& report) {
    SweepCounts counts;
    const std::vector<double> values = sweepValues();
    std::vector<std::string> scenes;
    {
        Engine probe(engineOptions(options));
        scenes = options.scene.empty() ? probe.content().scenes() : std::vector<std::string>{options.scene};
    }
    std::size_t caseIndex = 0;
    const std::size_t every = std::max<std::size_t>(1, options.every);
    for (const std::string& name : scenes) {
        // The scene as shipped: what it logs by itself, and which numbers its own start-up rewrites. One
        // engine at a time: each run's engine is the current one.
        json scene;
        std::vector<Slot> slots;
        std::vector<bool> keptAsWritten, keptAwake;
        std::vector<json> shippedAwake;
        std::set<std::string> shipped;
        {
            Engine base(engineOptions(options));
            offline(base);
            std::vector<LoadProblem> problems;
            const json* file = base.content().scene(name, problems);
            if (!file) {
                report << "sweep: scene " << name << " cannot be read\n";
                continue;
            }
            scene = *file;
            slots = slotsOfScene(scene);
            // The numbers are read back twice: from the scene as the loader built it, before any hook ran,
            // and once the scene has woken (its components' onCreate, onEnable). A number the shipped scene
            // itself rewrites at either moment is not checked there, nor one its start-up puts back.
            std::vector<LoadProblem> laidOut;
            if (!loadSceneAsLaidOut(base, name, laidOut)) continue;
            for (const Slot& s : slots) keptAsWritten.push_back(same(readBack(base, s), asWritten(s, s.whole)));
            base.loadSceneNow(name);
            for (const Slot& s : slots) {
                shippedAwake.push_back(readBack(base, s));
                keptAwake.push_back(same(shippedAwake.back(), asWritten(s, s.whole)));
            }
            base.runSeconds(options.seconds);
            shipped = problemLines(base);
        }
        ++counts.scenes;
        counts.numbers += slots.size();
        const SweepCounts before = counts;

        for (std::size_t i = 0; i < slots.size(); ++i)
            for (double v : values) {
                if (caseIndex++ % every != options.offset % every) continue;
                const Slot& s = slots[i];
                json changed = scene;
                json whole = s.whole;
                if (s.inKey.empty()) whole = v;
                else whole[s.inKey] = v;
                changed[s.key] = whole;
                ++counts.runs;
                std::ostringstream value;
                value << v;
                const std::string what = name + ": " + s.label + " = " + value.str();
                Engine e(engineOptions(options));
                offline(e);
                e.content().addScene(name, std::move(changed));
                std::string bad;
                try {
                    std::vector<LoadProblem> laidOut;
                    loadSceneAsLaidOut(e, name, laidOut);
                    const json back = readBack(e, s);
                    if (keptAsWritten[i] && !back.is_null() && !same(back, asWritten(s, whole)))
                        bad = "the scene holds " + back.dump();
                    e.loadSceneNow(name);
                    const json awake = readBack(e, s);
                    // Back at the shipped number whatever was written: the scene's start-up sets it (a loading
                    // bar starting at 0), which says nothing of the value.
                    if (bad.empty() && keptAwake[i] && !awake.is_null() && !same(awake, asWritten(s, whole)) &&
                        !same(awake, shippedAwake[i]))
                        bad = "the woken scene holds " + awake.dump();
                    e.runSeconds(options.seconds);
                    counts.played += e.time().unscaledTime();
                    for (const auto& r : e.world().sceneRoots())
                        if (bad.empty() && !poseIsNumber(*r)) bad = r->path() + " or an object under it has a pose that is not a number";
                } catch (const std::exception& ex) {
                    ++counts.aborts;
                    report << "abort: " << escapeControl(what) << ": " << escapeControl(ex.what()) << "\n";
                    continue;
                }
                bool logged = false;
                for (const std::string& line : problemLines(e)) logged = logged || !shipped.count(line);
                if (logged) ++counts.logged;
                else if (!bad.empty()) {
                    ++counts.silent;
                    report << "silent: " << escapeControl(what) << ": " << escapeControl(bad) << "\n";
                }
            }
        // A line a scene, written at once: a long sweep shows how far it has come.
        report << "sweep: " << name << ": " << counts.runs - before.runs << " values tried, " << counts.aborts - before.aborts
               << " aborts, " << counts.logged - before.logged << " logged, " << counts.silent - before.silent << " silent"
               << std::endl;
    }
    report << "sweep: " << counts.runs << " values tried over " << counts.scenes << " scenes (" << counts.numbers
           << " numbers, " << static_cast<long long>(counts.played) << " s played): " << counts.aborts << " aborts, "
           << counts.logged << " logged, " << counts.silent << " silent\n";
    return counts;
}

int sweepMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    SweepOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool hasValue = i + 1 < args.size();
        try {
            if (a == "--content" && hasValue) o.content = args[++i];
            else if (a == "--scene" && hasValue) o.scene = args[++i];
            else if (a == "--every" && hasValue) o.every = std::stoul(args[++i]);
            else if (a == "--offset" && hasValue) o.offset = std::stoul(args[++i]);
            else if (a == "--seconds" && hasValue) o.seconds = std::stod(args[++i]);
            else {
                err << "parkway: sweep: unknown argument \"" << escapeControl(a) << "\"; try 'parkway --help'\n";
                return 2;
            }
        } catch (const std::exception&) {
            err << "parkway: sweep: " << escapeControl(a) << " takes a number; try 'parkway --help'\n";
            return 2;
        }
    }
    if (o.every == 0 || !(o.seconds >= 0 && o.seconds <= 3600)) {
        err << "parkway: sweep: --every takes a count from 1, --seconds 0 to 3600; try 'parkway --help'\n";
        return 2;
    }
    const SweepCounts c = runValueSweep(o, out);
    return c.aborts || c.silent ? 1 : 0;
}

}  // namespace pw
