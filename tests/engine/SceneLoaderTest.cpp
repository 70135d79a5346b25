// Scene files as designers write them: every kind of field, references and paths, prefabs with overrides,
// and the loader's problems, each naming scene, object, component and field.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Describe.h"
#include "engine/ui/Text.h"
#include "tests/engine/ScratchDir.h"
#include "tests/support/TestEngine.h"

namespace pw {

// Records are named in loader messages by their type, so these two live outside the anonymous namespace.
struct LoaderReward {
    // The zero matters beyond tidiness: a record keeps its defaults for keys its JSON leaves out,
    // and the second entry of the stages row, which gives no reward, is checked for coins == 0.
    int coins = 0;
    std::string label;
    static void describe(Record<LoaderReward>& r) {
        // These quoted names are the keys a designer writes and the names that messages print. A
        // key not registered here, such as "gems", is reported as an unknown field of
        // LoaderReward.
        r.field("coins", &LoaderReward::coins).field("label", &LoaderReward::label);
    }
};

// Holds a record and a list inside a record, so loading has to recurse and a message has to carry
// the whole way down, as in FieldProbe.stages[1].reward.coins.
struct LoaderStage {
    std::string name;
    LoaderReward reward;
    std::vector<int> times;
    static void describe(Record<LoaderStage>& r) {
        r.field("name", &LoaderStage::name).field("reward", &LoaderStage::reward).field("times", &LoaderStage::times);
    }
};

namespace {

// The values leave a gap at 1, so a row can check that the number 1 is refused as no member while
// 0 and 2 load.
enum class Mode { Easy = 0, Hard = 2 };
// The pointer argument has no name and is not used; its type alone picks this overload for Mode.
// The table is static because it is returned by reference and must outlive the call.
inline const EnumNames& enumNames(Mode*) {
    static const EnumNames names = {{"Easy", 0}, {"Hard", 2}};
    return names;
}

// One field of every kind a designer can set.
class FieldProbe final : public Component {
public:
    int count = 0;
    float speed = 0;
    bool flag = false;
    std::string title;
    Vec3 offset;
    Vec2 size;
    Color tint = Color::white();
    Quat turn;
    Ref<GameObject> target;
    Ref<Text> label;
    std::vector<int> levels;
    std::vector<Ref<GameObject>> points;
    LoaderReward reward;
    std::vector<LoaderStage> stages;
    Event onDone;
    Mode mode = Mode::Easy;
    const AudioClip* clip = nullptr;
    const Picture* picture = nullptr;
    const MeshAsset* mesh = nullptr;
    std::vector<const AudioClip*> clips;
    // Set by onCreate and left out of describe, so a scene file cannot set it: true means that the
    // engine really ran the callback.
    bool created = false;

    // The strings are the JSON keys, and messages repeat them after the component's type, as in
    // FieldProbe.count. A new field needs a member, a line here and a row in
    // EveryFieldKindLoadsFromItsJsonForm. Add is registered as an operation, which listener lists
    // call by name.
    static void describe(Describe<FieldProbe>& d) {
        d.field("count", &FieldProbe::count)
            .field("speed", &FieldProbe::speed)
            .field("flag", &FieldProbe::flag)
            .field("title", &FieldProbe::title)
            .field("offset", &FieldProbe::offset)
            .field("size", &FieldProbe::size)
            .field("tint", &FieldProbe::tint)
            .field("turn", &FieldProbe::turn)
            .field("target", &FieldProbe::target)
            .field("label", &FieldProbe::label)
            .field("levels", &FieldProbe::levels)
            .field("points", &FieldProbe::points)
            .field("reward", &FieldProbe::reward)
            .field("stages", &FieldProbe::stages)
            .field("onDone", &FieldProbe::onDone)
            .field("mode", &FieldProbe::mode)
            .field("clip", &FieldProbe::clip)
            .field("picture", &FieldProbe::picture)
            .field("mesh", &FieldProbe::mesh)
            .field("clips", &FieldProbe::clips)
            .op("Add", &FieldProbe::Add);
    }
    // Adds instead of assigning, so the result depends on the loaded count, on the listener's arg
    // and on how often it was called.
    void Add(int n) { count += n; }
    void onCreate() override { created = true; }
};
PW_COMPONENT(FieldProbe);

// The tolerance is absolute, which suits the small coordinates used here. Positions that went
// through a rotation carry rounding errors, so an exact comparison could fail on them.
bool near(float a, float b) { return std::fabs(a - b) < 1e-4f; }
bool near(Vec3 a, Vec3 b) { return near(a.x, b.x) && near(a.y, b.y) && near(a.z, b.z); }

// The folder is made first because an ofstream does not create missing directories and would fail
// without a word. The stream is a temporary, so it is flushed and closed before the function
// returns and the engine can read the whole file.
void writeFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

// A content folder on disk for what only files give: assets.json and prefabs. Scenes are added in memory.
class SceneLoaderTest : public ::testing::Test {
protected:
    // options() writes the content files as a side effect, so they are all on disk before the
    // engine is constructed from the folder.
    SceneLoaderTest() : t(options()) {}

