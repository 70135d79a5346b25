// Engine folders find the running engine's services and modules by type instead of through the aggregate:
// these pin what a lookup answers while an engine runs, after it ended, and when two providers collide.
#include <gtest/gtest.h>

#include "engine/core/Services.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/scene/SceneRequests.h"
#include "engine/store/Store.h"
#include "engine/time/Time.h"
#include "tests/support/TestEngine.h"

namespace pw {
namespace {

struct Probe {
    int value = 0;
};

TEST(Services, TheRunningEngineAnswersForItsServicesAndModules) {
    {
        test::TestEngine t;
        EXPECT_EQ(findService<World>(), &t->world());
        EXPECT_EQ(findService<Time>(), &t->time());
        EXPECT_EQ(findService<Log>(), &t->log());
        EXPECT_EQ(findService<Store>(), &t->store());
        // The aggregate's own lookup and the one below it are the same.
        ASSERT_NE(findService<Input>(), nullptr);
        EXPECT_EQ(t->module<Input>(), findService<Input>());
        EXPECT_EQ(t->module<PhysicsSystem>(), findService<PhysicsSystem>());
        // A load asked for below the aggregate is the engine's pending load.
        t.add("Next", R"({"objects": [{"name": "Here"}]})");
        service<SceneRequests>().load("Next");
        EXPECT_TRUE(t->loadPending());
        t.frames(1);
        EXPECT_EQ(t->sceneName(), "Next");
        EXPECT_TRUE(t.exists("Here"));
    }
    // Nothing dangles once the engine is gone.
    EXPECT_EQ(findService<World>(), nullptr);
    EXPECT_EQ(findService<Input>(), nullptr);
    EXPECT_EQ(findService<SceneRequests>(), nullptr);
}

TEST(Services, AMissingServiceIsAnErrorNamingIt) {
    EXPECT_EQ(findService<Probe>(), nullptr);
    try {
        service<Probe>();
        FAIL() << "a missing service must throw";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("Probe"), std::string::npos) << e.what();
    }
}

TEST(Services, ASecondProviderIsRefusedAndWithdrawalIsNewestFirst) {
    Probe a{1}, b{2};
    int other = 7;
    Services first;
    first.provide(a);
    first.provide(other);
    {
        Services second;
        EXPECT_THROW(second.provide(b), EngineError);
        EXPECT_EQ(&service<Probe>(), &a) << "the refused provider must not replace the first";
    }
    EXPECT_EQ(findService<Probe>(), &a) << "the refused provider's end must not withdraw the first";
    EXPECT_TRUE(first.withdraw());
    EXPECT_EQ(findService<int>(), nullptr);
    EXPECT_EQ(findService<Probe>(), &a);
    EXPECT_TRUE(first.withdraw());
    EXPECT_EQ(findService<Probe>(), nullptr);
    EXPECT_FALSE(first.withdraw());
    // Free again: another may provide it now.
    Services third;
    third.provide(b);
    EXPECT_EQ(findService<Probe>()->value, 2);
}

TEST(Services, ASecondEngineIsRefusedAndLeavesTheFirstServicesInPlace) {
    test::TestEngine t;
    EXPECT_THROW(Engine second, EngineError);
    EXPECT_EQ(findService<World>(), &t->world());
    EXPECT_EQ(Engine::current(), &t.engine());
}

}  // namespace
}  // namespace pw
