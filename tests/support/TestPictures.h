#pragma once
// PNG and JPEG files made in memory for the download tests.
#include <stb/stb_image_write.h>

#include <string>
#include <vector>

namespace pw::test {

inline void appendBytes(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

// A w x h picture whose pixel (x, y) is (x, y, 7, 255).
inline std::string pngOf(int w, int h) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
            p[0] = static_cast<unsigned char>(x);
            p[1] = static_cast<unsigned char>(y);
            p[2] = 7;
            p[3] = 255;
        }
    std::string out;
    stbi_write_png_to_func(appendBytes, &out, w, h, 4, px.data(), w * 4);
    return out;
}

// The same picture as a JPEG (its colours only near the PNG's).
inline std::string jpegOf(int w, int h) {
    std::vector<unsigned char> px(static_cast<std::size_t>(w) * h * 3);
    for (std::size_t i = 0; i < px.size(); ++i) px[i] = static_cast<unsigned char>(i * 7);
    std::string out;
    stbi_write_jpg_to_func(appendBytes, &out, w, h, 3, px.data(), 90);
    return out;
}

}  // namespace pw::test
