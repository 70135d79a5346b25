#include "engine/core/Module.h"

namespace pw {

// A function-local static, so registrations made during static initialisation find the list
// constructed.
std::vector<ModuleFactory>& moduleFactories() {
    static std::vector<ModuleFactory> f;
    return f;
}

}  // namespace pw