    EngineOptions options() {
        // The build list starts empty, so the two scenes that ScenesLoadByNameOrBuildIndex adds
        // get the indices 0 and 1, and 2 is out of range.
        writeFile(dir / "build.json", R"({"scenes": [], "app": {"identifier": "com.parkway.loader"}})");
        // The mesh rows follow from these numbers. A grid of 2 cells a side has 3 * 3 = 9 vertices
        // and 2 * 2 cells of two triangles, so 4 * 2 * 3 = 24 indices. A box has 8 corners and 6
        // faces of two triangles, so 6 * 2 * 3 = 36 indices.
        writeFile(dir / "assets.json", R"({"clips": {"horn": 1.5},
            "pictures": {"logo": [64, 32]},
            "meshes": {"ground": {"kind": "grid", "cells": 2, "size": 4}, "cube": {"kind": "box"}}})");
        // Root and Lid both carry a FieldProbe, with counts 1 and 2, so a test can tell which of
        // them an override reached. The Lid has no title, so any title found there came from a
        // variant or an instance.
        writeFile(dir / "prefabs" / "crate.json", R"({"name": "Crate", "tag": "Prop",
            "components": [{"type": "FieldProbe", "count": 1, "title": "crate", "target": "./Lid"}],
            "children": [{"name": "Lid", "components": [{"type": "FieldProbe", "count": 2}]}]})");
        // The two crates get different names so that each has a path of its own, and both bring a
        // Lid, so "./Lid" in one must not resolve to the other's.
        writeFile(dir / "prefabs" / "stack.json", R"({"name": "Stack",
            "children": [{"prefab": "crate", "name": "Bottom"}, {"prefab": "crate", "name": "Top", "position": [0, 1, 0]}]})");
        // Variants: a prefab whose root is an instance of another, and a variant of that variant.
        writeFile(dir / "prefabs" / "bigcrate.json", R"({"prefab": "crate", "name": "BigCrate", "scale": [2, 2, 2],
            "overrides": {"FieldProbe": {"count": 5}, "Lid:FieldProbe": {"title": "big lid"}},
            "children": [{"name": "Strap"}]})");
        // Gives no name and no count, so both are left to bigcrate, and adds a Text that an
        // instance can override in its turn.
        writeFile(dir / "prefabs" / "redcrate.json", R"({"prefab": "bigcrate", "tag": "Red",
            "overrides": {"FieldProbe": {"title": "red"}}, "components": [{"type": "Text", "text": "red"}]})");
        writeFile(dir / "prefabs" / "oddcrate.json", R"({"prefab": "crate", "overrides": {"Nothing": {"count": 1}}})");
        EngineOptions o;
        o.content = dir.path();
        return o;
    }

    // Problems of the last load or instantiation, as the engine collected them (this content opens
    // without any).
    const std::vector<LoadProblem>& problems() { return t->loadProblems(); }

    // Must stay declared before t. Members are constructed in declaration order, and the call to
    // options() that builds t writes into dir; in reverse order the engine is destroyed before its
    // folder object.
    test::ScratchDir dir;
    test::TestEngine t;
};

// The objects every field row can refer to.
std::string fieldScene(const std::string& componentJson) {
    // The JSON is pasted in as it stands, so it must be one complete component object or a
    // comma-separated run of them. Three roots share the name Item to make the index in a path
    // matter, and the third has no Text. Panel is inactive and has no components, which the rows
    // about missing components depend on.
    return R"({"objects": [
      {"name": "Holder", "components": [)" + componentJson + R"(],
       "children": [{"name": "Kid", "components": [{"type": "Text", "text": "kid"}]}]},
      {"name": "Item", "components": [{"type": "Text", "text": "item 0"}]},
      {"name": "Item", "components": [{"type": "Text", "text": "item 1"}]},
      {"name": "Item", "children": [{"name": "Deep"}]},
      {"name": "Panel", "active": false}]})";
}

// Gives "(none)" both for an empty reference and for an object without a Text, so a row with a
// wrong target fails its comparison instead of dereferencing null.
std::string textOf(const Ref<GameObject>& o) {
    Text* t = o ? o->getComponent<Text>() : nullptr;
    return t ? t->text : "(none)";
}

