/*
 * Paints laid-out UI boxes through ImGui's OpenGL 3 backend, using ImGui as a drawing library
 * without opening windows of its own. The constructor sets up the context, font and backend, and
 * needs a current GL context, as do drawing and destruction. Each draw call runs one whole ImGui
 * frame, and boxes later in the layout paint over earlier ones.
 */
#include "app/window/UiView.h"

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/scene/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

namespace pw {

namespace {
constexpr float kFontPixels = 48;  // the atlas size: texts are scaled down from it, never up much

ImU32 colour(Color c, float k = 1) {
    auto b = [](float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    return IM_COL32(b(c.r * k), b(c.g * k), b(c.b * k), b(c.a));
}
}  // namespace

UiView::UiView(const std::string& fontFile) {
    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    std::error_code ec;
    // With the error code, a failed lookup does not throw but falls through to the built-in font.
    if (!fontFile.empty() && std::filesystem::exists(fontFile, ec))
        io.Fonts->AddFontFromFileTTF(fontFile.c_str(), kFontPixels);
    else {
        ImFontConfig cfg;
        cfg.SizePixels = kFontPixels / 2;
        io.Fonts->AddFontDefault(&cfg);
    }
    ImGui_ImplOpenGL3_Init("#version 330 core");
}

UiView::~UiView() {
    // The backend keeps its state in the ImGui context, so it must go first.
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext();
}

void UiView::draw(const UiLayout& layout, int width, int height, const Button* hovered, const Button* held) {
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = ImVec2(static_cast<float>(width), static_cast<float>(height));
    io.DeltaTime = 1.f / 60;
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    ImDrawList* dl = ImGui::GetBackgroundDrawList();
    ImFont* font = ImGui::GetFont();
    for (const UiBox& box : layout.boxes()) {
        const GameObject& o = *box.object;
        const Rect& r = box.screen;
        ImVec2 a(r.x, r.y), b(r.x + r.w, r.y + r.h);
        auto* button = o.getComponent<Button>();
        auto* image = o.getComponent<Image>();
        if (image && image->enabled()) {
            float fill = image->fillAmount();
            // A 200 pixel wide box at fill 0.25 gets a 50 pixel bar. At zero nothing is drawn, not
            // even the button's default blue.
            if (fill > 0) dl->AddRectFilled(a, ImVec2(r.x + r.w * fill, r.y + r.h), colour(image->color), r.h * 0.12f);
        } else if (button) {
            dl->AddRectFilled(a, b, colour({0.16f, 0.42f, 0.78f, 0.95f}), r.h * 0.18f);
        }
        if (auto* raw = o.getComponent<RawImage>(); raw && raw->enabled() && raw->texture) {
            dl->AddRectFilled(a, b, IM_COL32(200, 200, 205, 255));
            dl->AddRect(a, b, IM_COL32(90, 90, 100, 255), 0, 0, 2);
        }
        if (button) {
            // Disabled wins over held, and held over hovered.
            if (!button->interactable) dl->AddRectFilled(a, b, IM_COL32(40, 40, 40, 150), r.h * 0.18f);
            else if (button == held) dl->AddRectFilled(a, b, IM_COL32(0, 0, 0, 70), r.h * 0.18f);
            else if (button == hovered) dl->AddRect(a, b, IM_COL32(255, 255, 255, 200), r.h * 0.18f, 0, 3);
        }
        if (auto* text = o.getComponent<Text>(); text && text->enabled() && !text->text.empty()) {
            float size = std::min(r.h * 0.7f, 34 * layout.scale());
            ImVec2 extent = font->CalcTextSizeA(size, FLT_MAX, 0, text->text.c_str());
            if (extent.x > r.w * 0.96f && extent.x > 0) {
                // Text 240 wide in a box 200 wide has a limit of 192, so its size shrinks by 0.8;
                // it is measured again to centre it.
                size *= r.w * 0.96f / extent.x;
                extent = font->CalcTextSizeA(size, FLT_MAX, 0, text->text.c_str());
            }
            ImVec2 at(r.x + (r.w - extent.x) / 2, r.y + (r.h - extent.y) / 2);
            Color c = text->color;
            if (button && !button->interactable) c.a *= 0.6f;
            dl->AddText(font, size, at, colour(c), text->text.c_str());
        }
    }
    ImGui::Render();
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

}  // namespace pw
