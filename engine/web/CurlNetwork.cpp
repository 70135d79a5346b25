// The desktop's network and picture decoding: libcurl on up to four worker threads, started with the first
// request, and one decoding thread, started with the first picture to decode. Each worker takes the oldest
// waiting request, runs its transfer to the end and marks it fetched; the module hands it over on the main
// loop (WebRequests::endFrame).
#include <curl/curl.h>

#include <algorithm>
#include <mutex>

#include "engine/web/WebJob.h"
#include "engine/web/WebRequests.h"

namespace pw {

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

void WebRequests::startNetwork(const std::shared_ptr<Job>& job) {
    std::call_once(curlReady, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    std::lock_guard lock(mutex_);
    if (workers_.empty())
        for (int i = 0; i < kMaxInFlight; ++i) workers_.emplace_back([this] { worker(); });
    waiting_.push_back(job);
    wake_.notify_one();
}

void WebRequests::stopNetwork() {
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
    if (!job->wantsDecode(limits_)) return;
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

}  // namespace pw
