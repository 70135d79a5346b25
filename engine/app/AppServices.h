#pragma once
// What the game asks of the application: to quit, to open a link, who it is (identifier and version, from
// the build settings) and how the pointer should behave. The runner and the window read the requests
// here; of the platform, only the link opener is touched directly. Going to the background and coming
// back are reported through lifecycle().
#include <string>

#include "engine/app/AppLifecycle.h"
#include "engine/app/LinkOpener.h"
#include "engine/log/Log.h"
#include "engine/log/Trace.h"

namespace pw {

class AppServices {
public:
    AppServices(Log& log, Trace& trace);

    // Records the request only; the runner reads quitRequested() and ends the run.
    void quit();
    bool quitRequested() const { return quitRequested_; }

    void setIdentifier(std::string identifier);
    const std::string& identifier() const { return identifier_; }
    void setVersion(std::string version);
    const std::string& version() const { return version_; }

    // A visible, free pointer is the start state, as on a desktop.
    void setPointerVisible(bool visible);
    bool pointerVisible() const { return pointerVisible_; }
    void setPointerLocked(bool locked);
    bool pointerLocked() const { return pointerLocked_; }

    bool openLink(const std::string& url);
    LinkOpener& links() { return links_; }

    // On screen or in the background; the platform reports changes, components listen.
    AppLifecycle& lifecycle() { return lifecycle_; }

private:
    LinkOpener links_;
    AppLifecycle lifecycle_;
    std::string identifier_;
    std::string version_;
    bool quitRequested_ = false;
    bool pointerVisible_ = true;
    bool pointerLocked_ = false;
};

}  // namespace pw
