/*
 * Resets process-wide state in memory by plain assignments and clears; SaveData's part leaves the
 * preference store alone, so a second start still reads the saved coins and levels.
 */
#include "game/core/NewProcess.h"

#include "game/ads/LoadingAds.h"
#include "game/ads/Logging.h"
#include "game/core/DecalManager.h"
#include "game/core/SaveData.h"
#include "game/frontend/LevelSelectionScript.h"
#include "game/frontend/PlayerSelectionScript.h"

namespace pw {

void startAsNewProcess() {
    SaveData::instance.startOver();
    LevelSelectionScript::instance.clear();
    PlayerSelectionScript::instance.clear();
    DecalManager::selectedDecal = DecalManager::kBeforeAnyStart;
    Logging::disableDebugLogs = false;
    LoadingAds::Notify = nullptr;
}

}  // namespace pw
