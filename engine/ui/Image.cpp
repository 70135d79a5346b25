/*
 * Clamps the fill amount that scene data wrote straight into the field, past the setter, and logs
 * a warning if that changed it.
 */
#include "engine/ui/Image.h"

#include <cstdio>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Services.h"
#include "engine/log/Log.h"
#include "engine/log/OutsideText.h"

namespace pw {

void Image::onCreate() {
    const float given = fill_;
    setFillAmount(given);
    // NaN equals nothing, so it is reported too and drawn as 0.
    if (given == fill_) return;
    if (Log* log = findService<Log>()) {
        char text[96];
        std::snprintf(text, sizeof text, "Image.fillAmount %g is outside 0..1; it is drawn as %g", static_cast<double>(given),
                      static_cast<double>(fill_));
        log->warning(cutPath(gameObject().path()) + " " + text);
    }
}

}  // namespace pw
