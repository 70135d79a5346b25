#pragma once
// The UI model drawn over the world with Dear ImGui's draw lists on the same GL context: images (colour,
// fill amount), raw images (their picture's pixels, tinted by their colour; a framed placeholder for a
// picture without pixels), buttons (their interactable state, the one under the pointer and the one held),
// texts fitted into their rects. The layout (engine/ui/Layout.h) says where everything is.
#include <memory>
#include <string>
#include <vector>

namespace pw {

class Button;
class PictureTextures;
class UiLayout;

class UiView {
public:
    // Loads the font from `fontFile` when it can, else ImGui's own.
    explicit UiView(const std::string& fontFile);
    ~UiView();
    UiView(const UiView&) = delete;
    UiView& operator=(const UiView&) = delete;

    // `notices`: lines for the person at the screen over everything else (a saved file's problems).
    void draw(const UiLayout& layout, int width, int height, const Button* hovered, const Button* held,
              const std::vector<std::string>& notices = {});

private:
    std::unique_ptr<PictureTextures> textures_;
};

}  // namespace pw
