#include "engine/web/DecodePicture.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

// The decoder's allocations go through a budget of the calling thread, so that one decode can never take
// more than kDecodeBudget, whatever its input claims.
namespace {

thread_local std::size_t budgetLeft = 0;

struct alignas(16) Block {
    std::size_t size;
};

void* budgetMalloc(std::size_t n) {
    if (n > budgetLeft) return nullptr;
    auto* b = static_cast<Block*>(std::malloc(sizeof(Block) + n));
    if (!b) return nullptr;
    b->size = n;
    budgetLeft -= n;
    return b + 1;
}

void budgetFree(void* p) {
    if (!p) return;
    Block* b = static_cast<Block*>(p) - 1;
    budgetLeft += b->size;
    std::free(b);
}

void* budgetRealloc(void* p, std::size_t n) {
    if (!p) return budgetMalloc(n);
    Block* b = static_cast<Block*>(p) - 1;
    const std::size_t old = b->size;
    if (n > old && n - old > budgetLeft) return nullptr;
    auto* grown = static_cast<Block*>(std::realloc(b, sizeof(Block) + n));
    if (!grown) return nullptr;
    budgetLeft = budgetLeft + old - n;
    grown->size = n;
    return grown + 1;
}

}  // namespace

// Debian's libstb holds every format stb_image knows (PNM, HDR, PSD, GIF, PIC, TGA, BMP...), each one more
// parser for a stranger's bytes: this file builds its own copy with PNG only, private to it. Its JPEG
// decoder (2.27) reads and writes past its tables on corrupt data, as the fuzzer showed within seconds:
// JPEG goes to libjpeg-turbo instead.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// A header claiming more than this is refused at once; one within it is checked against our own bound
// before any pixel is decoded, so that the message can say how large it claims to be.
#define STBI_MAX_DIMENSIONS 65535
#define STBI_MALLOC(size) budgetMalloc(size)
#define STBI_REALLOC(p, size) budgetRealloc(p, size)
#define STBI_FREE(p) budgetFree(p)
#include <stb/stb_image.h>

#include <jpeglib.h>

#include <csetjmp>

namespace pw {

namespace {

bool isPng(std::string_view b) { return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0; }
bool isJpeg(std::string_view b) { return b.size() >= 3 && std::memcmp(b.data(), "\xff\xd8\xff", 3) == 0; }

// stb_image 2.27 copies an empty first IDAT chunk of a PNG into a buffer it has not made yet (a null
// pointer, undefined however few the bytes): no encoder writes one, so such a PNG is refused here.
bool pngDataStartsWithBytes(std::string_view b) {
    const auto at = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[k])); };
    for (std::size_t i = 8; i + 8 <= b.size();) {
        const std::uint32_t length = at(i) << 24 | at(i + 1) << 16 | at(i + 2) << 8 | at(i + 3);
        if (b.substr(i + 4, 4) == "IDAT") return length > 0;
        if (length > b.size()) return true;
        i += 12 + std::size_t{length};
    }
    return true;
}

// libjpeg reports a fault by a call that must not return: back to the decode's start, which gives up.
struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf back;
};
[[noreturn]] void jpegFault(j_common_ptr c) { std::longjmp(reinterpret_cast<JpegErrors*>(c->err)->back, 1); }
// libjpeg warns of damaged or missing data and fills the rest in grey: a picture cut short is a failure.
void jpegWarning(j_common_ptr c, int level) {
    if (level < 0) jpegFault(c);
}
void jpegNoOutput(j_common_ptr) {}

// A progressive JPEG may hold scan after scan of nothing, each a pass over the whole picture: more than any
// encoder writes is refused.
constexpr int kMaxJpegScans = 256;
void jpegProgress(j_common_ptr c) {
    auto* d = reinterpret_cast<j_decompress_ptr>(c);
    if (d->input_scan_number > kMaxJpegScans) jpegFault(c);
}

// Fills `out` or sets its error. Nothing with a destructor is made between the setjmp and a fault.
void decodeJpeg(std::string_view bytes, int side, DecodedPicture& out) {
    jpeg_decompress_struct info{};
    JpegErrors errors{};
    jpeg_progress_mgr progress{};
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegFault;
    errors.manager.emit_message = jpegWarning;
    errors.manager.output_message = jpegNoOutput;
    progress.progress_monitor = jpegProgress;
    if (setjmp(errors.back)) {
        jpeg_destroy_decompress(&info);
        out.rgba.clear();
        out.width = out.height = 0;
        if (out.error.empty()) out.error = "the picture does not decode";
        return;
    }
    jpeg_create_decompress(&info);
    info.progress = &progress;
    info.mem->max_memory_to_use = static_cast<long>(kDecodeBudget);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    if (info.image_width > static_cast<unsigned>(side) || info.image_height > static_cast<unsigned>(side)) {
        out.error = "the picture is " + std::to_string(info.image_width) + " x " + std::to_string(info.image_height) +
                    ", over " + std::to_string(side) + " on a side";
        jpeg_destroy_decompress(&info);
        return;
    }
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const std::size_t w = info.output_width, h = info.output_height;
    if (w == 0 || h == 0 || info.output_components != 4) jpegFault(reinterpret_cast<j_common_ptr>(&info));
    out.rgba.resize(w * h * 4);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgba.data() + std::size_t{info.output_scanline} * w * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    out.width = static_cast<int>(w);
    out.height = static_cast<int>(h);
}

// Holds the thread's budget for one decode and returns it whatever the decoder left allocated.
struct BudgetScope {
    BudgetScope() { budgetLeft = kDecodeBudget; }
    ~BudgetScope() { budgetLeft = 0; }
};

}  // namespace

DecodedPicture decodePicture(std::string_view bytes, int maxSide) {
    DecodedPicture out;
    if (!isPng(bytes) && !isJpeg(bytes)) {
        out.error = "the picture does not decode: it is neither a PNG nor a JPEG";
        return out;
    }
    if (isPng(bytes) && !pngDataStartsWithBytes(bytes)) {
        out.error = "the picture does not decode: the PNG's first data chunk is empty";
        return out;
    }
    // The decoder counts in int; an answer past that is far over every bound of ours anyway.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        out.error = "the picture does not decode";
        return out;
    }
    const int side = std::min(maxSide, kMaxDecodableSide);
    if (isJpeg(bytes)) {
        decodeJpeg(bytes, side, out);
        return out;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = static_cast<int>(bytes.size());
    BudgetScope budget;
    int w = 0, h = 0, comp = 0;
    if (!stbi_info_from_memory(data, len, &w, &h, &comp)) {
        out.error = "the picture does not decode";
        return out;
    }
    if (w > side || h > side) {
        out.error = "the picture is " + std::to_string(w) + " x " + std::to_string(h) + ", over " +
                    std::to_string(side) + " on a side";
        return out;
    }
    stbi_uc* pixels = stbi_load_from_memory(data, len, &w, &h, &comp, 4);
    if (!pixels || w <= 0 || h <= 0) {
        if (pixels) stbi_image_free(pixels);
        out.error = "the picture does not decode";
        return out;
    }
    out.width = w;
    out.height = h;
    out.rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(pixels);
    return out;
}

}  // namespace pw