TEST_F(SceneLoaderTest, EveryFieldKindLoadsFromItsJsonForm) {
    // field and json are spliced into a component, and holds looks at the loaded probe. A field
    // kind can have several rows, one for each form it may be written in.
    struct Row {
        const char* field;
        const char* json;
        std::function<bool(FieldProbe&)> holds;
    };
    const std::vector<Row> rows = {
        {"count", "7", [](FieldProbe& p) { return p.count == 7; }},
        {"count", "-3.0", [](FieldProbe& p) { return p.count == -3; }},  // a whole number written as a float
        {"count", "true", [](FieldProbe& p) { return p.count == 1; }},
        {"speed", "2.5", [](FieldProbe& p) { return p.speed == 2.5f; }},
        {"speed", "3", [](FieldProbe& p) { return p.speed == 3.f; }},
        {"flag", "true", [](FieldProbe& p) { return p.flag; }},
        {"flag", "1", [](FieldProbe& p) { return p.flag; }},
        {"title", R"("Level \"1\" é")", [](FieldProbe& p) { return p.title == "Level \"1\" é"; }},
        {"offset", "[1, -2, 3.5]", [](FieldProbe& p) { return p.offset == Vec3{1, -2, 3.5f}; }},
        {"size", "[4, 5]", [](FieldProbe& p) { return p.size == Vec2{4, 5}; }},
        {"tint", "[0.5, 0.25, 1]", [](FieldProbe& p) { return p.tint.r == 0.5f && p.tint.g == 0.25f && p.tint.a == 1; }},
        {"tint", "[0, 0, 0, 0.5]", [](FieldProbe& p) { return p.tint.r == 0 && p.tint.a == 0.5f; }},
        // Euler degrees: a quarter turn about y takes forward to the right.
        {"turn", "[0, 90, 0]", [](FieldProbe& p) { return near(p.turn * Vec3{0, 0, 1}, Vec3{1, 0, 0}); }},
        {"target", R"("Holder/Kid")", [](FieldProbe& p) { return textOf(p.target) == "kid"; }},
        {"target", R"("./Kid")", [](FieldProbe& p) { return textOf(p.target) == "kid"; }},
        {"target", R"("Item")", [](FieldProbe& p) { return textOf(p.target) == "item 0"; }},
        {"target", R"("Item[1]")", [](FieldProbe& p) { return textOf(p.target) == "item 1"; }},
        {"target", R"("Item[2]/Deep")", [](FieldProbe& p) { return p.target && p.target->path() == "Item/Deep"; }},
        {"target", R"("Panel")", [](FieldProbe& p) { return p.target && !p.target->activeSelf(); }},  // inactive too
        {"target", R"("")", [](FieldProbe& p) { return !p.target; }},
        {"target", "null", [](FieldProbe& p) { return !p.target; }},
        {"label", R"("Item[1]")", [](FieldProbe& p) { return p.label && p.label->text == "item 1"; }},
        {"levels", "[3, 1, 2]", [](FieldProbe& p) { return p.levels == std::vector<int>{3, 1, 2}; }},
        {"levels", "[]", [](FieldProbe& p) { return p.levels.empty(); }},
        {"points", R"(["Item[1]", "./Kid", "Item[2]/Deep"])",
         [](FieldProbe& p) {
             // The size is checked first because && stops there, which keeps the indexing below
             // within the vector when entries are lost.
             return p.points.size() == 3 && textOf(p.points[0]) == "item 1" && textOf(p.points[1]) == "kid" &&
                    p.points[2] && p.points[2]->name() == "Deep";
         }},
        {"reward", R"({"coins": 5, "label": "gold"})", [](FieldProbe& p) { return p.reward.coins == 5 && p.reward.label == "gold"; }},
        {"stages", R"([{"name": "a", "reward": {"coins": 1}, "times": [10, 20]}, {"name": "b"}])",
         [](FieldProbe& p) {
             // The second stage is written with a name alone, so it also shows that a list entry
             // starts from the record's defaults and takes nothing over from the entry before it.
             return p.stages.size() == 2 && p.stages[0].reward.coins == 1 && p.stages[0].times == std::vector<int>{10, 20} &&
                    p.stages[1].name == "b" && p.stages[1].reward.coins == 0;
         }},
        {"mode", R"("Hard")", [](FieldProbe& p) { return p.mode == Mode::Hard; }},
        {"mode", "2", [](FieldProbe& p) { return p.mode == Mode::Hard; }},
        {"mode", "0", [](FieldProbe& p) { return p.mode == Mode::Easy; }},
        {"clip", R"("horn")", [](FieldProbe& p) { return p.clip && p.clip->name == "horn" && p.clip->length == 1.5; }},
        {"clips", R"(["horn", "click"])", [](FieldProbe& p) { return p.clips.size() == 2 && p.clips[1] && p.clips[1]->name == "click"; }},
        {"picture", R"("logo")", [](FieldProbe& p) { return p.picture && p.picture->width == 64 && p.picture->height == 32; }},
        {"mesh", R"("ground")", [](FieldProbe& p) { return p.mesh && p.mesh->vertices.size() == 9 && p.mesh->triangles.size() == 24; }},
        {"mesh", R"("cube")", [](FieldProbe& p) { return p.mesh && p.mesh->vertices.size() == 8 && p.mesh->triangles.size() == 36; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.field) + ": " + row.json);
        // For the first row this builds {"type": "FieldProbe", "count": 7}. The probe is looked up
        // again after every load, since a pointer kept from the row before would belong to the
        // scene that was replaced.
        t.load("Fields", fieldScene(R"({"type": "FieldProbe", ")" + std::string(row.field) + "\": " + row.json + "}"));
        // Some rows expect what is also the default, such as "[]", null or mode 0, and would pass
        // even if the value were refused. For those, the absence of a problem is the real check.
        // ADD_FAILURE does not stop the test, so all the problems are listed.
        for (auto& p : problems()) ADD_FAILURE() << "unexpected problem: " << p.text;
        EXPECT_TRUE(row.holds(t.component<FieldProbe>("Holder")));
    }
}

