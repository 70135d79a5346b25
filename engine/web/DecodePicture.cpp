#include "engine/web/DecodePicture.h"

#include <algorithm>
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
// parser for a stranger's bytes: this file builds its own copy with PNG and JPEG only, private to it.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// The largest side a JPEG can have: a header past it is refused at once, and one within it is checked
// against our own bound before any pixel is decoded, so that the message can say how large it claims to be.
#define STBI_MAX_DIMENSIONS 65535
#define STBI_MALLOC(size) budgetMalloc(size)
#define STBI_REALLOC(p, size) budgetRealloc(p, size)
#define STBI_FREE(p) budgetFree(p)
#include <stb/stb_image.h>

namespace pw {

namespace {

bool isPng(std::string_view b) { return b.size() >= 8 && std::memcmp(b.data(), "\x89PNG\r\n\x1a\n", 8) == 0; }
bool isJpeg(std::string_view b) { return b.size() >= 3 && std::memcmp(b.data(), "\xff\xd8\xff", 3) == 0; }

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
    // The decoder counts in int; an answer past that is far over every bound of ours anyway.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        out.error = "the picture does not decode";
        return out;
    }
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int len = static_cast<int>(bytes.size());
    const int side = std::min(maxSide, kMaxDecodableSide);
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
