// The window's textures of shown pictures, with the graphics calls recorded: one upload per picture while
// it stays on screen, a fresh one when its pixels change, freed after a frame in which nothing showed it.
#include "app/render/PictureTextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace pw {
namespace {

// Hands pictures to PictureTextures through use and endFrame, with a recording Gpu behind it in
// place of a graphics card. The tests compare the ids that use returns with the recorded uploads
// and the textures still live, which shows when a picture is uploaded, shared, replaced or freed.
Picture picture(int w, int h) {
    Picture p;
    p.width = w;
    p.height = h;
    p.rgba.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 200);
    return p;
}

// Ids start at 1 because use answers 0 for a picture without a texture. The callbacks hold a
// pointer to this object, so it must stay in place and outlive the PictureTextures it makes; each
// test declares it first for that reason.
struct Gpu {
    unsigned next = 1;
    std::vector<unsigned> live;
    int uploads = 0;
    std::unique_ptr<PictureTextures> textures() {
        return std::make_unique<PictureTextures>(
            [this](int, int, const unsigned char*) {
                ++uploads;
                live.push_back(next);
                return next++;
            },
            [this](unsigned id) {
                auto it = std::find(live.begin(), live.end(), id);
                // A failed assertion leaves the callback here, so erase is not reached with the
                // end iterator.
                ASSERT_NE(it, live.end()) << "texture " << id << " freed twice or never made";
                live.erase(it);
            });
    }
};

TEST(PictureTextures, APictureOnScreenIsUploadedOnceAndFreedTheFrameAfterNothingShowsIt) {
    Gpu gpu;
    auto t = gpu.textures();
    Picture a = picture(4, 2), b = picture(3, 3);
    const unsigned idA = t->use(a);
    EXPECT_EQ(t->use(a), idA) << "two objects showing the same picture share its texture";
    const unsigned idB = t->use(b);
    EXPECT_NE(idA, idB);
    t->endFrame();
    for (int frame = 0; frame < 5; ++frame) {
        EXPECT_EQ(t->use(a), idA);
        EXPECT_EQ(t->use(b), idB);
        t->endFrame();
    }
    EXPECT_EQ(gpu.uploads, 2);

    EXPECT_EQ(t->use(a), idA);  // b is hidden this frame
    t->endFrame();
    // Only endFrame lets go of b, as the one picture not used since the previous endFrame.
    EXPECT_EQ(gpu.live, std::vector<unsigned>{idA});
    const unsigned again = t->use(b);
    EXPECT_NE(again, idB) << "shown again, it is uploaded again";
    EXPECT_EQ(gpu.uploads, 3);
    t.reset();
    EXPECT_TRUE(gpu.live.empty()) << "the view's end frees what it still held";
}

TEST(PictureTextures, ReplacedPixelsAreUploadedAgainAndTheOldTextureFreedAtOnce) {
    Gpu gpu;
    auto t = gpu.textures();
    Picture p = picture(2, 2);
    const unsigned first = t->use(p);
    t->endFrame();
    struct Row {
        const char* what;
        int w, h;
    };
    for (const Row& row : {Row{"other pixels, same size", 2, 2}, Row{"another size", 5, 1}}) {
        SCOPED_TRACE(row.what);
        // Counted before the use below, so the single upload expected later also proves that
        // unchanged pixels cost none.
        const int before = gpu.uploads;
        const unsigned old = t->use(p);
        std::vector<unsigned char> fresh(static_cast<size_t>(row.w) * static_cast<size_t>(row.h) * 4, 9);
        // After the swap the old buffer lives on in fresh until the end of the pass, so the new
        // pixels cannot sit at the old address.
        p.rgba.swap(fresh);  // a new buffer: a picture changed in place
        p.width = row.w;
        p.height = row.h;
        const unsigned now = t->use(p);
        EXPECT_NE(now, old);
        EXPECT_EQ(gpu.uploads, before + 1);
        // Checked before endFrame: the replaced texture goes during use itself.
        EXPECT_EQ(std::count(gpu.live.begin(), gpu.live.end(), old), 0);
        EXPECT_EQ(t->size(), 1u);
        t->endFrame();
    }
    EXPECT_NE(first, 0u);
}

TEST(PictureTextures, APictureWithoutPixelsOfItsOwnGetsNoTexture) {
    Gpu gpu;
    auto t = gpu.textures();
    Picture named;  // a picture named by content: a size and no pixels
    named.width = 64;
    named.height = 64;
    Picture shortPixels = picture(4, 4);
    // One byte short of the 64 that 4 x 4 pixels of four bytes need.
    shortPixels.rgba.resize(4 * 4 * 4 - 1);
    Picture empty = picture(0, 0);
    for (const Picture* p : {&named, &shortPixels, &empty}) EXPECT_EQ(t->use(*p), 0u);
    EXPECT_EQ(gpu.uploads, 0);
    EXPECT_EQ(t->size(), 0u);
}

}  // namespace
}  // namespace pw
