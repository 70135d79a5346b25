#pragma once
// Decodes a downloaded picture into RGBA pixels, on whatever thread calls it.
//
// Only PNG and JPEG are read, told by their signatures; the decoder inside is built with those two formats
// alone, so no other format's code is ever handed outside bytes. A picture wider or taller than `maxSide`
// (never more than kMaxDecodableSide) is refused from its header before a pixel is decoded, and one call
// allocates at most kDecodeBudget bytes while it runs: a small file that would inflate past that (a PNG
// whose compressed data expands without end) is refused instead of grown into.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pw {

inline constexpr int kMaxDecodableSide = 4096;
// The largest picture's working set: a 16-bit RGBA PNG of 4096 x 4096 inflates to 128 MiB, is converted
// into another 128 MiB and then to 64 MiB of 8-bit pixels.
inline constexpr std::size_t kDecodeBudget = std::size_t{384} << 20;

struct DecodedPicture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // width x height x 4
    std::string error;                // empty when decoded: what a failed request's log line says
};

DecodedPicture decodePicture(std::string_view bytes, int maxSide = kMaxDecodableSide);

}  // namespace pw
