/*
 * Dresses a vehicle model by switching part objects on and off. The store holds the confirmed
 * choice, while the three active...ID fields hold the one being tried on. Enabling the component
 * runs the check methods, which show what the store says. The preview methods set a field and run
 * the matching update method, which shows that part without storing it; the buy methods run the
 * same update first and then write the field to the store. Tyres are switched at every wheel
 * position together, spoilers and decals as one list each.
 */
#include "game/frontend/PlayerCustomization.h"

#include "engine/Engine.h"
#include "engine/scene/Describe.h"
#include "game/core/StoreKeys.h"

namespace pw {

PW_COMPONENT(PlayerCustomization);

namespace {
void hideAll(const std::vector<Ref<GameObject>>& parts) {
    for (auto& p : parts) p->setActive(false);
}
// Hiding the whole list first means the caller need not know which part was showing. `what` names
// the list when the index is outside it.
void showOne(const std::vector<Ref<GameObject>>& parts, int i, const char* what) {
    hideAll(parts);
    at(parts, i, what)->setActive(true);
}
}  // namespace

void PlayerCustomization::describe(Describe<PlayerCustomization>& d) {
    d.field("playerID", &PlayerCustomization::playerID)
        .field("defaultColor", &PlayerCustomization::defaultColor)
        .field("tyres", &PlayerCustomization::tyres)
        .field("spoilers", &PlayerCustomization::spoilers)
        .field("decals", &PlayerCustomization::decals)
        .field("activeTyresID", &PlayerCustomization::activeTyresID)
        .field("activeSpoilerID", &PlayerCustomization::activeSpoilerID)
        .field("activeDecalsID", &PlayerCustomization::activeDecalsID)
        .op("checkTyres", &PlayerCustomization::checkTyres)
        .op("checkSpoilers", &PlayerCustomization::checkSpoilers)
        .op("checkDecals", &PlayerCustomization::checkDecals)
        .op("updateTyres", &PlayerCustomization::updateTyres)
        .op("updateSpoilers", &PlayerCustomization::updateSpoilers)
        .op("updateDecals", &PlayerCustomization::updateDecals)
        .op("buyTyres", &PlayerCustomization::buyTyres)
        .op("buySpoilers", &PlayerCustomization::buySpoilers)
        .op("buyDecals", &PlayerCustomization::buyDecals)
        .op("previewTyres", &PlayerCustomization::previewTyres)
        .op("previewSpoiler", &PlayerCustomization::previewSpoiler)
        .op("previewDecals", &PlayerCustomization::previewDecals)
        .validate(&PlayerCustomization::validate);
}

void PlayerCustomization::validate(Validator& v) const {
    // One tyre type number picks a variant at every position, so every position needs as many.
    for (size_t i = 1; i < tyres.size(); ++i)
        if (tyres[i].Models.size() != tyres[0].Models.size())
            v.error("tyres[" + std::to_string(i) + "] has " + std::to_string(tyres[i].Models.size()) +
                    " variants but tyres[0] has " + std::to_string(tyres[0].Models.size()));
    // Reports each empty slot by list name and position, since hideAll goes through every entry of
    // a list, not just the one to be shown.
    auto unset = [&](const std::vector<Ref<GameObject>>& list, const std::string& name) {
        for (size_t i = 0; i < list.size(); ++i)
            if (!list[i]) v.error(name + "[" + std::to_string(i) + "] is not set");
    };
    for (size_t i = 0; i < tyres.size(); ++i) unset(tyres[i].Models, "tyres[" + std::to_string(i) + "].Models");
    unset(spoilers, "spoilers");
    unset(decals, "decals");
    // Testing position 0 is enough: if another position has variants while this one has none, the
    // count comparison above already reports it. Empty spoiler and decal lists pass, because a
    // vehicle without a stored choice shows none.
    if (!tyres.empty() && tyres[0].Models.empty()) v.error("tyres[0].Models is empty: tyre type 0 cannot be shown");
}

void PlayerCustomization::onEnable() {
    instance = this;
    checkTyres();
    checkSpoilers();
    checkDecals();
}

// The same number is used at each position: t = 2 shows Models[2] on every wheel. Hiding runs as a
// separate pass, so all old variants are gone before the first new one appears.
void PlayerCustomization::showTyres(int t) {
    for (auto& position : tyres) hideAll(position.Models);
    for (auto& position : tyres) at(position.Models, t, "tyres[].Models")->setActive(true);
}

// An absent key reads as 0, so a vehicle that was never customised still gets tyre type 0.
void PlayerCustomization::checkTyres() {
    showTyres(engine().store().getInt(keys::numberedKey(keys::kPlayerTyresPrefix, playerID), 0));
}

void PlayerCustomization::checkSpoilers() {
    Store& store = engine().store();
    const std::string key = keys::numberedKey(keys::kPlayerSpoilersPrefix, playerID);
    hideAll(spoilers);
    // Spoiler 0 is a real part, so a default of 0 could not mean "none chosen"; hasKey tells the
    // two apart.
    if (store.hasKey(key)) at(spoilers, store.getInt(key, 0), "spoilers")->setActive(true);
}

void PlayerCustomization::checkDecals() {
    Store& store = engine().store();
    const std::string key = keys::numberedKey(keys::kPlayerDecalsPrefix, playerID);
    hideAll(decals);
    if (store.hasKey(key)) at(decals, store.getInt(key, 0), "decals")->setActive(true);
}

// The update methods read only the preview fields, so the stored choice stays as it was.
void PlayerCustomization::updateTyres() { showTyres(activeTyresID); }
void PlayerCustomization::updateSpoilers() { showOne(spoilers, activeSpoilerID, "spoilers"); }
void PlayerCustomization::updateDecals() { showOne(decals, activeDecalsID, "decals"); }

void PlayerCustomization::buyTyres() {
    // Showing comes before storing: an index outside the list stops here, and neither key is
    // written.
    updateTyres();
    Store& store = engine().store();
    store.setInt(keys::numberedKey(keys::kPlayerTyresPrefix, playerID), activeTyresID);
    store.setInt(keys::numberedKey(keys::kTyrePurchasedPrefix, playerID, activeTyresID), 2);
}

void PlayerCustomization::buySpoilers() {
    updateSpoilers();
    Store& store = engine().store();
    // This key is overwritten by each confirmation, whereas the mark below has a key for each
    // vehicle and spoiler pair. With playerID 1 and activeSpoilerID 3, the choice becomes 3 and
    // the mark for 1 and 3 becomes 2.
    store.setInt(keys::numberedKey(keys::kPlayerSpoilersPrefix, playerID), activeSpoilerID);
    store.setInt(keys::numberedKey(keys::kSpoilerPurchasedPrefix, playerID, activeSpoilerID), 2);
}

void PlayerCustomization::buyDecals() {
    updateDecals();
    Store& store = engine().store();
    store.setInt(keys::numberedKey(keys::kPlayerDecalsPrefix, playerID), activeDecalsID);
    store.setInt(keys::numberedKey(keys::kDecalsPurchasedPrefix, playerID, activeDecalsID), 2);
}

void PlayerCustomization::previewTyres(int t) {
    // The field must be set before the update reads it, and it keeps the number for a later
    // buyTyres.
    activeTyresID = t;
    updateTyres();
}

void PlayerCustomization::previewSpoiler(int s) {
    activeSpoilerID = s;
    updateSpoilers();
}

void PlayerCustomization::previewDecals(int d) {
    activeDecalsID = d;
    updateDecals();
}

}  // namespace pw
