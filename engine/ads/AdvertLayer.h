#pragma once
// The advertising layer's state as the engine keeps it: which banners show and how the next rewarded
// advert ends. Requests are trace lines of kind "advert". The layer's entry component and the placement
// components build on this.
#include <string>

#include "engine/core/Module.h"

namespace pw {

class AdvertLayer final : public EngineModule {
public:
    explicit AdvertLayer(Engine& e) : engine_(e) {}

    // How the next rewarded advert ends: earned (true) or skipped; set by a session's `advert` command.
    void setNextRewardEarned(bool earned) { nextEarned_ = earned; }
    bool takeNextRewardEarned() {
        bool e = nextEarned_;
        nextEarned_ = true;
        return e;
    }

    Engine& engine() const { return engine_; }

private:
    Engine& engine_;
    bool nextEarned_ = true;
};

}  // namespace pw