TEST_F(SceneLoaderTest, ListenerListsCallOperationsAndShowOrHideObjects) {
    // The three listeners cover an inactive target, a target chosen by index, and "." for the
    // object that holds the list. For SetActive the arg 1 shows and 0 hides.
    t.load("Listeners", fieldScene(R"({"type": "FieldProbe", "count": 1, "onDone": [
        {"target": "Panel", "component": "GameObject", "op": "SetActive", "arg": 1},
        {"target": "Item[1]", "component": "GameObject", "op": "SetActive", "arg": 0},
        {"target": ".", "component": "FieldProbe", "op": "Add", "arg": 41}]})"));
    EXPECT_TRUE(problems().empty());
    auto& probe = t.component<FieldProbe>("Holder");
    // An ASSERT, because the next line indexes the list and must not run on a shorter one.
    ASSERT_EQ(probe.onDone.listeners.size(), 3u);
    EXPECT_EQ(probe.onDone.listeners[1].targetPath, "Item[1]");
    probe.onDone.invoke();
    EXPECT_TRUE(t.object("Panel").activeInHierarchy());
    EXPECT_FALSE(t.object("Item[1]").activeSelf());
    // The first Item must stay shown: a lookup that dropped the index would have hidden it instead
    // of the second.
    EXPECT_TRUE(t.object("Item").activeSelf());
    // The count was loaded as 1 and the listener adds 41, so 42 also shows that the operation ran
    // exactly once.
    EXPECT_EQ(probe.count, 42);
}

TEST_F(SceneLoaderTest, ObjectKeysAndDisabledComponents) {
    // The Wheel's expected x comes from its local 1: scaled by 2 it is 2, turned by 180 degrees
    // about y it is -2, and from the Car's x of 1 it ends at -1. Its y and z are the Car's own 2
    // and 3.
    t.load("Objects", R"({"objects": [
      {"name": "Car", "tag": "Player", "position": [1, 2, 3], "rotation": [0, 180, 0], "scale": [2, 2, 2],
       "components": [{"type": "FieldProbe", "enabled": false}, {"type": "Text"}],
       "children": [{"name": "Wheel", "position": [1, 0, 0]}]},
      {"name": "Hidden", "active": false}]})");
    GameObject& car = t.object("Car");
    EXPECT_EQ(car.tag(), "Player");
    EXPECT_TRUE(near(car.transform().position(), {1, 2, 3}));
    // Local position scaled by 2 and turned half round, from the parent's position.
    EXPECT_TRUE(near(t.object("Car/Wheel").transform().position(), {-1, 2, 3}));
    auto& probe = t.component<FieldProbe>("Car");
    EXPECT_FALSE(probe.enabled());
    EXPECT_FALSE(probe.isActiveAndEnabled());
    EXPECT_TRUE(probe.created);  // created with its shown object, only not enabled
    // The Text sits on the same object and is active, so the probe above is inactive through its
    // own switch and not through the object's state.
    EXPECT_TRUE(t.component<Text>("Car").isActiveAndEnabled());
    EXPECT_FALSE(t.object("Hidden").activeSelf());
    // The search by type finds a component even when it is disabled.
    EXPECT_EQ(t->world().findFirst<FieldProbe>(), &probe);
}

