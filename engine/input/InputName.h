#pragma once
// An axis or key name resolved to its slot once. Names are interned for the whole process: the same text
// always gives the same id, so a component resolves the names it reads when it loads or first uses them,
// and every frame after that reads a slot by index rather than looking a string up.
#include <cstdint>
#include <string>
#include <string_view>

namespace pw {

class InputName {
public:
    InputName() = default;  // names nothing: reads as an axis at 0 and a key not held
    explicit InputName(std::string_view text);

    std::uint32_t id() const { return id_; }
    bool empty() const { return id_ == kNone; }
    const std::string& text() const;  // empty for no name
    bool operator==(const InputName&) const = default;

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    std::uint32_t id_ = kNone;
};

// A name that a designer field holds, resolved when first read and again only when the field's text
// changes: an unchanged field costs a comparison of its text with the resolved one, and no lookup.
class FieldInputName {
public:
    const InputName& of(const std::string& text) {
        if (!resolved_ || text != name_.text()) {
            name_ = InputName(text);
            resolved_ = true;
        }
        return name_;
    }

private:
    InputName name_;
    bool resolved_ = false;
};

}  // namespace pw
