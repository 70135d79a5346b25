#pragma once
// The textures of the pictures the UI shows (downloaded promotion pictures on RawImage objects). A picture
// is uploaded the first time it is shown and then kept while something shows it; a RawImage that points at
// another picture, or a picture whose pixels were replaced, gets a fresh upload; a texture that no object
// showed during a frame is freed at that frame's end. The graphics calls are handed in, so the bookkeeping
// is the same with or without a GL context.
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/scene/Assets.h"

namespace pw {

class PictureTextures {
public:
    using TextureId = unsigned;  // 0 is no texture
    using Upload = std::function<TextureId(int width, int height, const unsigned char* rgba)>;
    using Free = std::function<void(TextureId)>;

    PictureTextures(Upload upload, Free free) : upload_(std::move(upload)), free_(std::move(free)) {}
    ~PictureTextures() {
        for (const Entry& e : entries_) free_(e.id);
    }
    PictureTextures(const PictureTextures&) = delete;
    PictureTextures& operator=(const PictureTextures&) = delete;

    // The texture showing `p` this frame; 0 for a picture without pixels of its own (a named asset) or
    // whose pixels do not fill its size.
    TextureId use(const Picture& p) {
        if (p.width <= 0 || p.height <= 0 ||
            p.rgba.size() < static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height) * 4)
            return 0;
        for (Entry& e : entries_)
            if (e.picture == &p) {
                if (e.pixels == p.rgba.data() && e.width == p.width && e.height == p.height) {
                    e.shown = true;
                    return e.id;
                }
                free_(e.id);  // the same picture with other pixels: the old texture shows nothing now
                e = upload(p);
                return e.id;
            }
        entries_.push_back(upload(p));
        return entries_.back().id;
    }

    // At the end of a drawn frame: frees the textures nothing showed since the previous call.
    void endFrame() {
        std::size_t kept = 0;
        for (Entry& e : entries_) {
            if (!e.shown) {
                free_(e.id);
                continue;
            }
            e.shown = false;
            entries_[kept++] = e;
        }
        entries_.resize(kept);
    }

    std::size_t size() const { return entries_.size(); }

private:
    struct Entry {
        const Picture* picture;
        const unsigned char* pixels;  // with the size, tells a picture whose pixels were replaced
        int width, height;
        TextureId id;
        bool shown;
    };
    Entry upload(const Picture& p) {
        return {&p, p.rgba.data(), p.width, p.height, upload_(p.width, p.height, p.rgba.data()), true};
    }

    Upload upload_;
    Free free_;
    std::vector<Entry> entries_;
};

}  // namespace pw
