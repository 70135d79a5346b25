/*
 * Turns a content folder into lookups by name. open() reads the scene order, app settings and
 * assets at once, while scene() and prefab() parse a file when it is first asked for and keep it
 * in a cache that readAhead() and the add functions fill as well. Bad input goes into the caller's
 * problem list and the rest still loads. Results are pointers into objects the maps own, so they
 * last until that name is replaced or, for scenes and prefabs, until forget().
 */
#include "engine/scene/Content.h"

#include <cctype>
#include <cstdio>
#include <functional>
#include <set>

#include "engine/log/OutsideText.h"
#include "engine/scene/JsonFile.h"

namespace pw {

using json = nlohmann::json;

namespace {
std::optional<json> readJson(const std::filesystem::path& file, std::vector<LoadProblem>& problems, bool required) {
    return readJsonFile(file, problems, required);
}

// A number of the asset file within [lo, hi], or `fallback` when absent; anything else is thrown as the
// JSON library's own type error, which the caller reports against the file.
std::string shortNumber(double v) {
    char buf[32];
    // Ten significant digits print limits such as 65536 or 1e6 as plain whole numbers in the
    // message.
    std::snprintf(buf, sizeof buf, "%.10g", v);
    return buf;
}

double numberIn(const json& obj, const char* key, double lo, double hi, double fallback) {
    // The key must be known to exist before the lookup below, since reading a missing key of a
    // const object is undefined. A key holding null counts as present and is refused as not a
    // number.
    if (!obj.is_object() || !obj.contains(key)) return fallback;
    const json& v = obj[key];
    // The range test is negated so that NaN, which a shape built in memory can hold, is refused as
    // well.
    if (!v.is_number() || !(v.get<double>() >= lo && v.get<double>() <= hi))
        throw json::type_error::create(302, std::string("\"") + key + "\" must be a number from " +
                                                shortNumber(lo) + " to " + shortNumber(hi), &v);
    return v.get<double>();
}

MeshAsset makeMesh(const std::string& name, const json& shape) {
    MeshAsset m;
    m.name = name;
    // value() throws when the shape is not an object or "kind" is not a string. readAssets()
    // catches that for its entry; addMesh() passes it on to its caller.
    std::string kind = shape.value("kind", "grid");
    if (kind == "grid") {
        // A fraction is cut off, so 2.9 cells make 2. The upper limit keeps a grid to 513 x 513
        // vertices.
        int n = static_cast<int>(numberIn(shape, "cells", 1, 512, 10));
        float size = static_cast<float>(numberIn(shape, "size", 0, 1e6, 10));
        for (int z = 0; z <= n; ++z)
            for (int x = 0; x <= n; ++x) m.vertices.push_back({size * x / n - size / 2, 0, size * z / n - size / 2});
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x) {
                // Rows are n + 1 vertices long. With 10 cells the first one has a = 0, b = 1, c =
                // 11, d = 12, giving triangles 0, 11, 1 and 1, 11, 12.
                int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
                m.triangles.insert(m.triangles.end(), {a, c, b, b, c, d});
            }
    } else {
        // Every kind other than "grid" makes a box, centred on the origin, with sides of 1 by
        // default.
        float h = static_cast<float>(numberIn(shape, "size", 0, 1e6, 1)) / 2;
        // Bits 0, 1 and 2 of i choose the sign of x, y and z, so corner 5 is (h, -h, h). The
        // triangle list below, two for each face, depends on this order.
        for (int i = 0; i < 8; ++i) m.vertices.push_back({i & 1 ? h : -h, i & 2 ? h : -h, i & 4 ? h : -h});
        m.triangles = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                       2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    }
    return m;
}
}  // namespace

void Content::open(const std::filesystem::path& dir, std::vector<LoadProblem>& problems) {
    dir_ = dir;
    if (auto build = readJson(dir / "build.json", problems, true)) readBuild(*build, (dir / "build.json").string(), problems);
    if (auto assets = readJson(dir / "assets.json", problems, false))
        readAssets(*assets, (dir / "assets.json").string(), problems);
}

