#pragma once
// How game code reaches the advertising layer: the first loaded entry component, or null when no scene
// loaded one. Callers look it up again before each request, so a request is skipped, silently, exactly
// when the layer is missing at that moment.
#include "engine/Engine.h"
#include "engine/ads/AdvertisingLayer.h"

namespace pw {

inline AdvertisingLayer* loadedAdvertisingLayer() { return engine().world().findFirst<AdvertisingLayer>(); }

}  // namespace pw
