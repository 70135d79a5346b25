#pragma once
// The coin display: shows the balance on any screen, read afresh every frame. It writes back the value it
// has just read, so the key exists (0) from the first frame of a fresh install on; it never changes the
// amount.
//
// Store keys: reads and writes "Coin" (int, absent 0).
#include "engine/core/Component.h"
#include "engine/ui/Text.h"

namespace pw {

template <class T>
class Describe;

class CashUpdate final : public Component {
public:
    // The display that started last; nothing reads it.
    inline static Ref<CashUpdate> instance;

    Ref<Text> Price;  // shows the balance

    static void describe(Describe<CashUpdate>& d);

    void onStart() override;
    void onUpdate() override { updateCash(); }

    void updateCash();
};

}  // namespace pw
