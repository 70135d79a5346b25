#include "engine/web/WebRequests.h"
#include "engine/log/OutsideText.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/core/Services.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/web/DecodePicture.h"

namespace pw {

PW_ENGINE_MODULE(WebRequests, 60);

struct WebRequests::Job {
    WebHandle request;
    bool fromNetwork = false;
    std::uint64_t dueFrame = 0;  // served and offline answers
    // Written by a worker or the decoder under the module's mutex, read by the main loop once `fetched`
    // and not `decoding`.
    bool fetched = false;
    bool transferred = false;  // the transfer completed (no network error)
    bool decoding = false;     // waiting for the decoder, or being decoded
    bool decodeSkipped = false;  // nobody waited for it when its turn came
    int status = 0;
    int maxSide = 0;  // the picture bound when the decode was asked for
    std::string body, error;
    DecodedPicture decoded;

    // Someone besides this job still holds the request: a routine waiting on it, a test, a component.
    bool wanted() const { return request.use_count() > 1; }
};

namespace {



struct Capture {
    std::string* body;
    std::size_t limit;
    bool tooLarge = false;
    const WebHandle* picture = nullptr;  // a picture's request, given up once nobody holds it
    bool abandoned = false;
};

bool abandonedPicture(Capture& cap) {
    if (cap.picture && cap.picture->use_count() <= 1) cap.abandoned = true;
    return cap.abandoned;
}

size_t onBody(char* data, size_t size, size_t count, void* user) {
    auto* cap = static_cast<Capture*>(user);
    const size_t n = size * count;
    if (abandonedPicture(*cap)) return 0;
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
    decodeWake_.notify_all();
    for (auto& w : workers_) w.join();
    if (decoder_.joinable()) decoder_.join();
}

void WebRequests::setDecodeObserver(std::function<void(const std::string& url)> observer) {
    std::lock_guard lock(mutex_);
    decodeObserver_ = std::move(observer);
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
    // The caller's handle exists before a worker or the decoder can look: until it is gone, the request
    // is wanted.
    WebHandle handle = job->request;
    const std::uint64_t now = time_.frameCount();
    if (auto s = served_.find(url); s != served_.end()) {
        job->dueFrame = now + static_cast<std::uint64_t>(s->second.frames);
        job->fetched = job->transferred = true;
        job->status = s->second.status;
        job->body = s->second.body;
        // Decoded while its frame comes; finishing waits for the decode, so the frame is the same.
        std::lock_guard lock(mutex_);
        decodeLater(job);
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
    return handle;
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
        decodeLater(job);
        if (!job->decoding) ++fetchedCount_;
    }
}

void WebRequests::decodeLater(const std::shared_ptr<Job>& job) {
    if (job->request->kind_ != WebKind::Picture || !job->error.empty() || !job->transferred) return;
    if (job->status < 200 || job->status > 299 || job->body.size() > limits_.maxPictureBytes) return;
    job->decoding = true;
    job->maxSide = limits_.maxPictureSide;
    toDecode_.push_back(job);
    if (!decoder_.joinable()) decoder_ = std::thread([this] { decoder(); });
    decodeWake_.notify_one();
}

// On the decoding thread: one picture at a time, and none that nobody waits for any more.
void WebRequests::decoder() {
    for (;;) {
        std::shared_ptr<Job> job;
        std::function<void(const std::string&)> observer;
        {
            std::unique_lock lock(mutex_);
            decodeWake_.wait(lock, [&] { return stopping_ || !toDecode_.empty(); });
            if (stopping_) return;
            job = toDecode_.front();
            toDecode_.pop_front();
            observer = decodeObserver_;
        }
        // The body and the bound are the job's own until `decoding` is cleared, whoever reads them then.
        DecodedPicture picture;
        const bool skipped = !job->wanted();
        if (!skipped) {
            if (observer) observer(job->request->url_);
            picture = decodePicture(job->body, job->maxSide);
            ++decodedCount_;
        }
        {
            std::lock_guard lock(mutex_);
            job->decoded = std::move(picture);
            job->decodeSkipped = skipped;
            job->decoding = false;
            if (job->fromNetwork) ++fetchedCount_;
        }
        decodedOne_.notify_all();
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
    Capture cap{&body, kind == WebKind::Text ? limits.maxTextBytes : limits.maxPictureBytes, false,
                kind == WebKind::Picture ? &job.request : nullptr, false};
    CURL* c = curl_easy_init();
    CURLM* m = c ? curl_multi_init() : nullptr;
    bool transferred = false;
    long status = 0;
    if (!c || !m) {
        error = "the download library could not start a transfer";
    } else if (abandonedPicture(cap)) {
        error = "nobody waits for the picture any more";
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
            if (abandonedPicture(cap)) break;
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
        else if (cap.abandoned)
            error = "nobody waits for the picture any more";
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
    keptBytes_ += p->rgba.size();
    pictures_.push_back(std::move(p));
    return pictures_.back().get();
}

// On the main loop: the checks every answer passes, whether fetched or served. A picture's decode is done
// by now (a served one's is waited for).
void WebRequests::finish(Job& job) {
    WebRequest& r = *job.request;
    r.status_ = job.status;
    if (r.kind_ == WebKind::Picture && (!job.wanted() || job.decodeSkipped)) {
        r.error_ = "nobody waits for the picture any more";
        r.done_ = true;
        return;
    }
    std::string error = job.error;
    std::unique_ptr<Picture> picture;
    if (error.empty() && !job.transferred) error = "the transfer did not complete";
    if (error.empty() && (job.status < 200 || job.status > 299)) error = "the server answered " + std::to_string(job.status);
    const std::size_t limit = r.kind_ == WebKind::Text ? limits_.maxTextBytes : limits_.maxPictureBytes;
    if (error.empty() && job.body.size() > limit) error = "the answer is larger than " + std::to_string(limit) + " bytes";
    if (error.empty() && r.kind_ == WebKind::Picture) {
        DecodedPicture& d = job.decoded;
        const std::size_t bytes = d.rgba.size();
        if (!d.error.empty())
            error = d.error;
        else if (bytes > limits_.maxKeptPictureBytes || keptBytes_ > limits_.maxKeptPictureBytes - bytes)
            error = "keeping the picture would take the pictures kept past " +
                    std::to_string(limits_.maxKeptPictureBytes) + " bytes";
        else {
            picture = std::make_unique<Picture>();
            picture->name = r.url_;
            picture->width = d.width;
            picture->height = d.height;
            picture->rgba = std::move(d.rgba);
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
        std::unique_lock lock(mutex_);
        for (auto& j : open_) {
            if (j->fromNetwork ? !j->fetched || j->decoding : now < j->dueFrame) continue;
            // A served picture is finished on its frame, whatever the decoding thread's pace.
            if (j->decoding && j->wanted()) decodedOne_.wait(lock, [&] { return !j->decoding || stopping_.load(); });
            ready.push_back(j);
        }
    }
    for (auto& j : ready) finish(*j);
    std::erase_if(open_, [](const std::shared_ptr<Job>& j) { return j->request->done(); });
    nextDue_ = ~std::uint64_t{0};
    for (auto& j : open_)
        if (!j->fromNetwork) nextDue_ = std::min(nextDue_, j->dueFrame);
}

}  // namespace pw
