#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace pw {

// A label: its text and colour are what a tester checks.
class Text final : public Component {
public:
    std::string text;
    Color color = Color::white();

    template <class D>
    static void describe(D& d) {
        d.field("text", &Text::text).field("color", &Text::color);
    }
};

}  // namespace pw
