// The browser's network for web requests: the page's fetch (app/web/Page.h), with libcurl's limits. A fetch
// answers in a later browser task, between frames, and marks its request fetched; the module hands it over
// at the end of the next frame, as it hands over a worker's on the desktop. A picture is decoded there and
// then (there is no thread to do it on), and only when something still waits for it, as the desktop's
// decoder skips one nobody waits for. The browser follows redirects itself (up to its own limit) and reaches
// only http and https, so other schemes are refused here first.
#include <functional>
#include <map>
#include <memory>

#include "app/web/Page.h"
#include "engine/web/WebJob.h"
#include "engine/web/WebRequests.h"

namespace pw {

namespace {
bool webScheme(const std::string& url) {
    auto lower = [&](std::size_t n) {
        std::string s = url.substr(0, n);
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    return lower(7) == "http://" || lower(8) == "https://";
}

// Whether each module is still there when an answer comes: an engine that ended first has let go of its jobs.
std::map<const WebRequests*, std::shared_ptr<bool>>& alive() {
    static std::map<const WebRequests*, std::shared_ptr<bool>> modules;
    return modules;
}
}  // namespace

void WebRequests::startNetwork(const std::shared_ptr<Job>& job) {
    const WebKind kind = job->request->kind();
    const std::size_t limit = kind == WebKind::Text ? limits_.maxTextBytes : limits_.maxPictureBytes;
    std::shared_ptr<bool>& here = alive()[this];
    if (!here) here = std::make_shared<bool>(true);
    auto done = [this, job, limit, here = here](page::FetchAnswer a) {
        if (!*here) return;
        job->transferred = a.transferred;
        job->status = a.status;
        job->body = std::move(a.body);
        if (a.tooLarge) job->error = "the answer is larger than " + std::to_string(limit) + " bytes";
        else job->error = std::move(a.error);
        job->fetched = true;
        --busy_;
        decodeLater(job);
        ++fetchedCount_;
    };
    ++busy_;
    const std::string& url = job->request->url();
    if (!webScheme(url)) {
        page::FetchAnswer refused;
        refused.error = "the browser fetches only http and https addresses";
        done(std::move(refused));
        return;
    }
    page::fetch(url, limit, limits_.connectTimeoutMs, limits_.requestTimeoutMs, std::move(done));
}

void WebRequests::decodeLater(const std::shared_ptr<Job>& job) {
    if (!job->wantsDecode(limits_)) return;
    job->decodeSkipped = !job->wanted();
    if (job->decodeSkipped) return;
    std::function<void(const std::string&)> observer = decodeObserver_;
    if (observer) observer(job->request->url());
    job->decoded = decodePicture(job->body, limits_.maxPictureSide);
    ++decodedCount_;
}

void WebRequests::stopNetwork() {
    stopping_ = true;
    if (auto it = alive().find(this); it != alive().end()) {
        *it->second = false;
        alive().erase(it);
    }
}

}  // namespace pw