TEST_F(SceneLoaderTest, RelativePathsClimbToParentsAndToTheSceneRoots) {
    // From Leaf, ".." is A, and "../../B" climbs to Root and goes down to B. "../Twin[1]" counts
    // among the siblings of that name, so it is the second Twin, the one with a Text.
    // "../../A/Leaf" climbs and comes back to where it began.
    t.load("Relative", R"({"objects": [
      {"name": "Root", "children": [
        {"name": "A", "children": [{"name": "Leaf", "components": [
          {"type": "FieldProbe", "target": "../../B", "points": ["..", ".", "../Twin[1]", "../../A/Leaf"]}]},
          {"name": "Twin"}, {"name": "Twin", "components": [{"type": "Text", "text": "second twin"}]}]},
        {"name": "B"}]},
      {"name": "Other", "components": [{"type": "FieldProbe", "target": "../Root/B"}]}]})");
    auto& leaf = t.component<FieldProbe>("Root/A/Leaf");
    ASSERT_TRUE(leaf.target);
    EXPECT_EQ(leaf.target->path(), "Root/B");
    ASSERT_EQ(leaf.points.size(), 4u);
    EXPECT_EQ(leaf.points[0]->path(), "Root/A");
    EXPECT_EQ(leaf.points[1]->path(), "Root/A/Leaf");
    EXPECT_EQ(textOf(leaf.points[2]), "second twin");
    EXPECT_EQ(leaf.points[3].get(), &t.object("Root/A/Leaf"));
    // Above a root object its siblings are the other roots of the scene.
    auto& other = t.component<FieldProbe>("Other");
    ASSERT_TRUE(other.target);
    EXPECT_EQ(other.target->path(), "Root/B");
}

TEST_F(SceneLoaderTest, PrefabInstancesTakeOverridesAndResolveTheirOwnRelativePaths) {
    // An override key is a component type for the instance's root, or a child path, a colon and a
    // type for something below it: "Lid:FieldProbe" is the probe on Lid. The second crate has no
    // overrides, to show what the prefab gives by itself.
    t.load("Prefabs", R"({"objects": [
      {"prefab": "crate", "name": "CrateA", "position": [1, 0, 0],
       "overrides": {"FieldProbe": {"count": 10}, "Lid:FieldProbe": {"title": "open"}},
       "components": [{"type": "Text", "text": "added"}],
       "children": [{"name": "Sticker"}]},
      {"prefab": "crate", "position": [5, 0, 0]},
      {"prefab": "stack"}]})");
    for (auto& p : problems()) ADD_FAILURE() << "unexpected problem: " << p.text;

    auto& a = t.component<FieldProbe>("CrateA");
    EXPECT_EQ(a.count, 10);          // overridden
    EXPECT_EQ(a.title, "crate");     // kept from the prefab
    EXPECT_EQ(t.object("CrateA").tag(), "Prop");
    EXPECT_TRUE(near(t.object("CrateA").transform().position(), {1, 0, 0}));
    EXPECT_EQ(t.component<FieldProbe>("CrateA/Lid").title, "open");
    EXPECT_EQ(t.component<FieldProbe>("CrateA/Lid").count, 2);
    EXPECT_EQ(t.component<Text>("CrateA").text, "added");
    EXPECT_TRUE(t.exists("CrateA/Sticker"));
    ASSERT_TRUE(a.target);
    EXPECT_EQ(a.target.get(), &t.object("CrateA/Lid"));  // "./Lid" is the instance's own lid

    auto& b = t.component<FieldProbe>("Crate");  // named by the prefab
    // CrateA's overrides must stay with CrateA. If they were written into the shared prefab data,
    // this count would be 10 and the lid below would be titled "open".
    EXPECT_EQ(b.count, 1);
    EXPECT_EQ(t.component<FieldProbe>("Crate/Lid").title, "");
    EXPECT_EQ(b.target.get(), &t.object("Crate/Lid"));

    // A prefab inside a prefab.
    EXPECT_EQ(t.component<FieldProbe>("Stack/Top").target.get(), &t.object("Stack/Top/Lid"));
    // The position is given inside the prefab, relative to Stack. Stack stands at the origin, so
    // the world position is the same.
    EXPECT_TRUE(near(t.object("Stack/Top").transform().position(), {0, 1, 0}));
}

