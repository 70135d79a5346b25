#include "engine/input/Input.h"

namespace pw {

PW_ENGINE_MODULE(Input, 0);

}  // namespace pw
