#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/Assets.h"

namespace pw {

// A picture on screen; the fill amount (bars, round timers) stays within 0..1.
class Image final : public Component {
public:
    const Picture* sprite = nullptr;
    Color color = Color::white();

    float fillAmount() const { return fill_; }
    void setFillAmount(float f) { fill_ = f < 0 ? 0 : (f > 1 ? 1 : (f == f ? f : 0)); }

    template <class D>
    static void describe(D& d) {
        d.field("fillAmount", &Image::fill_).field("sprite", &Image::sprite).field("color", &Image::color);
    }
    // Scene data outside 0..1 is drawn clamped, and said (a script may set any number; only the file is told).
    void onCreate() override;

private:
    float fill_ = 1;
};

// A texture shown as is, its pixels multiplied by `color`; hidden by disabling the component.
class RawImage final : public Component {
public:
    const Picture* texture = nullptr;
    Color color = Color::white();

    template <class D>
    static void describe(D& d) {
        d.field("texture", &RawImage::texture).field("color", &RawImage::color);
    }
};

}  // namespace pw
