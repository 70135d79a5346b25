// The picture decoder on any bytes, as a download hands them over: a decoded picture or a failure, never a
// crash, a hang or an allocation past the decode budget (engine/web/DecodePicture.h).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/web/DecodePicture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const pw::DecodedPicture p = pw::decodePicture(std::string_view(reinterpret_cast<const char*>(data), size));
    const bool whole = p.width > 0 && p.height > 0 && p.width <= pw::kMaxDecodableSide &&
                       p.height <= pw::kMaxDecodableSide &&
                       p.rgba.size() == static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4;
    if (p.error.empty() != whole) __builtin_trap();  // a success has all its pixels, a failure none
    return 0;
}