void Content::readBuild(const json& build, const std::string& file, std::vector<LoadProblem>& problems) {
    // Entries that are not strings are passed over and take no index. Names are appended to
    // whatever scenes_ already holds.
    if (build.contains("scenes") && build["scenes"].is_array())
        for (auto& s : build["scenes"])
            if (s.is_string()) scenes_.push_back(s.get<std::string>());
    if (build.contains("app") && build["app"].is_object()) try {
        const json& a = build["app"];
        // Kept before the typed settings are read, so it is complete even if one of them throws.
        // In that case the settings read earlier stay and the later ones keep their defaults.
        app_.raw = a;
        app_.identifier = a.value("identifier", app_.identifier);
        app_.version = a.value("version", app_.version);
        app_.storeAppLink = a.value("storeAppLink", app_.storeAppLink);
        app_.storeDeveloperLink = a.value("storeDeveloperLink", app_.storeDeveloperLink);
        app_.advertTestMode = a.value("advertTestMode", app_.advertTestMode);
    } catch (const json::exception& e) {
        problems.push_back({true, file + ": \"app\": " + e.what()});
    }
}

void Content::readAssets(const json& assets, const std::string& file, std::vector<LoadProblem>& problems) {
    // Each entry on its own: a bad one is named, and the others still load.
    auto each = [&](const char* section, const std::function<void(const std::string&, const json&)>& read) {
        if (!assets.contains(section)) return;
        try {
            for (auto& [name, value] : assets[section].items()) {
                try {
                    read(name, value);
                } catch (const json::exception& e) {
                    problems.push_back(
                        {true, file + ": " + section + "." + cutOutside(name) + ": " + plainJsonError(e.what())});
                }
            }
        } catch (const json::exception& e) {
            problems.push_back({true, file + ": " + section + ": " + plainJsonError(e.what())});
        }
    };
    each("clips", [&](const std::string& name, const json& len) {
        // The bare number is wrapped in an object so that numberIn() can check it and name
        // "length" in its error.
        addClip(name, numberIn(json{{"length", len}}, "length", 0, 1e7, 0));
    });
    each("pictures", [&](const std::string& name, const json& p) {
        // Built aside and stored last: a size out of range throws first and leaves the map without
        // a half-made picture.
        auto pic = std::make_unique<Picture>();
        pic->name = name;
        // A value of any other form still defines the name, with a size of 0 by 0.
        if (p.is_array() && p.size() == 2) {
            const json size = {{"width", p[0]}, {"height", p[1]}};
            pic->width = static_cast<int>(numberIn(size, "width", 0, 65536, 0));
            pic->height = static_cast<int>(numberIn(size, "height", 0, 65536, 0));
        }
        pictures_[name] = std::move(pic);
    });
    each("meshes", [&](const std::string& name, const json& m) { meshes_[name] = std::make_unique<MeshAsset>(makeMesh(name, m)); });
}

// The index is the place in the build order; a name listed twice gives its first place.
int Content::sceneIndex(const std::string& name) const {
    for (size_t i = 0; i < scenes_.size(); ++i)
        if (scenes_[i] == name) return static_cast<int>(i);
    return -1;
}

const json* Content::readCached(std::map<std::string, std::unique_ptr<json>>& cache, const std::filesystem::path& file,
                                const std::string& key, std::vector<LoadProblem>& problems) {
    auto it = cache.find(key);
    if (it != cache.end()) return it->second.get();
    auto parsed = readJson(file, problems, true);
    // A failure is not cached, so the next request reads the file again and reports its problem
    // again.
    if (!parsed) return nullptr;
    auto& slot = cache[key];
    // The map holds the json through a pointer, so addresses already handed out survive later
    // insertions.
    slot = std::make_unique<json>(std::move(*parsed));
    return slot.get();
}

namespace {
// Scene and prefab names come from scene data and the command line; they name a file, never a path.
bool plainName(const std::string& name, std::vector<LoadProblem>& problems) {
    bool ok = !name.empty() && name.size() < 128;
    // Dots and slashes are refused, which keeps a name like "../x" from leaving its folder. The
    // cast is needed because isalnum is undefined for negative char values.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == ' ')) ok = false;
    if (!ok) problems.push_back({true, "\"" + cutOutside(name) + "\" is not a scene or prefab name"});
    return ok;
}
}  // namespace

