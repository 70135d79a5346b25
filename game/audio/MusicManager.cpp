/*
 * Registers the component type; it has no behaviour to define.
 */
#include "game/audio/MusicManager.h"

#include "engine/scene/Describe.h"

namespace pw {

PW_COMPONENT(MusicManager);

}  // namespace pw
