#pragma once
// Opens web and app-store links for the game's rate and more-games buttons and the promotion tiles.
// Only http://, https:// and market:// links pass (the scheme in any case); a link with a character the
// trace escapes (controls, U+009B, U+2028, bidirectional overrides such as U+202E, bytes that are not
// UTF-8), starting with '-' or with nothing after the scheme is refused with the warning
// "refused to open link: <url>". Headless, a link is only recorded (trace kind "link"). Otherwise the
// desktop's xdg-open (in the browser, a new tab) gets the link as its one argument, without a shell, and is reaped when it ends.
#include <string>

#include "engine/log/Log.h"
#include "engine/log/Trace.h"

namespace pw {

class LinkOpener {
public:
    LinkOpener(Log& log, Trace& trace) : log_(log), trace_(trace) {}

    void setHeadless(bool headless) { headless_ = headless; }
    bool headless() const { return headless_; }

    // True when the link was recorded (headless) or handed to xdg-open; false when refused or when
    // xdg-open could not be started (logged at error level).
    bool open(const std::string& url);

private:
    // The platform's part, chosen by the build: xdg-open on the desktop (engine/app/SystemLinks.cpp), a
    // new tab in the browser (app/web/Page.cpp).
    bool openOutside(const std::string& url);

    Log& log_;
    Trace& trace_;
    bool headless_ = false;
};

}  // namespace pw