TEST_F(SceneLoaderTest, AVariantIsThePrefabItVariesWithItsOwnChangesOnTop) {
    // Mine goes through every layer. Its count is 1 in crate, 5 in bigcrate and 9 in the instance;
    // its title is "crate" until redcrate makes it "red"; its tag goes from Prop to Red. The later
    // layer wins, field by field.
    t.load("Variants", R"({"objects": [
      {"prefab": "bigcrate"},
      {"prefab": "redcrate", "name": "Mine", "overrides": {"FieldProbe": {"count": 9}, "Text": {"text": "mine"}}},
      {"prefab": "oddcrate", "name": "Odd"}]})");
    struct Row {
        const char* path;
        int count;
        const char* title;
        const char* tag;
        const char* lidTitle;
    } rows[] = {
        {"BigCrate", 5, "crate", "Prop", "big lid"},  // the variant's overrides on the prefab's fields
        {"Mine", 9, "red", "Red", "big lid"},         // the instance's, then the outer variant's, then the inner's
        {"Odd", 1, "crate", "Prop", ""},              // a variant with a bad override is built as it varies
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.path);
        const std::string path = r.path;
        auto& probe = t.component<FieldProbe>(path);
        EXPECT_EQ(probe.count, r.count);
        EXPECT_EQ(probe.title, r.title);
        EXPECT_EQ(t.object(path).tag(), r.tag);
        EXPECT_EQ(t.component<FieldProbe>(path + "/Lid").title, r.lidTitle);
        EXPECT_EQ(t.component<FieldProbe>(path + "/Lid").count, 2);
        EXPECT_EQ(probe.target.get(), &t.object(path + "/Lid")) << "relative paths start at the instance";
    }
    // Neither redcrate nor the instance gives a scale, so this one comes through from bigcrate, as
    // does the Strap child.
    EXPECT_TRUE(near(t.object("Mine").transform().localScale(), {2, 2, 2}));
    EXPECT_TRUE(t.exists("Mine/Strap"));
    // The overridden Text is not in crate: redcrate adds it. An instance's overrides must
    // therefore be matched after the variant's own components are in place.
    EXPECT_EQ(t.component<Text>("Mine").text, "mine");
    std::vector<std::string> texts;
    for (auto& p : problems()) texts.push_back(p.text);
    ASSERT_EQ(texts.size(), 1u) << "only the odd variant's own problem";
    // The problem is filed under the prefab file that contains the bad key, not under the scene
    // that places it, so the message points to the file to edit.
    EXPECT_NE(texts[0].find("prefabs/oddcrate.json: "), std::string::npos) << texts[0];
    EXPECT_NE(texts[0].find(R"(override "Nothing" matches no component of the prefab)"), std::string::npos) << texts[0];

    GameObject* placed = t->instantiate("redcrate", nullptr, {0, 0, 3});
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->name(), "BigCrate") << "named as the variant it varies names its root";
    EXPECT_EQ(placed->tag(), "Red");
    ASSERT_NE(placed->getComponent<FieldProbe>(), nullptr);
    EXPECT_EQ(placed->getComponent<FieldProbe>()->title, "red");
    EXPECT_NE(placed->find("Strap"), nullptr);
}

TEST_F(SceneLoaderTest, InstantiatedPrefabWakesAtOnce) {
    t.load("Empty", R"({"objects": [{"name": "Parent"}]})");
    // No frame runs between this call and the checks, so onCreate and the resolving of "./Lid"
    // must both be done when instantiate returns.
    GameObject* o = t->instantiate("crate", &t.object("Parent"), {0, 0, 7});
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->path(), "Parent/Crate");
    EXPECT_TRUE(near(o->transform().position(), {0, 0, 7}));
    auto* probe = o->getComponent<FieldProbe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->created);
    EXPECT_EQ(probe->target.get(), o->find("Lid"));
    // In code an unknown prefab throws, while the same mistake in a scene file is reported as a
    // problem of that object, as the "ghost" row of ObjectAndPrefabProblemsNameTheObject expects.
    EXPECT_THROW(t->instantiate("ghost"), EngineError);
}

TEST_F(SceneLoaderTest, ScenesLoadByNameOrBuildIndex) {
    t.add("Zero", R"({"objects": [{"name": "InZero"}]})");
    t.add("One", R"({"objects": [{"name": "InOne"}]})");
    // Index 1 is loaded first because the result then cannot be mistaken for a default of 0. The
    // request is carried out by the frame that follows, so every check comes after t.frames(1).
    t->loadScene(1);
    t.frames(1);
    EXPECT_EQ(t->sceneName(), "One");
    EXPECT_EQ(t->sceneIndex(), 1);
    EXPECT_TRUE(t.exists("InOne"));
    t->loadScene("Zero");
    t.frames(1);
    EXPECT_TRUE(t.exists("InZero"));
    EXPECT_FALSE(t.exists("InOne"));
    // An index outside the build list is refused at the call itself. The unknown name below is not
    // expected to throw: it shows up in the log after the frame.
    EXPECT_THROW(t->loadScene(2), EngineError);
    // A scene that cannot be read leaves the current one in place.
    t->loadScene("Missing");
    t.frames(1);
    EXPECT_EQ(t->sceneName(), "Zero");
    EXPECT_TRUE(t.exists("InZero"));
    EXPECT_TRUE(t.logged("scene \"Missing\" cannot be loaded"));
}

