/*
 * Seeds the stored decal on the first start, then publishes the stored value through the static
 * selectedDecal, which outlives the component.
 */
#include "game/core/DecalManager.h"

#include "engine/Engine.h"
#include "engine/scene/Describe.h"
#include "game/core/StoreKeys.h"

namespace pw {

PW_COMPONENT(DecalManager);

int DecalManager::selectedDecal = kBeforeAnyStart;

void DecalManager::describe(Describe<DecalManager>& d) {
    d.field("body", &DecalManager::body)
        .field("currentDecal", &DecalManager::currentDecal)
        .field("temp", &DecalManager::temp)
        .field("tmp", &DecalManager::tmp)
        .field("Handles", &DecalManager::Handles)
        .op("SelectDecal", &DecalManager::SelectDecal)
        .op("OnDecalSelection", &DecalManager::OnDecalSelection)
        .op("Apply", &DecalManager::Apply)
        .op("NotApply", &DecalManager::NotApply)
        .op("Back", &DecalManager::Back);
}

void DecalManager::onStart() {
    Store& store = engine().store();
    // Any stored value but 1 counts as a first start and overwrites a decal already there.
    if (store.getInt(keys::kFirstTime, 0) != 1) {
        store.setInt(keys::kDecal, 10);
        store.setInt(keys::kFirstTime, 1);
    }
    // Reads back 10 right after seeding; on later starts an absent key gives 0.
    selectedDecal = store.getInt(keys::kDecal, 0);
    engine().log().info("Value Of Decal : " + std::to_string(selectedDecal));
}

}  // namespace pw
