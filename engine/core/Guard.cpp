/*
 * Sends a fault to the running engine's log, or to standard error, through escapeControl, when no
 * log is provided.
 */
#include "engine/core/Guard.h"

#include <iostream>

#include "engine/core/Services.h"
#include "engine/log/Escape.h"
#include "engine/log/Log.h"

namespace pw {

void reportFault(const std::string& who, const char* what) {
    if (Log* log = findService<Log>()) log->error(who + ": " + what);
    else std::cerr << "error: " << escapeControl(who + ": " + what) << "\n";
}

}  // namespace pw