TEST_F(SceneLoaderTest, ProblemsNameSceneObjectComponentAndField) {
    struct Row {
        const char* components;  // the components of Holder/Kid
        // True for JSON that is wrong in itself: an unknown type, key or operation, or a value of
        // the wrong kind. False for well-formed JSON that refers to something absent, such as a
        // path, a clip or a component on the target; that is only a warning.
        bool error;
        // Matched as a substring, so most rows leave out the scene and object prefix or the end of
        // the message.
        const char* text;
    };
    const std::vector<Row> rows = {
        {R"({"type": "NoSuchType"})", true, R"(scenes/Problems.json: Holder/Kid: unknown component type "NoSuchType")"},
        {R"({"type": "FieldProbe", "colour": 1})", true, "scenes/Problems.json: Holder/Kid FieldProbe.colour: unknown field"},
        {R"({"type": "FieldProbe", "count": "seven"})", true,
         R"(scenes/Problems.json: Holder/Kid FieldProbe.count: expected an integer, found a text ("seven"))"},
        {R"({"type": "FieldProbe", "count": 2.5})", true, "FieldProbe.count: expected an integer, found a number (2.5)"},
        {R"({"type": "FieldProbe", "flag": "yes"})", true, "FieldProbe.flag: expected true or false"},
        {R"({"type": "FieldProbe", "speed": [1]})", true, "FieldProbe.speed: expected a number, found an array"},
        {R"({"type": "FieldProbe", "offset": [1, 2]})", true, "FieldProbe.offset: expected [x, y, z]"},
        {R"({"type": "FieldProbe", "tint": [1, 0, "red"]})", true, "FieldProbe.tint: expected [r, g, b, a]"},
        {R"({"type": "FieldProbe", "levels": [1, "x"]})", true, "FieldProbe.levels[1]: expected an integer"},
        {R"({"type": "FieldProbe", "levels": 3})", true, "FieldProbe.levels: expected an array, found an integer (3)"},
        {R"({"type": "FieldProbe", "reward": {"gems": 1}})", true, "FieldProbe.reward.gems: unknown field of LoaderReward"},
        {R"({"type": "FieldProbe", "stages": [{"name": "a"}, {"reward": {"coins": "many"}}]})", true,
         "FieldProbe.stages[1].reward.coins: expected an integer"},
        {R"({"type": "FieldProbe", "target": "Nowhere/Else"})", false,
         R"(scenes/Problems.json: Holder/Kid FieldProbe.target: path "Nowhere/Else" matches no object)"},
        {R"({"type": "FieldProbe", "target": "Item[7]"})", false, R"(FieldProbe.target: path "Item[7]" matches no object)"},
        {R"({"type": "FieldProbe", "target": 5})", true, "FieldProbe.target: expected an object path, found an integer"},
        {R"({"type": "FieldProbe", "points": ["Item", "Gone"]})", false, R"(FieldProbe.points[1]: path "Gone" matches no object)"},
        {R"({"type": "FieldProbe", "label": "Panel"})", false, "FieldProbe.label: Panel has no Text"},
        {R"({"type": "FieldProbe", "mode": "Medium"})", true, R"(FieldProbe.mode: expected one of Easy, Hard, found "Medium")"},
        {R"({"type": "FieldProbe", "mode": 1})", true, "FieldProbe.mode: expected one of Easy, Hard, found 1"},
        {R"({"type": "FieldProbe", "clip": "nope"})", false, R"(FieldProbe.clip: no clip named "nope" in assets.json)"},
        {R"({"type": "FieldProbe", "picture": 3})", true, "FieldProbe.picture: expected a picture name"},
        {R"({"type": "FieldProbe", "onDone": [{"target": "Panel", "component": "FieldProbe", "op": "Explode"}]})", true,
         R"(FieldProbe.onDone[0]: FieldProbe has no operation "Explode")"},
        {R"({"type": "FieldProbe", "onDone": [{"target": "Panel", "component": "Nothing", "op": "Go"}]})", true,
         R"(FieldProbe.onDone[0]: unknown component type "Nothing")"},
        {R"({"type": "FieldProbe", "onDone": [{"target": "Nowhere", "component": "GameObject", "op": "SetActive", "arg": 1}]})",
         false, R"(FieldProbe.onDone[0]: path "Nowhere" matches no object)"},
        {R"({"type": "FieldProbe", "onDone": [{"target": "Panel", "component": "GameObject", "op": "SetActive"}]})", true,
         "FieldProbe.onDone[0]: SetActive needs an integer arg"},
        {R"({"type": "FieldProbe", "onDone": [{"target": "Panel", "component": "GameObject", "op": "Destroy", "arg": 1}]})", true,
         "FieldProbe.onDone[0]: GameObject has only the operation SetActive"},
        {R"({"type": "FieldProbe", "onDone": [{"target": "Panel", "component": "FieldProbe", "op": "Add", "arg": 1}]})", false,
         "FieldProbe.onDone[0]: Panel has no FieldProbe"},
        {R"({"type": "FieldProbe", "onDone": {"target": "Panel"}})", true, "FieldProbe.onDone: expected a listener list"},
        {R"({"type": "FieldProbe", "enabled": "no"})", true, "scenes/Problems.json: Holder/Kid: FieldProbe.enabled must be true or false"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.components);
        std::string scene = fieldScene(R"({"type": "Text"})");
        // Must match the Kid's component in fieldScene character for character. If the two drift
        // apart, find returns npos and replace throws std::out_of_range. Holder gets a Text
        // without a "text" key, so the search cannot stop there.
        std::string kid = R"({"type": "Text", "text": "kid"})";
        scene.replace(scene.find(kid), kid.size(), row.components);
        t.load("Problems", scene);
        const auto& problems = this->problems();
        std::string all;
        for (auto& p : problems) all += "\n  " + p.text;
        // Exactly one, so a mistake must not set off further messages. It is an ASSERT because
        // problems[0] is read next; a failure therefore also ends the remaining rows.
        ASSERT_EQ(problems.size(), 1u) << all;
        EXPECT_EQ(problems[0].error, row.error);
        EXPECT_THAT(problems[0].text, ::testing::HasSubstr(row.text));
        // Logged at its level, and the rest of the scene is there.
        EXPECT_TRUE(t.logged(std::string(row.error ? "error: " : "warning: ") + problems[0].text));
        EXPECT_TRUE(t.exists("Holder/Kid"));
        EXPECT_TRUE(t.exists("Panel"));
    }
}

