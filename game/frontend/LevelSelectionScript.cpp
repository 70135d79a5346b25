/*
 * Handles the choice of mode and level and unlocks the level buttons from the store. onStart
 * publishes a shared record; PlayMode and PlayLevel change the component's own fields and then
 * call handOn, which copies them into that record for its readers. A change to ModeId or
 * CurrentLevel therefore needs a handOn after it. CheckLevel only ever unlocks, so the locked look
 * must come from the layout.
 */
#include "game/frontend/LevelSelectionScript.h"

#include "engine/Engine.h"
#include "engine/scene/Describe.h"
#include "engine/ui/Button.h"
#include "game/audio/SoundManager.h"
#include "game/core/SaveData.h"
#include "game/core/StoreKeys.h"

namespace pw {

PW_COMPONENT(LevelSelectionScript);

void LevelSelectionScript::describe(Describe<LevelSelectionScript>& d) {
    d.field("Loading", &LevelSelectionScript::Loading).needed()
        .field("Loading1", &LevelSelectionScript::Loading1).needed()
        .field("Level", &LevelSelectionScript::Level)
        .field("LockImg", &LevelSelectionScript::LockImg)
        .field("ModeSelection", &LevelSelectionScript::ModeSelection).needed()
        .field("LevelSelection", &LevelSelectionScript::LevelSelection).needed()
        .field("ModeId", &LevelSelectionScript::ModeId)
        .field("CurrentLevel", &LevelSelectionScript::CurrentLevel)
        .op("PlayMode", &LevelSelectionScript::PlayMode)
        .op("PlayLevel", &LevelSelectionScript::PlayLevel)
        .op("BackBtn", &LevelSelectionScript::BackBtn)
        .op("ButtonSound", &LevelSelectionScript::ButtonSound)
        .op("CheckLevel", &LevelSelectionScript::CheckLevel)
        .validate(&LevelSelectionScript::validate);
}

void LevelSelectionScript::validate(Validator& v) const {
    for (size_t i = 0; i < Level.size(); ++i) {
        GameObject* b = Level[i].get();
        std::string which = "Level[" + std::to_string(i) + "]";
        if (!b) {
            v.error(which + " is not set");
            continue;
        }
        Button* button = b->getComponent<Button>();
        if (!button) v.error(which + " (" + b->path() + ") has no Button");
        // child(1) is used below and in CheckLevel, so two children are the least a button may
        // have.
        if (b->childCount() < 2) {
            v.error(which + " (" + b->path() + ") needs its lock overlay as its second child");
            continue;
        }
        // The screen only unlocks: a button laid out unlocked would stay pressable whatever the store says.
        if ((button && button->interactable) || !b->child(1).activeSelf())
            v.warning(which + " (" + b->path() + ") must be laid out locked: not interactable, lock shown");
    }
}

void LevelSelectionScript::onStart() {
    record_ = std::make_shared<LevelChoice>();
    // handOn writes through record_, so the record is created first; the published pointer shares
    // it and sees the later choices too.
    instance.publish(record_);
    handOn();
    CheckLevel();
}

void LevelSelectionScript::handOn() {
    if (!record_) return;  // not started yet: onStart hands on what the layout set
    record_->ModeId = ModeId;
    record_->CurrentLevel = CurrentLevel;
}

void LevelSelectionScript::CheckLevel() {
    Store& store = engine().store();
    // Index 0 is marked unlocked before the loop reads the store, so the first button opens even
    // on a fresh install.
    store.setInt(keys::numberedKey(keys::kLevelPrefix, 0), 1);
    for (int i = 0; i < static_cast<int>(Level.size()); ++i) {
        // Only the value 1 unlocks. With 1 stored for indexes 0 and 1 and nothing for 2, the first
        // two buttons open and the third keeps its layout state.
        if (store.getInt(keys::numberedKey(keys::kLevelPrefix, i), 0) != 1) continue;
        engine().log().info("Level " + std::to_string(i));
        GameObject& button = *at(Level, i, "Level");
        Button* b = button.getComponent<Button>();
        if (!b) throw EngineError(button.path() + " has no Button");
        b->interactable = true;
        button.child(1).setActive(false);
    }
}

void LevelSelectionScript::PlayMode(int Modeid) {
    ModeId = Modeid;
    handOn();
    engine().store().setInt(keys::kMode, Modeid);
    // Any mode is stored and handed on, but only mode 1 moves to the level screen.
    if (ModeId == 1) {
        ModeSelection->setActive(false);
        LevelSelection->setActive(true);
    }
}

void LevelSelectionScript::PlayLevel(int LevelId) {
    CurrentLevel = LevelId;
    handOn();
    // The level is set in both the record and the save data before the loading object is shown, so
    // code woken by it finds the new choice.
    SaveData::instance.CurrentLevel = LevelId;
    Loading->setActive(true);
}

void LevelSelectionScript::BackBtn() { Loading1->setActive(true); }

void LevelSelectionScript::ButtonSound() {
    SoundManager::clickFirstLoaded();
}

}  // namespace pw