const json* Content::scene(const std::string& name, std::vector<LoadProblem>& problems) {
    // The cache comes before the name check, so a scene added in memory is found even under a name
    // that could not be a file.
    if (auto it = sceneCache_.find(name); it != sceneCache_.end()) return it->second.get();
    if (!plainName(name, problems)) return nullptr;
    return readCached(sceneCache_, dir_ / "scenes" / (name + ".json"), name, problems);
}

const json* Content::prefab(const std::string& name, std::vector<LoadProblem>& problems) {
    if (auto it = prefabCache_.find(name); it != prefabCache_.end()) return it->second.get();
    if (!plainName(name, problems)) return nullptr;
    return readCached(prefabCache_, dir_ / "prefabs" / (name + ".json"), name, problems);
}

namespace {
// Every string under a "prefab" key: the prefabs a scene or prefab places or is a variant of.
void prefabsNamed(const json& j, std::set<std::string>& out) {
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "prefab" && it->is_string()) out.insert(it->get<std::string>());
            // Descends into every value, so prefabs nested at any depth are found.
            prefabsNamed(*it, out);
        }
    } else if (j.is_array()) {
        for (const json& e : j) prefabsNamed(e, out);
    }
}
}  // namespace

void Content::readAhead(const std::string& scene) {
    std::vector<LoadProblem> problems;  // never reported from here
    auto read = [&](std::map<std::string, std::unique_ptr<json>>& cache, const char* folder,
                    const std::string& name) -> const json* {
        if (auto it = cache.find(name); it != cache.end()) return it->second.get();
        // Cleared for each file, so that the test after reading concerns this file alone.
        problems.clear();
        if (!plainName(name, problems)) return nullptr;
        std::optional<json> parsed = readJson(dir_ / folder / (name + ".json"), problems, true);
        if (!parsed || !problems.empty()) return nullptr;
        auto& slot = cache[name];
        slot = std::make_unique<json>(std::move(*parsed));
        return slot.get();
    };
    const json* file = read(sceneCache_, "scenes", scene);
    if (!file) return;
    std::set<std::string> wanted, seen;
    prefabsNamed(*file, wanted);
    while (!wanted.empty()) {
        // Copied, because the erase below destroys the element it came from.
        const std::string name = *wanted.begin();
        wanted.erase(wanted.begin());
        // Ends cycles: if A names B and B names A, the second A is dropped here and the loop runs
        // out.
        if (!seen.insert(name).second) continue;
        if (const json* prefab = read(prefabCache_, "prefabs", name)) prefabsNamed(*prefab, wanted);
    }
}

void Content::addScene(const std::string& name, json scene) {
    sceneCache_[name] = std::make_unique<json>(std::move(scene));
    // A scene already listed keeps its index; a new one goes to the end.
    if (sceneIndex(name) < 0) scenes_.push_back(name);
}

void Content::addPicture(const std::string& name, int width, int height) {
    auto p = std::make_unique<Picture>();
    p->name = name;
    p->width = width;
    p->height = height;
    // Replacing a name destroys the earlier picture, so pointers to it must no longer be in use.
    pictures_[name] = std::move(p);
}

void Content::addPrefab(const std::string& name, json prefab) {
    prefabCache_[name] = std::make_unique<json>(std::move(prefab));
}

// Pointers from scene() and prefab() are invalid after this. The scene list and the assets stay,
// so a scene that was added in memory is still listed but is next looked for in the folder.
void Content::forget() {
    sceneCache_.clear();
    prefabCache_.clear();
}

void Content::addClip(const std::string& name, double length) {
    auto c = std::make_unique<AudioClip>();
    c->name = name;
    c->length = length;
    clips_[name] = std::move(c);
}

// An unknown name gives null and no problem report, so the caller has to handle it; picture() and
// mesh() do the same.
const AudioClip* Content::clip(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second.get();
}
const Picture* Content::picture(const std::string& name) const {
    auto it = pictures_.find(name);
    return it == pictures_.end() ? nullptr : it->second.get();
}
void Content::addMesh(const std::string& name, const nlohmann::json& shape) {
    meshes_[name] = std::make_unique<MeshAsset>(makeMesh(name, shape));
}

const MeshAsset* Content::mesh(const std::string& name) const {
    auto it = meshes_.find(name);
    return it == meshes_.end() ? nullptr : it->second.get();
}

}  // namespace pw