TEST_F(SceneLoaderTest, OneBadFieldLeavesTheOtherFieldsLoadedAndTheBadOneAtItsDefault) {
    t.load("Partial", fieldScene(R"({"type": "FieldProbe", "count": "seven", "title": "kept", "target": "Nowhere",
                                     "levels": [1, "x", 3]})"));
    auto& p = t.component<FieldProbe>("Holder");
    EXPECT_EQ(p.count, 0);
    EXPECT_EQ(p.title, "kept");
    EXPECT_FALSE(p.target);
    // The bad entry keeps its place as 0 instead of being dropped, so the 3 stays at index 2 and
    // positions in the list still agree with the file.
    EXPECT_EQ(p.levels, (std::vector<int>{1, 0, 3}));
}

TEST_F(SceneLoaderTest, ObjectAndPrefabProblemsNameTheObject) {
    struct Row {
        const char* object;
        const char* text;
    };
    const std::vector<Row> rows = {
        {R"({"name": "Thing", "colour": "red"})", R"(scenes/Broken.json: Thing: unknown object key "colour")"},
        {R"({"name": "Thing", "active": "yes"})", R"(scenes/Broken.json: Thing: "tag" must be a text and "active" true or false)"},
        {R"({"name": "Thing", "position": [0, 0]})", "scenes/Broken.json: Thing.position: expected [x, y, z]"},
        {R"({"name": "Thing", "components": {"type": "Text"}})", R"(scenes/Broken.json: Thing: "components" must be an array)"},
        {R"({"prefab": "ghost", "name": "Thing"})", R"(scenes/Broken.json: Thing: prefab "ghost" cannot be loaded)"},
        {R"({"prefab": "crate", "name": "Thing", "overrides": {"Lid:Text": {"text": "x"}}})",
         R"(scenes/Broken.json: Thing: override "Lid:Text" matches no component of the prefab)"},
        {R"({"prefab": "crate", "name": "Thing", "overrides": {"FieldProbe": {"count": "x"}}})",
         "scenes/Broken.json: Thing FieldProbe.count: expected an integer"},
        // Without a name of its own the instance is named, and built, as the prefab's object.
        {R"({"prefab": "crate", "overrides": {"Lid:Text": {"text": "x"}}})",
         R"(scenes/Broken.json: Crate: override "Lid:Text" matches no component of the prefab)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.object);
        t.load("Broken", std::string(R"({"objects": [)") + row.object + "]}");
        const auto& problems = this->problems();
        // Stops here on an empty list, since the failure message below reads problems[0].
        ASSERT_FALSE(problems.empty());
        bool found = false;
        // The level and the text must belong to the same problem. Any position in the list will
        // do, so a row still passes when its mistake brings more than one message.
        for (auto& p : problems) found = found || (p.error && p.text.find(row.text) != std::string::npos);
        EXPECT_TRUE(found) << "first problem: " << problems[0].text;
    }
}

}  // namespace
}  // namespace pw
