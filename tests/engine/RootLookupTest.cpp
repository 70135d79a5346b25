// Paths among many roots go through the world's name index: what it finds must be what a walk of the roots
// in search order finds, after every change that moves, renames, adds or removes a root.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestEngine.h"

namespace pw {
namespace {

// The object a path's first segment names, found by walking the roots in search order: the reference.
GameObject* walk(World& w, const std::string& name, int index) {
    for (GameObject* r : w.roots())
        if (r->name() == name && index-- == 0) return r;
    return nullptr;
}

class RootLookup : public ::testing::Test {
protected:
    // 100 roots: "Item" and "Crate" alternating, each with a child "Tip" - more than the walk threshold.
    void SetUp() override {
        std::string objects;
        for (int i = 0; i < 100; ++i)
            objects += std::string(i ? "," : "") + R"({"name": ")" + (i % 2 ? "Crate" : "Item") +
                       R"(", "children": [{"name": "Tip"}]})";
        t.load("Many", R"({"objects": [)" + objects + "]}");
    }
    void expectSameAsWalk(const char* when) {
        World& w = t->world();
        for (const char* name : {"Item", "Crate", "Other", "Late"})
            for (int i : {0, 1, 25, 48, 49, 50, 51}) {
                const std::string path = std::string(name) + (i ? "[" + std::to_string(i) + "]" : "");
                EXPECT_EQ(w.find(path), walk(w, name, i)) << when << ": " << path;
                EXPECT_EQ(w.find(path + "/Tip"), walk(w, name, i) ? walk(w, name, i)->find("Tip") : nullptr)
                    << when << ": " << path;
            }
    }
    test::TestEngine t;
};

TEST_F(RootLookup, FindsWhatAWalkOfTheRootsFindsAfterEveryChange) {
    World& w = t->world();
    expectSameAsWalk("loaded");
    w.find("Item[3]")->setName("Other");
    expectSameAsWalk("a root renamed");
    w.createObject("Item");
    w.createObject("Late");
    expectSameAsWalk("roots added");
    w.setParent(*w.find("Item[10]"), w.find("Crate[2]"), false);
    expectSameAsWalk("a root made a child");
    w.setParent(*w.find("Crate[2]/Item"), nullptr, false);
    expectSameAsWalk("a child made a root");
    w.markSurvivesLoads(*w.find("Item[20]"));
    expectSameAsWalk("a root surviving loads");  // survivors come first in search order
    w.destroy(*w.find("Crate[5]"));
    t.frames(1);
    expectSameAsWalk("a root destroyed");
}

}  // namespace
}  // namespace pw
