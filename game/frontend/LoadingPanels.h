#pragma once
// The loading panels: every scene change of the game goes through one. Activating the panel's object
// starts it; its bar fills at a fixed rate of game time (so it stands still at time scale 0) and, once
// full, the panel loads the scene named on it (or, for FakeLoadingScreen, shows an object).
//
//   FakeLoading, fakeLoading  0.2 a second (5 s); medium banner while filling, small banner 1 back at 0.85
//   SplshScript               0.1 a second (10 s); no adverts
//   FakeLoadingScreen         0.2 a second (5 s); no adverts; shows `Screen` when full
//
// `medium` and `oneTime` are set once and never cleared: a panel activated again refills its bar but does
// not switch banners or run its full-bar action a second time.
//
// Store keys: none. SplashPanel, the splash timer, loads build index 1 six seconds after its start.
#include <string>

#include "engine/core/Component.h"
#include "engine/scene/Describe.h"
#include "engine/ui/Image.h"

namespace pw {

// The shared shape; not a component of its own.
class LoadingPanel : public Component {
public:
    Ref<Image> filBar;
    bool medium = false;
    bool oneTime = false;

    void onEnable() override;
    void onUpdate() override;
    void validate(Validator& v) const;
    // The scene the panel loads when full; null for a panel that shows an object instead.
    const std::string* sceneToLoad() const { return target(); }

private:
    Ticks elapsed_ = 0;  // game time since the panel was last shown, up to its filling time

protected:
    template <class T, class D>
    static void describeShared(D& d) {
        d.field("filBar", &T::filBar).field("medium", &T::medium).field("oneTime", &T::oneTime);
        d.validate(&T::validate);
    }
    // The scene a named panel loads; checked against the build by `parkway validate`.
    virtual const std::string* target() const { return nullptr; }
    // Game time from an empty bar to a full one.
    virtual Ticks fillTicks() const = 0;
    // Whether the panel swaps small banner 1 for the medium banner while it fills.
    virtual bool switchesBanners() const = 0;
    virtual void whenFull() = 0;
};

class FakeLoading final : public LoadingPanel {
public:
    std::string SceneName;
    static void describe(Describe<FakeLoading>& d);

protected:
    const std::string* target() const override { return &SceneName; }
    Ticks fillTicks() const override { return 5 * kTicksPerSecond; }
    bool switchesBanners() const override { return true; }
    void whenFull() override;
};

// The twin of FakeLoading that some layouts carry; only its scene-name field is spelt differently.
class fakeLoading final : public LoadingPanel {
public:
    std::string sceneName;
    static void describe(Describe<fakeLoading>& d);

protected:
    const std::string* target() const override { return &sceneName; }
    Ticks fillTicks() const override { return 5 * kTicksPerSecond; }
    bool switchesBanners() const override { return true; }
    void whenFull() override;
};

class SplshScript final : public LoadingPanel {
public:
    std::string SceneName;
    static void describe(Describe<SplshScript>& d);

protected:
    const std::string* target() const override { return &SceneName; }
    Ticks fillTicks() const override { return 10 * kTicksPerSecond; }
    bool switchesBanners() const override { return false; }
    void whenFull() override;
};

class FakeLoadingScreen final : public LoadingPanel {
public:
    Ref<GameObject> Screen;
    static void describe(Describe<FakeLoadingScreen>& d);
    void validate(Validator& v) const;

protected:
    Ticks fillTicks() const override { return 5 * kTicksPerSecond; }
    bool switchesBanners() const override { return false; }
    void whenFull() override;
};

// The splash timer: no bar, no adverts; the main menu six seconds of game time after the start.
class SplashPanel final : public Component {
public:
    static void describe(Describe<SplashPanel>&) {}
    void onStart() override;

private:
    Routine loadMenuLater();
};

}  // namespace pw
