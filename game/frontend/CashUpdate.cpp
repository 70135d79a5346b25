/*
 * Copies the stored coin balance into the price text once a frame. The text is filled from a
 * second read after the write, so it shows what the store then holds.
 */
#include "game/frontend/CashUpdate.h"

#include "engine/Engine.h"
#include "engine/scene/Describe.h"
#include "game/core/StoreKeys.h"

namespace pw {

PW_COMPONENT(CashUpdate);

void CashUpdate::describe(Describe<CashUpdate>& d) {
    d.field("Price", &CashUpdate::Price).needed().op("updateCash", &CashUpdate::updateCash);
}

void CashUpdate::onStart() { instance = this; }

void CashUpdate::updateCash() {
    Store& store = engine().store();
    store.setInt(keys::kCoin, store.getInt(keys::kCoin, 0));  // an unchanged value costs no write
    Price->text = std::to_string(store.getInt(keys::kCoin, 0));
}

}  // namespace pw
