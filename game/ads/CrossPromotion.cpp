/*
 * Fetches a picture and a link for each promotion record, and shows single records as tiles that
 * open their link. The first cpManager survives scene loads and fills its records in two sequences
 * running side by side, one for pictures and one for links; it can also fetch the advert and
 * banner status. A LoadCp tile uses what its record already holds and downloads the rest itself,
 * writing it back so that later tiles find it. Tiles reach the records through
 * cpManager::instance, so a manager has to exist before a tile starts.
 */
#include "game/ads/CrossPromotion.h"

#include <cerrno>
#include <cstdlib>

#include "engine/Engine.h"
#include "engine/log/OutsideText.h"
#include "engine/scene/Describe.h"
#include "engine/ui/Button.h"
#include "engine/web/WebRequests.h"

namespace pw {

PW_COMPONENT(cpManager);
PW_COMPONENT(LoadCp);

namespace {

WebRequests& web() {
    auto* w = engine().module<WebRequests>();
    if (!w) throw EngineError("the engine has no web requests");
    return *w;
}

// Text of nothing but white space gives an empty string. Otherwise both searches succeed: for "
// ab\n" they give 1 and 2, so two characters are kept.
std::string trimmed(const std::string& s) {
    const char* space = " \t\r\n\f\v";
    const auto first = s.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return s.substr(first, s.find_last_not_of(space) - first + 1);
}

// A decimal number as the platform parses one: surrounding white space allowed, nothing else after it.
float parseDecimal(const std::string& text, const char* what) {
    const std::string t = trimmed(text);
    char* end = nullptr;
    // strtof leaves errno alone on success, so an old ERANGE would otherwise reject a good number.
    errno = 0;
    const float v = std::strtof(t.c_str(), &end);
    // The whole trimmed text has to be consumed: "1.5" passes, while "1.2.3" stops after "1.2" and
    // throws. Empty text needs its own test, because there `end` already equals the end of the
    // string.
    if (t.empty() || end != t.c_str() + t.size() || errno == ERANGE)
        throw EngineError(std::string(what) + " is not a decimal number: \"" + cutOutside(text) + "\"");
    return v;
}

}  // namespace

void cpManager::describe(Describe<cpManager>& d) {
    d.field("_links", &cpManager::_links)
        .field("isAdBackendCall", &cpManager::isAdBackendCall)
        .field("AdsStatusLink", &cpManager::AdsStatusLink)
        .field("getAdsStatus", &cpManager::getAdsStatus)
        .field("bannerAdLink", &cpManager::bannerAdLink)
        .field("getBannerStatus", &cpManager::getBannerStatus)
        .field("AdsVersionID", &cpManager::AdsVersionID)
        .field("versionID", &cpManager::versionID);
}

void cpManager::onCreate() {
    // The first manager stays. A later one destroys its whole game object, not just this
    // component, and leaves `instance` untouched.
    if (instance) {
        engine().world().destroy(gameObject());
        return;
    }
    instance = this;
    engine().world().markSurvivesLoads(gameObject());
}

void cpManager::onStart() {
    if (instance.get() != this) return;  // a duplicate waiting for the end of the frame
    start(pictureSequence(), "pictureSequence");
    start(linkSequence(), "linkSequence");
    if (isAdBackendCall) {
        start(adsStatusFetch(), "adsStatusFetch");
        start(bannerStatusFetch(), "bannerStatusFetch");
        // Throws when the version is not a single decimal number, such as "1.2.3"; the four
        // routines have been started by then.
        versionID = parseDecimal(engine().app().version(), "the app version");
    }
}

Links& cpManager::record(int id) {
    // The sign is tested before the cast, which would turn -1 into a huge index. With three
    // records, 0 to 2 are accepted. The reference returned holds only as long as _links is not
    // resized.
    if (id < 0 || static_cast<std::size_t>(id) >= _links.size())
        throw EngineError("promotion " + std::to_string(id) + " is outside _links (" + std::to_string(_links.size()) + ")");
    return _links[static_cast<std::size_t>(id)];
}

Routine cpManager::pictureSequence() {
    // One picture at a time: the next is asked for once the last is done, and a failed one leaves
    // its record as it was. The record is looked up again after the wait, with its bounds checked
    // anew, rather than held by reference across it.
    for (std::size_t i = 0; i < _links.size(); ++i) {
        WebHandle r = web().getPicture(_links[i].ImageUrl);
        co_await finished(r);
        if (r->succeeded()) record(static_cast<int>(i)).CpTexture = r->picture();
    }
}

Routine cpManager::linkSequence() {
    for (std::size_t i = 0; i < _links.size(); ++i) {
        WebHandle r = web().getText(_links[i].TextUrl);
        co_await finished(r);
        if (!r->succeeded()) continue;
        engine().log().info(cutOutside(r->text()));
        // Trimmed because a line end after the address would become part of the link. An answer of
        // only white space leaves Link empty, which a tile takes as not yet loaded.
        record(static_cast<int>(i)).Link = trimmed(r->text());
    }
}

Routine cpManager::adsStatusFetch() {
    WebHandle r = web().getText(AdsStatusLink);
    co_await finished(r);
    if (!r->succeeded()) co_return;
    engine().log().info(cutOutside(r->text()));
    // The raw text is kept before it is parsed, so it can still be read when parsing throws;
    // AdsVersionID then keeps its earlier value.
    getAdsStatus = r->text();
    AdsVersionID = parseDecimal(getAdsStatus, "the advert status");
}

Routine cpManager::bannerStatusFetch() {
    WebHandle r = web().getText(bannerAdLink);
    co_await finished(r);
    if (!r->succeeded()) co_return;
    engine().log().info(cutOutside(r->text()));
    getBannerStatus = r->text();
}

void LoadCp::describe(Describe<LoadCp>& d) {
    d.field("CpID", &LoadCp::CpID).field("YourRawImage", &LoadCp::YourRawImage).needed().op("OpenLink", &LoadCp::OpenLink);
}

void LoadCp::onStart() {
    // Hidden until showPicture() enables it, so a failed download leaves no empty tile on screen.
    YourRawImage->setEnabled(false);
    Links& r = cpManager::instance->record(CpID);  // no manager, or a number outside: stops here, hidden
    // The manager's sequence may be fetching the same address at this moment. The tile does not
    // wait for its turn there, and both write to the same record.
    if (r.CpTexture) showPicture(r.CpTexture);
    else start(pictureDownload(r.ImageUrl), "pictureDownload");
    if (!r.Link.empty()) link = r.Link;
    else start(linkDownload(r.TextUrl), "linkDownload");
}

void LoadCp::showPicture(const Picture* picture) {
    RawImage& image = *YourRawImage;
    image.texture = picture;
    image.setEnabled(true);
    // The picture's object must carry a Button and have at least one child; only the first child
    // is activated.
    Button* button = image.getComponent<Button>();
    if (!button) throw EngineError("the tile's picture object " + image.gameObject().path() + " has no Button");
    button->interactable = true;
    const auto& children = image.gameObject().children();
    if (children.empty()) throw EngineError("the tile's picture object " + image.gameObject().path() + " has no child to show");
    children.front()->setActive(true);
}

// Takes the address by value, so the routine owns its copy and does not depend on the record's
// string.
Routine LoadCp::pictureDownload(std::string url) {
    WebHandle r = web().getPicture(url);
    co_await finished(r);
    if (!r->succeeded()) co_return;
    // Stored before it is shown, so the record has the picture even if showPicture() throws. The
    // plain pointer is enough, as the web module owns the pictures until it ends.
    cpManager::instance->record(CpID).CpTexture = r->picture();
    showPicture(r->picture());
}

Routine LoadCp::linkDownload(std::string url) {
    WebHandle r = web().getText(url);
    co_await finished(r);
    if (!r->succeeded()) co_return;
    engine().log().info(cutOutside(r->text()));
    cpManager::instance->record(CpID).Link = trimmed(r->text());
}

void LoadCp::OpenLink() {
    // Read from the record at each press, so a link that arrived after the tile started is found,
    // whether the manager or the tile fetched it.
    const std::string& l = cpManager::instance->record(CpID).Link;
    engine().log().info("link is " + cutOutside(l));
    if (!l.empty()) engine().app().openLink(l);
}

}  // namespace pw
