/*
 * Carries calls between the game's C++ types and the plain C functions of page.js. Most calls only
 * convert their arguments and pass on. The two that answer later, mountStore() and fetch(), park
 * their callback in a map under a number and hand that number to the page; pw_page_store_ready()
 * and pw_page_fetched() bring it back, take the callback out and run it.
 */
#include "app/web/Page.h"

#include "engine/app/LinkOpener.h"
#include "engine/log/OutsideText.h"

#include <emscripten/emscripten.h>

#include <cstdlib>
#include <map>
#include <utility>

// page.js
extern "C" {
void pw_page_mount_store(const char* folder, int token);
void pw_page_sync_store();
// The limits cross as doubles, JavaScript's own number type, which holds whole numbers exactly up
// to 2^53.
void pw_page_fetch(int id, const char* url, double maxBytes, double connectMs, double totalMs);
int pw_page_open_link(const char* url);
void pw_page_show_trace(const char* text);
void pw_page_set_title(const char* text);
void pw_page_show_notice(const char* text);
char* pw_page_query_value(const char* name);
void pw_page_play_sound(int voice, const char* file, int loop, float volume);
void pw_page_stop_sound(int voice);
void pw_page_master_volume(float volume);
}

namespace pw::page {

namespace {
std::map<int, std::function<void(bool)>>& storeWaits() {
    static std::map<int, std::function<void(bool)>> waits;
    return waits;
}
std::map<int, std::function<void(FetchAnswer)>>& fetches() {
    static std::map<int, std::function<void(FetchAnswer)>> open;
    return open;
}
// One counter serves both maps, so a mount and a fetch do not share a number.
int nextToken = 1;
}  // namespace

void mountStore(const std::string& folder, std::function<void(bool)> ready) {
    int token = nextToken++;
    // Stored before the page is called, so the callback is already in place whenever the answer
    // comes.
    storeWaits()[token] = std::move(ready);
    pw_page_mount_store(folder.c_str(), token);
}

void syncStore() { pw_page_sync_store(); }

void fetch(const std::string& url, std::size_t maxBytes, long connectMs, long totalMs, std::function<void(FetchAnswer)> done) {
    int id = nextToken++;
    fetches()[id] = std::move(done);
    pw_page_fetch(id, url.c_str(), static_cast<double>(maxBytes), static_cast<double>(connectMs), static_cast<double>(totalMs));
}

bool openLink(const std::string& url) { return pw_page_open_link(url.c_str()) != 0; }
void showTrace(const std::string& text) { pw_page_show_trace(text.c_str()); }
void setTitle(const std::string& text) { pw_page_set_title(text.c_str()); }
void showNotice(const std::string& text) { pw_page_show_notice(text.c_str()); }

std::string queryValue(const std::string& name) {
    char* text = pw_page_query_value(name.c_str());
    // The page's string is copied before it is freed. A null becomes an empty string, and free()
    // accepts null.
    std::string s = text ? text : "";
    std::free(text);
    return s;
}

void playSound(int voice, const std::string& wavFile, bool loop, float volume) {
    pw_page_play_sound(voice, wavFile.c_str(), loop ? 1 : 0, volume);
}
void stopSound(int voice) { pw_page_stop_sound(voice); }
void setMasterVolume(float volume) { pw_page_master_volume(volume); }

}  // namespace pw::page

namespace pw {

// The browser's way out of the game: a new tab.
bool LinkOpener::openOutside(const std::string& url) {
    if (page::openLink(url)) return true;
    log_.error("cannot open link " + cutOutside(url) + ": the page refused a new tab");
    return false;
}

}  // namespace pw

// Called by page.js.
extern "C" {

EMSCRIPTEN_KEEPALIVE void pw_page_store_ready(int token, int ok) {
    auto& waits = pw::page::storeWaits();
    auto it = waits.find(token);
    if (it == waits.end()) return;
    // The callback leaves the map before it runs: it may start another wait, which changes the
    // map, and a repeated answer for the same token finds nothing and is ignored.
    auto ready = std::move(it->second);
    waits.erase(it);
    ready(ok != 0);
}

EMSCRIPTEN_KEEPALIVE void pw_page_fetched(int id, int transferred, int tooLarge, int status, const char* body, int length,
                                          const char* error) {
    auto& open = pw::page::fetches();
    auto it = open.find(id);
    if (it == open.end()) return;
    auto done = std::move(it->second);
    open.erase(it);
    pw::page::FetchAnswer a;
    a.transferred = transferred != 0;
    a.tooLarge = tooLarge != 0;
    a.status = status;
    // Taken by length, not up to a terminator, so zero bytes in a picture survive; a negative
    // length gives an empty body.
    a.body.assign(body, static_cast<std::size_t>(length > 0 ? length : 0));
    a.error = error ? error : "";
    done(std::move(a));
}

}  // extern "C"
