#pragma once
// The gameplay scene's panels, banners and texts that the level controller shows and fills. The end panels
// (the complete panel with its banner, reward display and double button; the failed panel with its banner)
// are needed only where something in the scene can end a level that way: the controller's validation
// checks them against game/core/LevelEnders.h.
#include "engine/core/GameObject.h"
#include "engine/scene/FieldCodec.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace pw {

struct Game_Dialogues {
    Ref<GameObject> levelCompleteText;  // banner during the completion delay
    Ref<GameObject> LevelComplete;      // complete panel
    Ref<GameObject> levelFailedText;    // banner during the failure delay
    Ref<GameObject> LevelFailed;        // failed panel
    Ref<Text> levelCompleteGem;         // not used
    Ref<Text> levelCompleteReward;      // the coin reward on the complete panel
    Ref<GameObject> gameCompleteRewardCoinsObj;  // reward display of the complete panel
    Ref<GameObject> doubleRewardBtn;
    Ref<GameObject> PauseMenu;
    Ref<GameObject> LoadingScreen;  // loading panel that reloads the gameplay scene
    Ref<GameObject> Timer;          // countdown panel
    Ref<Text> Timer_txt;
    Ref<GameObject> objectivePanel;  // not used
    Ref<Text> objectiveText;         // not used
    Ref<Image> fuelBar;              // filled when the level starts

    static void describe(Record<Game_Dialogues>& r) {
        r.field("levelCompleteText", &Game_Dialogues::levelCompleteText)
            .field("LevelComplete", &Game_Dialogues::LevelComplete)
            .field("levelFailedText", &Game_Dialogues::levelFailedText)
            .field("LevelFailed", &Game_Dialogues::LevelFailed)
            .field("levelCompleteGem", &Game_Dialogues::levelCompleteGem)
            .field("levelCompleteReward", &Game_Dialogues::levelCompleteReward)
            .field("gameCompleteRewardCoinsObj", &Game_Dialogues::gameCompleteRewardCoinsObj)
            .field("doubleRewardBtn", &Game_Dialogues::doubleRewardBtn)
            .field("PauseMenu", &Game_Dialogues::PauseMenu).needed()
            .field("LoadingScreen", &Game_Dialogues::LoadingScreen).needed()
            .field("Timer", &Game_Dialogues::Timer).needed()
            .field("Timer_txt", &Game_Dialogues::Timer_txt)
            .field("objectivePanel", &Game_Dialogues::objectivePanel)
            .field("objectiveText", &Game_Dialogues::objectiveText)
            .field("fuelBar", &Game_Dialogues::fuelBar).needed();
    }
};

}  // namespace pw
