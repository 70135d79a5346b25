#include "engine/ads/AdvertLayer.h"

namespace pw {

PW_ENGINE_MODULE(AdvertLayer, 50);

}  // namespace pw
