#include "engine/web/WebRequests.h"
#include "engine/log/OutsideText.h"

#include <curl/curl.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <mutex>

#include "engine/core/Services.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace pw {

PW_ENGINE_MODULE(WebRequests, 60);

struct WebRequests::Job {
    WebHandle request;
    bool fromNetwork = false;
    std::uint64_t dueFrame = 0;  // served and offline answers
    // Written by a worker under the module's mutex, read by the main loop once `fetched`.
    bool fetched = false;
    bool transferred = false;  // the transfer completed (no network error)
    int status = 0;
    std::string body, error;
};

namespace {



struct Capture {
    std::string* body;
    std::size_t limit;
    bool tooLarge = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* cap = static_cast<Capture*>(user);
    const size_t n = size * count;
    // Chunked answers carry no length in advance: the bound is kept here, not by CURLOPT_MAXFILESIZE alone.
    if (cap->body->size() + n > cap->limit) {
        cap->tooLarge = true;
        return 0;
    }
    cap->body->append(data, n);
    return n;
}

// How long a worker sleeps at most between looks at the stop flag when no wake-up comes; curl's own
// timers (connect, whole request) shorten the wait when they are due sooner.
constexpr int kPollMs = 1000;

std::once_flag curlReady;

}  // namespace

WebRequests::WebRequests() : time_(service<Time>()), log_(service<Log>()) {
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

WebRequests::~WebRequests() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        // A transfer in flight sleeps in curl_multi_poll: wake it so it sees the flag and gives up.
        for (CURLM* m : transfers_) curl_multi_wakeup(m);
    }
    wake_.notify_all();
    for (auto& w : workers_) w.join();
}

WebHandle WebRequests::getText(const std::string& url) { return request(url, WebKind::Text); }
WebHandle WebRequests::getPicture(const std::string& url) { return request(url, WebKind::Picture); }

void WebRequests::serve(const std::string& url, std::string body, int status, int frames) {
    served_[url] = {std::move(body), status, std::max(1, frames)};
}

WebHandle WebRequests::request(const std::string& url, WebKind kind) {
    auto job = std::make_shared<Job>();
    job->request = std::make_shared<WebRequest>();
    job->request->url_ = url;
    job->request->kind_ = kind;
    const std::uint64_t now = time_.frameCount();
    if (auto s = served_.find(url); s != served_.end()) {
        job->dueFrame = now + static_cast<std::uint64_t>(s->second.frames);
        job->fetched = job->transferred = true;
        job->status = s->second.status;
        job->body = s->second.body;
    } else if (!networkAllowed_) {
        job->dueFrame = now + 1;
        job->fetched = true;
        job->error = "no network in this session";
    } else {
        job->fromNetwork = true;
        std::lock_guard lock(mutex_);
        if (workers_.empty())
            for (int i = 0; i < kMaxInFlight; ++i) workers_.emplace_back([this] { worker(); });
        waiting_.push_back(job);
        wake_.notify_one();
    }
    if (!job->fromNetwork) nextDue_ = std::min(nextDue_, job->dueFrame);
    open_.push_back(job);
    return job->request;
}

int WebRequests::inFlight() const {
    std::lock_guard lock(mutex_);
    return busy_;
}

int WebRequests::queued() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(waiting_.size());
}

void WebRequests::worker() {
    for (;;) {
        std::shared_ptr<Job> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
            if (stopping_) return;
            job = waiting_.front();
            waiting_.pop_front();
            ++busy_;
        }
        fetch(*job);
        std::lock_guard lock(mutex_);
        job->fetched = true;
        --busy_;
        ++fetchedCount_;
    }
}

