#pragma once
// An empty component kept so that scenes naming it load: no fields, no behaviour.
//
// Store keys: none.
#include "engine/core/Component.h"

namespace pw {

template <class T>
class Describe;

class MusicManager final : public Component {
public:
    static void describe(Describe<MusicManager>&) {}
};

}  // namespace pw
