#pragma once
// The few calls from the game into the browser page, in one place (their JavaScript is app/web/page.js):
// the store's folder kept in IndexedDB, downloads through the page's fetch, links in a new tab, what the page
// shows besides the canvas (the session trace, the title, a notice), and sound through the page's audio. The
// page calls back through the functions named pw_page_* (Page.cpp); nothing else of the game knows it runs
// in a browser.
#include <cstddef>
#include <functional>
#include <string>

namespace pw::page {

// The store's folder as an IndexedDB file system, its saved files read back before `ready` is called (once,
// from a later browser task): false when the browser refuses IndexedDB (private mode, a full quota, none),
// and the folder then lives in memory only.
void mountStore(const std::string& folder, std::function<void(bool persistent)> ready);
// Writes the folder's changes through to IndexedDB (after a frame whose commit wrote, and when the page is
// hidden or left); a sync asked for while one runs follows it.
void syncStore();

// A GET through the page's fetch, bounded as libcurl's path is: `maxBytes` of body (the transfer stops
// there), `connectMs` to the first byte of the answer, `totalMs` for all of it. `done` is called from a
// later browser task, never from inside fetch().
struct FetchAnswer {
    bool transferred = false;  // the answer came whole (whatever its status)
    bool tooLarge = false;
    int status = 0;
    std::string body, error;
};
void fetch(const std::string& url, std::size_t maxBytes, long connectMs, long totalMs,
           std::function<void(FetchAnswer)> done);

// A new tab (no opener): false when the page refused it.
bool openLink(const std::string& url);

// The page's own parts: the session trace in <pre id="trace">, the tab's title, a notice over the game.
void showTrace(const std::string& text);
void setTitle(const std::string& text);
void showNotice(const std::string& text);
// A parameter of the page's address (`?script=URL`, `?start=SCENE`), empty without one.
std::string queryValue(const std::string& name);

// Sound through the page's audio (started by the first touch or key, as browsers ask): a clip read from the
// content's sounds folder, played once or looped as voice `voice`, stopped, and the master level.
void playSound(int voice, const std::string& wavFile, bool loop, float volume);
void stopSound(int voice);
void setMasterVolume(float volume);

}  // namespace pw::page
