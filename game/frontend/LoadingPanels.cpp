#include "game/frontend/LoadingPanels.h"

#include "engine/core/Engine.h"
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
constexpr float kBannerSwitchAt = 0.85f;
}

void LoadingPanel::onEnable() {
    filBar->setFillAmount(0);
    if (!switchesBanners()) return;
    if (auto* ads = loadedAdvertisingLayer()) ads->showMediumBanner(AdPosition::BottomLeft);
    if (auto* ads = loadedAdvertisingLayer()) ads->hideSmallBanner(1);
}

void LoadingPanel::onUpdate() {
    Image& bar = *filBar;
    if (bar.fillAmount() < 1) bar.setFillAmount(bar.fillAmount() + engine().time().deltaTime() * rate());
    if (bar.fillAmount() >= kBannerSwitchAt && !medium) {
        if (switchesBanners()) {
            if (auto* ads = loadedAdvertisingLayer()) ads->hideMediumBanner();
            if (auto* ads = loadedAdvertisingLayer()) ads->showSmallBanner(1);
        }
        medium = true;
    }
    if (bar.fillAmount() >= 1 && !oneTime) {
        whenFull();
        oneTime = true;
    }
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
    d.field("Screen", &FakeLoadingScreen::Screen);
}
void FakeLoadingScreen::whenFull() { Screen->setActive(true); }

void SplashPanel::onStart() { start(loadMenuLater(), "loadMenuLater"); }

Routine SplashPanel::loadMenuLater() {
    co_await seconds(6);
    engine().loadScene(static_cast<int>(Scenes::ZP_MainMenu));
}

}  // namespace pw
