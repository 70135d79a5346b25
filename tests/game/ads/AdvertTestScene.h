#pragma once
// The advertising layer's entry object as a scene carries it, for tests that need adverts loaded, and a
// look at the test-mode layer's state.
#include <string>

#include "engine/ads/AdvertLayer.h"
#include "tests/support/TestEngine.h"

namespace pw::test {

inline std::string advertisingLayerObject(double rewardedDelay = 2) {
    return R"({"name": "Ads", "components": [{"type": "AdvertisingLayer", "rewardedDelay": )" +
           std::to_string(rewardedDelay) + "}]}";
}

inline AdvertLayer& adverts(TestEngine& t) { return *t->module<AdvertLayer>(); }

// Advert requests since the engine started (the layer's own first load included).
inline int advertCount(TestEngine& t) { return t.count("advert", ""); }

}  // namespace pw::test
