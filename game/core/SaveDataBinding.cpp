/*
 * Forwards two operations a layout can call to the SaveData instance: ModeID ends in the
 * preference store, while CurrentLevel only sets a member.
 */
#include "game/core/SaveDataBinding.h"

#include "engine/scene/Describe.h"
#include "game/core/SaveData.h"

namespace pw {

PW_COMPONENT(SaveDataBinding);

void SaveDataBinding::describe(Describe<SaveDataBinding>& d) {
    d.op("ModeID", &SaveDataBinding::ModeID).op("CurrentLevel", &SaveDataBinding::CurrentLevel);
}

void SaveDataBinding::ModeID(int value) { SaveData::instance.ModeID(value); }

void SaveDataBinding::CurrentLevel(int value) { SaveData::instance.CurrentLevel = value; }

}  // namespace pw
