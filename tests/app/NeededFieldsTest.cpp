// Needed references: what a component's handlers read is declared `needed` in its describe, and `parkway
// validate` warns of each one left empty, inside records and arrays too; `runtime` and unmarked fields never.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/Validate.h"
#include "engine/scene/Describe.h"
#include "engine/scene/Needs.h"
#include "engine/ui/Text.h"
#include "tests/app/ContentFixtures.h"
#include "tests/engine/ScratchDir.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

// One needed and one unmarked member, used by the probe both as a lone record and inside an array,
// so a single type yields both path shapes: `single.must` and `records[1].must`.
struct NeedsRecord {
    Ref<GameObject> must;  // needed
    Ref<GameObject> may;   // unmarked
    // `needed()` marks the field named just before it, so here it applies to `must` alone; moving
    // it to the end of the chain would mark `may` instead.
    static void describe(Record<NeedsRecord>& r) { r.field("must", &NeedsRecord::must).needed().field("may", &NeedsRecord::may); }
};

class NeedsProbe final : public Component {
public:
    Ref<GameObject> target;            // needed
    Ref<Text> label;                   // needed, a component reference
    Ref<GameObject> optional;          // unmarked
    Ref<GameObject> written;           // runtime
    const AudioClip* clip = nullptr;   // needed asset
    Event onDone;                      // needed listener list
    // Empty as a whole it is reported as `list`; once it has entries, the ones that resolve to
    // nothing are reported by index, such as `list[1]`.
    std::vector<Ref<GameObject>> list; // needed array
    // The mark on the inner `must` is enough: the record is entered although the field holding it
    // carries no mark.
    NeedsRecord single;                // a record (not itself marked)
    // With no entries there is no `must` to report, so an empty array here adds nothing, unlike
    // `list`.
    std::vector<NeedsRecord> records;  // records in an array (not itself marked)
    int number = 0;                    // not a reference
    // The expected lists follow the order of these calls, and they are compared whole, so
    // reordering the chain means reordering the cases too.
    static void describe(Describe<NeedsProbe>& d) {
        d.field("target", &NeedsProbe::target).needed()
            .field("label", &NeedsProbe::label).needed()
            .field("optional", &NeedsProbe::optional)
            .field("written", &NeedsProbe::written).runtime()
            .field("clip", &NeedsProbe::clip).needed()
            .field("onDone", &NeedsProbe::onDone).needed()
            .field("list", &NeedsProbe::list).needed()
            .field("single", &NeedsProbe::single)
            .field("records", &NeedsProbe::records)
            .field("number", &NeedsProbe::number);
    }
};
PW_COMPONENT(NeedsProbe);

struct NeedsCase {
    const char* name;
    const char* fields;                 // the probe's fields in scene JSON
    std::vector<std::string> expected;  // empty needs, in declaration order
};

class EmptyNeeds : public ::testing::TestWithParam<NeedsCase> {};

TEST_P(EmptyNeeds, ListsEachNeededFieldLeftEmpty) {
    const NeedsCase& c = GetParam();
    test::TestEngine t;
    // The clip has to be known before the scene loads, or `"clip": "beep"` would find nothing and
    // be listed as empty in the cases that set it.
    t->content().addClip("beep", 0.1);
    // The comma is added only when fields follow; with an empty string it would leave a trailing
    // comma, which is not valid JSON.
    std::string probe = std::string(R"({"type": "NeedsProbe")") + (c.fields[0] ? ", " : "") + c.fields + "}";
    // A carries a Text and P only the probe, so the path "A" can fill `label` while "P" can fill
    // `target` but not `label`.
    t.load("s", R"({"objects": [ {"name": "A", "components": [ {"type": "Text"} ]},
                                 {"name": "P", "components": [ )" + probe + R"( ]} ]})");
    EXPECT_EQ(emptyNeeds(t.component<NeedsProbe>("P")), c.expected);
}

// The case stores only the pointer from `c_str()`, so this string must outlive the test run; a
// local or temporary one would leave the pointer dangling.
const std::string kAllSet =
    R"("target": "A", "label": "A", "clip": "beep", "list": ["A"], "onDone": [ {"target": "A", "component": "GameObject", "op": "SetActive", "arg": 1} ], "single": {"must": "A"})";

