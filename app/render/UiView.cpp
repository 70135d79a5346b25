/*
 * Paints the laid-out UI boxes, then the notices, into ImGui's background draw list and has the
 * OpenGL backend render it. The boxes are painted in the layout's order, so a later box covers an
 * earlier one; within a box the order is modal shade, image or button face, raw image, button
 * state, text. Picture textures are uploaded on first use inside the box loop and freed at the end
 * of a frame in which nothing showed them. A GL context must be current from the constructor to
 * the destructor.
 */
#include "app/render/UiView.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>

#include "app/render/GlHeaders.h"
#include "app/render/Icons.h"
#include "app/render/PictureTextures.h"

#include "engine/core/GameObject.h"
#include "engine/rewards/PrizeWheel.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Modal.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace pw {

namespace {
constexpr float kFontPixels = 48;  // the atlas size: texts are scaled down from it, never up much

// Packs a colour into ImGui's 32-bit form, each channel clamped to 0..1 and rounded: 0.5 becomes
// 127.5 + 0.5 = 128. The factor k scales red, green and blue but leaves alpha alone.
ImU32 colour(Color c, float k = 1) {
    auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return IM_COL32(b(c.r * k), b(c.g * k), b(c.b * k), b(c.a));
}

PictureTextures::TextureId uploadPicture(int width, int height, const unsigned char* rgba) {
    GLuint id = 0;
    glGenTextures(1, &id);
    // The texture binding and the row alignment are read first and put back at the end, because
    // this runs while the UI frame is being built and other drawing shares the context.
    GLint bound = 0, alignment = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glBindTexture(GL_TEXTURE_2D, id);
    // A linear minifying filter is needed: the default one reads mipmaps, and without them the
    // texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);  // rows of any width are packed tight
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return id;
}

// The prize wheel that turns `o` as its circle, if any: the circle is drawn as the wheel's pieces.
const PrizeWheel* wheelTurning(const GameObject& o) {
    // Starts at the object itself and climbs through its parents, since the wheel component may
    // sit on any of them.
    for (const GameObject* up = &o; up; up = up->parent())
        for (PrizeWheel* w : up->getComponents<PrizeWheel>())
            if (w->wheelCircle.get() == &o) return w;
    return nullptr;
}

void freePicture(PictureTextures::TextureId id) {
    GLuint name = id;
    if (name) glDeleteTextures(1, &name);
}
}  // namespace

UiView::UiView(const std::string& fontFile) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    std::error_code ec;
    if (!fontFile.empty() && std::filesystem::exists(fontFile, ec))
        io.Fonts->AddFontFromFileTTF(fontFile.c_str(), kFontPixels);
    else {
        ImFontConfig cfg;
        cfg.SizePixels = kFontPixels / 2;
        io.Fonts->AddFontDefault(&cfg);
    }
    ImGui_ImplOpenGL3_Init(glslVersionLine());
    textures_ = std::make_unique<PictureTextures>(uploadPicture, freePicture);
}

UiView::~UiView() {
    textures_.reset();  // while the GL context is still there
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
}