// On a worker thread: touches only the job and the limits, copied when the transfer starts.
void WebRequests::fetch(Job& job) {
    std::string url, body, error;
    WebLimits limits;
    WebKind kind;
    {
        std::lock_guard lock(mutex_);
        url = job.request->url_;
        kind = job.request->kind_;
        limits = limits_;
    }
    Capture cap{&body, kind == WebKind::Text ? limits.maxTextBytes : limits.maxPictureBytes, false};
    CURL* c = curl_easy_init();
    CURLM* m = c ? curl_multi_init() : nullptr;
    bool transferred = false;
    long status = 0;
    if (!c || !m) {
        error = "the download library could not start a transfer";
    } else {
        curl_easy_setopt(c, CURLOPT_URL, url.c_str());
        curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(c, CURLOPT_NOPROXY, "*");
        curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(c, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, limits.connectTimeoutMs);
        curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, limits.requestTimeoutMs);
        curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(cap.limit));
        curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, onBody);
        curl_easy_setopt(c, CURLOPT_WRITEDATA, &cap);
        curl_multi_add_handle(m, c);
        {
            // Registered before the first look at the flag, so a closing engine either sees this transfer
            // and wakes it, or set the flag before and the loop below never waits.
            std::lock_guard lock(mutex_);
            transfers_.push_back(m);
        }
        // The worker sleeps until its sockets, curl's timers or the engine's wake-up call: no callback runs
        // while nothing arrives, so held transfers cost the other threads nothing.
        CURLcode res = CURLE_OK;
        bool ended = false, stopped = false;
        for (;;) {
            if (stopping_.load()) {
                stopped = true;
                break;
            }
            int running = 0;
            if (curl_multi_perform(m, &running) != CURLM_OK) break;
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(m, &left))
                if (msg->msg == CURLMSG_DONE) {
                    res = msg->data.result;
                    ended = true;
                }
            if (ended || running == 0) break;
            if (curl_multi_poll(m, nullptr, 0, kPollMs, nullptr) != CURLM_OK) break;
        }
        {
            std::lock_guard lock(mutex_);
            std::erase(transfers_, m);
        }
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
        if (stopped)
            error = "the engine is closing";
        else if (!ended)
            error = "the download library lost the transfer";
        else if (cap.tooLarge || res == CURLE_FILESIZE_EXCEEDED)
            error = "the answer is larger than " + std::to_string(cap.limit) + " bytes";
        else if (res != CURLE_OK)
            error = curl_easy_strerror(res);
        else
            transferred = true;
        curl_multi_remove_handle(m, c);
    }
    if (m) curl_multi_cleanup(m);
    if (c) curl_easy_cleanup(c);
    std::lock_guard lock(mutex_);
    job.transferred = transferred;
    job.status = static_cast<int>(status);
    job.body = std::move(body);
    job.error = std::move(error);
}

const Picture* WebRequests::adopt(std::unique_ptr<Picture> p) {
    pictures_.push_back(std::move(p));
    return pictures_.back().get();
}

// On the main loop: the checks every answer passes, whether fetched or served.
void WebRequests::finish(Job& job) {
    WebRequest& r = *job.request;
    r.status_ = job.status;
    std::string error = job.error;
    std::unique_ptr<Picture> picture;
    if (error.empty() && !job.transferred) error = "the transfer did not complete";
    if (error.empty() && (job.status < 200 || job.status > 299)) error = "the server answered " + std::to_string(job.status);
    const std::size_t limit = r.kind_ == WebKind::Text ? limits_.maxTextBytes : limits_.maxPictureBytes;
    if (error.empty() && job.body.size() > limit) error = "the answer is larger than " + std::to_string(limit) + " bytes";
    if (error.empty() && r.kind_ == WebKind::Picture) {
        const auto* bytes = reinterpret_cast<const stbi_uc*>(job.body.data());
        const int len = static_cast<int>(job.body.size());
        int w = 0, h = 0, comp = 0;
        if (!stbi_info_from_memory(bytes, len, &w, &h, &comp)) error = "the picture does not decode";
        else if (w > limits_.maxPictureSide || h > limits_.maxPictureSide)
            error = "the picture is " + std::to_string(w) + " x " + std::to_string(h) + ", over " +
                    std::to_string(limits_.maxPictureSide) + " on a side";
        else if (stbi_uc* pixels = stbi_load_from_memory(bytes, len, &w, &h, &comp, 4)) {
            picture = std::make_unique<Picture>();
            picture->name = r.url_;
            picture->width = w;
            picture->height = h;
            picture->rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
            stbi_image_free(pixels);
        } else {
            error = "the picture does not decode";
        }
    }
    if (error.empty()) {
        r.ok_ = true;
        if (r.kind_ == WebKind::Text) r.text_ = std::move(job.body);
        else r.picture_ = adopt(std::move(picture));
    } else {
        r.error_ = error;
        log_.warning("web request failed: " + cutOutside(r.url_) + ": " + error);
    }
    r.done_ = true;
}

void WebRequests::endFrame() {
    if (open_.empty()) return;
    const std::uint64_t now = time_.frameCount();
    const std::uint64_t fetched = fetchedCount_.load();
    if (fetched == fetchedSeen_ && now < nextDue_) return;  // nothing can be ready
    fetchedSeen_ = fetched;
    std::vector<std::shared_ptr<Job>> ready;
    {
        std::lock_guard lock(mutex_);
        for (auto& j : open_)
            if (j->fromNetwork ? j->fetched : now >= j->dueFrame) ready.push_back(j);
    }
    for (auto& j : ready) finish(*j);
    std::erase_if(open_, [](const std::shared_ptr<Job>& j) { return j->request->done(); });
    nextDue_ = ~std::uint64_t{0};
    for (auto& j : open_)
        if (!j->fromNetwork) nextDue_ = std::min(nextDue_, j->dueFrame);
}

}  // namespace pw
