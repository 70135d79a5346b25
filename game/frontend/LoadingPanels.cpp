#include "game/frontend/LoadingPanels.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/scene/Describe.h"
#include "game/ads/AdvertLookup.h"
#include "game/frontend/Scenes.h"

namespace pw {

PW_COMPONENT(FakeLoading);
PW_COMPONENT(fakeLoading);
PW_COMPONENT(SplshScript);
PW_COMPONENT(FakeLoadingScreen);
PW_COMPONENT(SplashPanel);

namespace {
// The banners switch at 85 % of the fill, kept as a fraction so the comparison stays in whole ticks.
constexpr Ticks kBannerSwitchNum = 85, kBannerSwitchDen = 100;
}

void LoadingPanel::onEnable() {
    elapsed_ = 0;
    filBar->setFillAmount(0);
    if (!switchesBanners()) return;
    if (auto* ads = loadedAdvertisingLayer()) ads->showMediumBanner(AdPosition::BottomLeft);
    if (auto* ads = loadedAdvertisingLayer()) ads->hideSmallBanner(1);
}

void LoadingPanel::onUpdate() {
    Image& bar = *filBar;
    // The fill is the game time since the panel was shown over its filling time, both whole ticks: the
    // banner switch and the full bar fall on the frame their time is reached, never a frame late as a sum
    // of float steps would make them.
    const Ticks full = fillTicks();
    if (elapsed_ < full) elapsed_ = std::min(full, elapsed_ + engine().time().gameDelta());
    bar.setFillAmount(static_cast<float>(static_cast<double>(elapsed_) / static_cast<double>(full)));
    if (elapsed_ * kBannerSwitchDen >= full * kBannerSwitchNum && !medium) {
        if (switchesBanners()) {
            if (auto* ads = loadedAdvertisingLayer()) ads->hideMediumBanner();
            if (auto* ads = loadedAdvertisingLayer()) ads->showSmallBanner(1);
        }
        medium = true;
    }
    if (elapsed_ >= full && !oneTime) {
        whenFull();
        oneTime = true;
    }
}

void LoadingPanel::validate(Validator& v) const {
    if (!filBar) v.error("filBar is not set: the panel needs its fill bar (an Image)");
    if (const std::string* scene = target()) {
        if (scene->empty()) v.error("no scene named: the panel would load nothing when its bar is full");
        else if (engine().content().sceneIndex(*scene) < 0)
            v.error("\"" + *scene + "\" is not a scene of the build (content/build.json)");
    }
}

void FakeLoadingScreen::validate(Validator& v) const {
    LoadingPanel::validate(v);
    if (!Screen) v.error("Screen is not set: the panel would show nothing when its bar is full");
}

void FakeLoading::describe(Describe<FakeLoading>& d) {
    describeShared<FakeLoading>(d);
    d.field("SceneName", &FakeLoading::SceneName);
}
void FakeLoading::whenFull() { engine().loadScene(SceneName); }

void fakeLoading::describe(Describe<fakeLoading>& d) {
    describeShared<fakeLoading>(d);
    d.field("sceneName", &fakeLoading::sceneName);
}
void fakeLoading::whenFull() { engine().loadScene(sceneName); }

void SplshScript::describe(Describe<SplshScript>& d) {
    describeShared<SplshScript>(d);
    d.field("SceneName", &SplshScript::SceneName);
}
void SplshScript::whenFull() { engine().loadScene(SceneName); }

void FakeLoadingScreen::describe(Describe<FakeLoadingScreen>& d) {
    describeShared<FakeLoadingScreen>(d);
    d.field("Screen", &FakeLoadingScreen::Screen).validate(&FakeLoadingScreen::validate);
}
void FakeLoadingScreen::whenFull() { Screen->setActive(true); }

void SplashPanel::onStart() { start(loadMenuLater(), "loadMenuLater"); }

Routine SplashPanel::loadMenuLater() {
    co_await seconds(6);
    engine().loadScene(static_cast<int>(Scenes::ZP_MainMenu));
}

}  // namespace pw
