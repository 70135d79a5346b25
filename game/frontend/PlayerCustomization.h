#pragma once
// A vehicle model's look: its stored tyres, spoiler and decal set, applied every time the model is shown
// (on the vehicle selection and in the gameplay scene alike), and the layout's previews and confirmations.
// Confirming ("buy") is free: it stores the choice and a purchase mark and takes no coins. A preview lasts
// until the model is next shown, which brings back the stored choice.
//
// An index outside its list (a stored value or a preview field) stops the step that needs it, logged; the
// parts hidden before that stay hidden.
//
// Store keys, p = playerID: reads "PlayerTyres"+p (absent 0), "PlayerSpoilers"+p and "PlayerDecals"+p (only
// when present: absent shows none); writes the same three on confirmation and the marks "tyrePurchased"+p+t,
// "spoilerPurchased"+p+s, "decalsPurchased"+p+d = 2, which nothing reads.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/FieldCodec.h"

namespace pw {

template <class T>
class Describe;
class Validator;

// One wheel position; every position lists its tyre variants in the same order, so one tyre type number
// picks the matching variant at each.
struct TyresModel {
    std::string name;                   // as entered in the layout; nothing reads it
    std::vector<Ref<GameObject>> Models;  // element t is tyre type t

    static void describe(Record<TyresModel>& r) { r.field("name", &TyresModel::name).field("Models", &TyresModel::Models); }
};

class PlayerCustomization final : public Component {
public:
    // The component shown most recently; nothing reads it.
    inline static Ref<PlayerCustomization> instance;

    int playerID = 0;                 // the vehicle's number, part of every key
    Color defaultColor;               // kept, not applied: there is no colour customisation
    std::vector<TyresModel> tyres;
    std::vector<Ref<GameObject>> spoilers;
    std::vector<Ref<GameObject>> decals;
    int activeTyresID = 0;            // under preview
    int activeSpoilerID = 0;
    int activeDecalsID = 0;

    static void describe(Describe<PlayerCustomization>& d);
    void validate(Validator& v) const;

    void onEnable() override;

    void checkTyres();
    void checkSpoilers();
    void checkDecals();
    void updateTyres();
    void updateSpoilers();
    void updateDecals();
    void buyTyres();
    void buySpoilers();
    void buyDecals();
    // The layout's preview buttons set the preview field and show it in one binding.
    void previewTyres(int t);
    void previewSpoiler(int s);
    void previewDecals(int d);

private:
    void showTyres(int t);
};

}  // namespace pw
