// Watched transforms: the world's watcher hears of every change to a watched transform or one above it,
// naming the object that changed, and of nothing else; the counts follow an object to a new parent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/TestEngine.h"

namespace pw {
namespace {

struct Recorder final : TransformWatcher {
    std::vector<std::string> changed;
    void transformChanged(GameObject& o) override { changed.push_back(o.path()); }
};

struct Move {
    const char* object;
    bool told;
};

void expectTold(test::TestEngine& t, Recorder& r, std::initializer_list<Move> moves, const char* when) {
    for (const Move& m : moves) {
        r.changed.clear();
        t.object(m.object).transform().setLocalPosition({1, 2, 3});
        std::vector<std::string> expected;
        if (m.told) expected.push_back(m.object);
        EXPECT_EQ(r.changed, expected) << m.object << " moved " << when;
    }
}

TEST(TransformWatch, TellsOfChangesAtAndAboveTheWatchedOnly) {
    test::TestEngine t;
    t.load("S", R"({"objects": [
      {"name": "A", "children": [{"name": "B", "children": [{"name": "C"}]}, {"name": "D"}]},
      {"name": "E"}]})");
    Recorder r;
    t->world().setTransformWatcher(&r);
    Transform& c = t.object("A/B/C").transform();
    c.watch();
    EXPECT_EQ(t.object("A").transform().watchesBelow(), 1u);
    EXPECT_EQ(t.object("A").transform().watches(), 0u);
    expectTold(t, r, {{"A/B/C", true}, {"A/B", true}, {"A", true}, {"A/D", false}, {"E", false}}, "while watched");

    t.object("A/B/C").setParent(&t.object("E"), true);
    EXPECT_EQ(t.object("A").transform().watchesBelow(), 0u);
    EXPECT_EQ(t.object("A/B").transform().watchesBelow(), 0u);
    EXPECT_EQ(t.object("E").transform().watchesBelow(), 1u);
    expectTold(t, r, {{"A", false}, {"A/B", false}, {"E", true}, {"E/C", true}}, "after moving under E");

    c.watch();  // counted: two watches need two unwatches
    c.unwatch();
    expectTold(t, r, {{"E", true}}, "watched once more and unwatched once");
    c.unwatch();
    EXPECT_EQ(t.object("E").transform().watchesBelow(), 0u);
    expectTold(t, r, {{"E", false}, {"E/C", false}}, "after the last unwatch");
    t->world().setTransformWatcher(nullptr);
}

}  // namespace
}  // namespace pw