void UiView::draw(const UiLayout& layout, int width, int height, const Button* hovered, const Button* held,
                  const std::vector<std::string>& notices) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    // No platform backend feeds ImGui here, so the screen size and a fixed time step are set by
    // hand before NewFrame.
    io.DeltaTime = 1.f / 60;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    ImFont* font = ImGui::GetFont();
    for (const UiBox& box : layout.boxes()) {
        const GameObject& o = *box.object;
        const Rect& r = box.screen;
        ImVec2 a(r.x, r.y), b(r.x + r.w, r.y + r.h);
        // The shade covers the whole screen, not just the modal's box, and dims everything painted
        // before it.
        if (auto* modal = o.getComponent<Modal>(); modal && modal->enabled())
            dl->AddRectFilled(ImVec2(0, 0), ImVec2(static_cast<float>(width), static_cast<float>(height)),
                              colour(modal->shade));
        auto* button = o.getComponent<Button>();
        auto* image = o.getComponent<Image>();
        auto* raw = o.getComponent<RawImage>();
        const bool rawShown = raw && raw->enabled();
        // A button's look is its image or its raw image; only a button with neither gets the plain blue
        // face. A raw image hidden (its component off) or still waiting for its picture shows nothing, nor
        // do its button's states.
        bool drawn = false;
        if (image && image->enabled()) {
            // A fill of 0.5 on a box 200 wide paints the left 100. An icon is drawn whole at any
            // fill above 0, and when drawIcon returns false the plain bar is painted instead.
            float fill = image->fillAmount();
            if (const PrizeWheel* wheel = wheelTurning(o))
                drawWheel(dl, font, *wheel, o.transform().localRotation().eulerAngles().z, a.x, a.y, b.x, b.y);
            else if (image->sprite && fill > 0 && drawIcon(dl, image->sprite->name, a.x, a.y, b.x, b.y, image->color.a)) {
            } else if (fill > 0)
                dl->AddRectFilled(a, ImVec2(r.x + r.w * fill, r.y + r.h), colour(image->color), r.h * 0.12f);
            drawn = true;
        } else if (button && !raw) {
            dl->AddRectFilled(a, b, colour({0.16f, 0.42f, 0.78f, 0.95f}), r.h * 0.18f);
            drawn = true;
        }
        if (rawShown && raw->texture) {
            if (PictureTextures::TextureId id = textures_->use(*raw->texture)) {
                dl->AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id)), a, b, ImVec2(0, 0),
                             ImVec2(1, 1), colour(raw->color));
            } else {
                dl->AddRectFilled(a, b, IM_COL32(200, 200, 205, 255));
                dl->AddRect(a, b, IM_COL32(90, 90, 100, 255), 0, 0, 2);
            }
            drawn = true;
        }
        if (button && drawn) {
            // The three states exclude each other: a disabled button shows neither press nor
            // hover, and a held one is darkened even while the pointer is over it.
            if (!button->interactable) dl->AddRectFilled(a, b, IM_COL32(40, 40, 40, 150), r.h * 0.18f);
            else if (button == held) dl->AddRectFilled(a, b, IM_COL32(0, 0, 0, 70), r.h * 0.18f);
            else if (button == hovered) dl->AddRect(a, b, IM_COL32(255, 255, 255, 200), r.h * 0.18f, 0, 3);
        }
        if (auto* text = o.getComponent<Text>(); text && text->enabled() && !text->text.empty()) {
            // Text starts at 70 % of the box height, capped by the UI scale, and shrinks to 96 %
            // of the width: in a box 200 x 40 at scale 1 it starts at 28, and if that measures 240
            // wide it becomes 28 * 192 / 240 = 22.4.
            float size = std::min(r.h * 0.7f, 34 * layout.scale());
            ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text->text.c_str());
            if (extent.x > r.w * 0.96f && extent.x > 0) {
                size *= r.w * 0.96f / extent.x;
                extent = font->CalcTextSizeA(size, FLT_MAX, 0, text->text.c_str());
            }
            ImVec2 at(r.x + (r.w - extent.x) / 2, r.y + (r.h - extent.y) / 2);
            Color c = text->color;
            if (button && !button->interactable) c.a *= 0.6f;
            dl->AddText(font, size, at, colour(c), text->text.c_str());
        }
    }
    if (!notices.empty()) {
        // A dark band across the top with each line in red, over the game: what the designer must mend.
        const float size = 18 * std::max(layout.scale(), 0.75f), pad = size * 0.5f;
        const float bottom = pad * 2 + size * 1.2f * static_cast<float>(notices.size());
        dl->AddRectFilled(ImVec2(0, 0), ImVec2(static_cast<float>(width), bottom), IM_COL32(20, 20, 24, 230));
        for (size_t i = 0; i < notices.size(); ++i)
            dl->AddText(font, size, ImVec2(pad, pad + size * 1.2f * static_cast<float>(i)), IM_COL32(255, 90, 80, 255),
                        notices[i].c_str());
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
    // Must follow the box loop, because only use() marks a texture as shown; those left unmarked
    // are freed here.
    textures_->endFrame();
}

}  // namespace pw
