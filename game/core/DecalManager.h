#pragma once
// The decal selector: stores the default decal once and reports the selected one. Its selection
// operations are placeholders that the customisation screen does not use.
//
// Store keys: reads "FirstTime" and "Decal"; writes "Decal" = 10 and then "FirstTime" = 1 on the first
// start only.
#include <vector>

#include "engine/core/Component.h"

namespace pw {

template <class T>
class Describe;

class DecalManager final : public Component {
public:
    static constexpr int kBeforeAnyStart = 10;
    static int selectedDecal;  // the value of "Decal" read at the last start; kBeforeAnyStart before any

    std::vector<Ref<GameObject>> body;
    int currentDecal = 10;
    int temp = 0;
    int tmp = 0;
    std::vector<int> Handles;

    static void describe(Describe<DecalManager>& d);

    void onStart() override;

    void SelectDecal(int) {}
    void OnDecalSelection() {}
    void Apply() {}
    void NotApply() {}
    void Back() {}
};

}  // namespace pw
