#pragma once
// The mode-and-level selection screen. It opens on the panel of mode buttons; mode 1 swaps it for the
// level grid, where only unlocked levels can be pressed. A choice is handed to the gameplay scene in
// three places: the record behind `instance` (ModeId, CurrentLevel), SaveData::CurrentLevel and the
// store key "Mode". The screen only ever unlocks buttons: the layout shows them all locked (not
// interactable, second child = lock overlay shown).
//
// Store keys: writes "Level0" = 1 and reads "Level"+n for every level button at each lock refresh;
// writes "Mode" on each mode choice.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "game/core/SelectionRecord.h"

namespace pw {

template <class T>
class Describe;
class Validator;

// What the screen last chose, as the gameplay scene reads it after the screen is gone.
struct LevelChoice {
    int ModeId = 0;
    int CurrentLevel = 0;
};

class LevelSelectionScript final : public Component {
public:
    // The choice of the screen that started last; it keeps its values after that screen's scene is
    // unloaded and is replaced only when another selection screen starts. Empty in a new process.
    inline static SelectionRecord<LevelChoice> instance{"level-selection choice"};

    Ref<GameObject> Loading;   // loading panel on to the gameplay scene
    Ref<GameObject> Loading1;  // loading panel back to the previous screen
    std::vector<Ref<GameObject>> Level;    // level buttons in level order; child 1 of each is its lock
    std::vector<Ref<GameObject>> LockImg;  // the locks as laid out; the refresh does not use them
    Ref<GameObject> ModeSelection;
    Ref<GameObject> LevelSelection;
    // The screen's choice, starting from the layout's values. Every change is handed on to the record
    // at once.
    int ModeId = 0;
    int CurrentLevel = 0;

    static void describe(Describe<LevelSelectionScript>& d);
    void validate(Validator& v) const;

    void onStart() override;

    void PlayMode(int Modeid);
    void PlayLevel(int LevelId);
    void BackBtn();
    void ButtonSound();
    void CheckLevel();

private:
    void handOn();
    std::shared_ptr<LevelChoice> record_;
};

}  // namespace pw
