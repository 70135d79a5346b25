// A headless start in a process that ran the game before (a session's restart, the explorer's seeds and
// restarts) starts as a new process does: nothing the game holds for its process carries over from the
// run before. Each row leaves one such value as a run would and says what a new process reads.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Launch.h"
#include "game/ads/LoadingAds.h"
#include "game/ads/Logging.h"
#include "game/core/DecalManager.h"
#include "game/core/SaveData.h"
#include "game/frontend/LevelSelectionScript.h"
#include "game/frontend/PlayerSelectionScript.h"
#include "tests/engine/ScratchDir.h"

namespace pw {
namespace {

TEST(NewProcess, AHeadlessStartForgetsWhatTheRunBeforeLeftInTheProcess) {
    struct Row {
        const char* what;
        std::function<void()> leave;    // as the run before left it
        std::function<bool()> isFresh;  // as a new process has it
    };
    SaveData& data = SaveData::instance;
    const std::vector<Row> rows = {
        {"the level a gameplay scene plays without a choice", [&] { data.CurrentLevel = 7; },
         [&] { return data.CurrentLevel == 5; }},
        {"the ship and lift levels and the player", [&] { data.CurrentLevelShip = data.CurrentLevelHeleped = data.CurrentPlayer = 3; },
         [&] { return data.CurrentLevelShip == 0 && data.CurrentLevelHeleped == 0 && data.CurrentPlayer == 0; }},
        {"the level screen's choice", [] { LevelSelectionScript::instance.publish(std::make_shared<LevelChoice>()); },
         [] { return !LevelSelectionScript::instance; }},
        {"the vehicle screen's choice",
         [] { PlayerSelectionScript::instance.publish(std::make_shared<PlayerSelectionRecord>()); },
         [] { return !PlayerSelectionScript::instance; }},
        {"the decal read at the last start", [] { DecalManager::selectedDecal = 2; },
         [] { return DecalManager::selectedDecal == 10; }},
        {"the advert layer's log switch", [] { Logging::disableDebugLogs = true; },
         [] { return !Logging::disableDebugLogs; }},
        {"the advert loading screen's callback", [] { LoadingAds::Notify = [] {}; },
         [] { return !LoadingAds::Notify; }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        test::ScratchDir dir;
        LaunchOptions options;
        options.engine.content = std::string(PW_SOURCE_DIR) + "/tests/content/two_scenes";
        options.engine.dataDir = dir / "data";
        options.engine.headless = true;
        row.leave();
        ASSERT_FALSE(row.isFresh()) << "the row must leave something to forget";
        std::string error;
        std::unique_ptr<Engine> engine = launchHeadless(options, sessionClockStart(), error);
        ASSERT_TRUE(engine) << error;
        EXPECT_TRUE(row.isFresh());
    }
}

}  // namespace
}  // namespace pw