// In `array_entry_unset`, "A" resolves while "" and "Nope" do not, giving `list[1]` and `list[2]`.
// In `records_in_array`, entry 0 sets `must`, entry 1 sets only `may` and entry 2 sets nothing, so
// entries 1 and 2 are listed.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyNeeds,
    ::testing::Values(
        NeedsCase{"nothing_set", "", {"target", "label", "clip", "onDone", "list", "single.must"}},
        NeedsCase{"all_needs_set", kAllSet.c_str(), {}},
        // A path to an object without the component leaves a component reference empty.
        NeedsCase{"label_on_object_without_text", R"("target": "P", "label": "P", "clip": "beep", "list": ["A"],
            "onDone": [ {"target": "A", "component": "GameObject", "op": "SetActive", "arg": 0} ], "single": {"must": "A"})",
                  {"label"}},
        NeedsCase{"array_entry_unset", R"("target": "A", "label": "A", "clip": "beep", "list": ["A", "", "Nope"],
            "onDone": [ {"target": "A", "component": "GameObject", "op": "SetActive", "arg": 0} ], "single": {"must": "A"})",
                  {"list[1]", "list[2]"}},
        NeedsCase{"records_in_array", R"("target": "A", "label": "A", "clip": "beep", "list": ["A"],
            "onDone": [ {"target": "A", "component": "GameObject", "op": "SetActive", "arg": 0} ], "single": {"must": "A"},
            "records": [ {"must": "A"}, {"may": "A"}, {} ])",
                  {"records[1].must", "records[2].must"}},
        NeedsCase{"optional_runtime_and_numbers_never", R"("target": "A", "label": "A", "clip": "beep", "list": ["A"],
            "onDone": [ {"target": "A", "component": "GameObject", "op": "SetActive", "arg": 0} ], "single": {"must": "A", "may": ""},
            "optional": "", "written": "")",
                  {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Every component type: only what can be empty is marked needed (a needed integer could never warn).
TEST(NeededFields, OnlyEmptiableFieldsAreMarked) {
    for (auto& [name, type] : Registry::get().all())
        for (const FieldInfo& f : type->fields)
            if (f.need == FieldNeed::Needed) {
                // An EXPECT lets the loop go on, so one run lists each wrongly marked field with
                // its type and kind.
                EXPECT_TRUE(f.canBeEmpty) << name << "." << f.name << " (" << f.kind << ")";
            }
}

// The default content with one needed reference taken out: each is an error naming file, object,
// component and field, said once (a path that matches nothing is the loader's line, made the error), and
// nothing else changes.
struct ContentCase {
    const char* name;
    const char* file;  // under content/
    std::function<void(nlohmann::json&)> mutate;
    const char* error;
    int minErrors;  // 1: exactly one; more: a prefab placed that many times or more
};

nlohmann::json& objectNamed(nlohmann::json& list, const std::string& name) {
    for (auto& o : list)
        if (o.value("name", "") == name) return o;
    throw std::runtime_error("test: no object " + name);
}
nlohmann::json& componentOf(nlohmann::json& object, const std::string& type) { return test::sceneComponent(object, type); }
nlohmann::json& controller(nlohmann::json& scene) {
    return componentOf(objectNamed(scene["objects"], "GameController"), "GameController");
}

class ContentNeeds : public ::testing::TestWithParam<ContentCase> {};

TEST_P(ContentNeeds, EmptyNeededReferenceIsOneError) {
    const ContentCase& c = GetParam();
    test::ScratchDir dir;
    const test::ValidatedCopy v = test::validateEditedCopy(dir, c.file, c.mutate);
    const int errors = v.errors;
    const std::string& out = v.report;
    EXPECT_EQ(v.warnings, 0) << out;
    // Every error is the one taken out (a prefab's once per placed copy), and there is at least one.
    int seen = 0;
    for (const std::string& line : v.lines) {
        if (line.rfind("error: ", 0) != 0) continue;
        ++seen;
        EXPECT_NE(line.find(c.error), std::string::npos) << line;
        EXPECT_NE(line.find("needed"), std::string::npos) << line;
    }
    EXPECT_EQ(seen, errors);
    EXPECT_GE(errors, c.minErrors) << out;
    if (c.minErrors == 1) {
        EXPECT_EQ(errors, 1) << out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ContentNeeds,
    ::testing::Values(
        ContentCase{"timer_panel", "scenes/ZP_Gameplay.json",
                    [](nlohmann::json& s) { controller(s)["Game_Elements"].erase("Timer"); },
                    "scenes/ZP_Gameplay.json: GameController GameController.Game_Elements.Timer", 1},
        ContentCase{"reward_text", "scenes/ZP_Gameplay.json",
                    [](nlohmann::json& s) { controller(s)["Game_Elements"]["levelCompleteReward"] = ""; },
                    "scenes/ZP_Gameplay.json: GameController GameController.Game_Elements.levelCompleteReward", 1},
        ContentCase{"reward_text_path_to_nothing", "scenes/ZP_Gameplay.json",
                    [](nlohmann::json& s) { controller(s)["Game_Elements"]["levelCompleteReward"] = "Canvas/Nowhere"; },
                    "scenes/ZP_Gameplay.json: GameController GameController.Game_Elements.levelCompleteReward: path "
                    "\"Canvas/Nowhere\" matches no object; the field is needed",
                    1},
        ContentCase{"spawn_point", "scenes/ZP_Gameplay.json",
                    [](nlohmann::json& s) { controller(s)["levels"][2].erase("SpawnPoint"); },
                    "scenes/ZP_Gameplay.json: GameController GameController.levels[2].SpawnPoint", 1},
        ContentCase{"story_car", "scenes/ZP_StoryGameplay.json",
                    [](nlohmann::json& s) { componentOf(objectNamed(s["objects"], "Story"), "SchoolGirlScript").erase("Car"); },
                    "scenes/ZP_StoryGameplay.json: Story SchoolGirlScript.Car", 1},
        ContentCase{"story_camera", "scenes/ZP_StoryGameplay.json",
                    [](nlohmann::json& s) {
                        componentOf(objectNamed(s["objects"], "Story"), "SchoolGirlScript")["Cameras"][13] = "";
                    },
                    "scenes/ZP_StoryGameplay.json: Story SchoolGirlScript.Cameras[13]", 1},
        ContentCase{"typer_tick", "scenes/ZP_StoryGameplay.json",
                    [](nlohmann::json& s) {
                        for (auto& c : objectNamed(s["objects"], "Canvas")["children"])
                            if (c.value("name", "") == "Dialogue") componentOf(c, "TextTyper").erase("tikTikSound");
                    },
                    "Canvas/Dialogue TextTyper.tikTikSound", 1},
        ContentCase{"coin_effect", "prefabs/coin.json",
                    [](nlohmann::json& p) { componentOf(p, "Coin").erase("Partical"); },
                    "Coin.Partical: needed", 2}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace pw
