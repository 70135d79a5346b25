/*
 * Turns each request into a job that is answered in one of three ways: from a served answer, by a
 * refusal when the network is off, or by the network. The job waits in open_ until endFrame()
 * finds it ready under the mutex and passes it, unlocked, to finish(), which checks the answer and
 * fills the WebRequest the caller holds. Job fields written by other threads are read only after
 * that check, and fetchedCount_ tells the main loop without a lock that something has arrived.
 */
#include "engine/web/WebRequests.h"
#include "engine/log/OutsideText.h"

#include <algorithm>
#include <mutex>

#include "engine/core/Services.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"
#include "engine/web/WebJob.h"

namespace pw {

PW_ENGINE_MODULE(WebRequests, 60);

WebRequests::WebRequests() : time_(service<Time>()), log_(service<Log>()) {}

// Comes before the members are destroyed, since the workers and the decoder use the mutex and
// queues held here.
WebRequests::~WebRequests() { stopNetwork(); }

void WebRequests::setDecodeObserver(std::function<void(const std::string& url)> observer) {
    std::lock_guard lock(mutex_);
    decodeObserver_ = std::move(observer);
}

WebHandle WebRequests::getText(const std::string& url) { return request(url, WebKind::Text); }
WebHandle WebRequests::getPicture(const std::string& url) { return request(url, WebKind::Picture); }

void WebRequests::serve(const std::string& url, std::string body, int status, int frames) {
    // A second call for the same address replaces the answer, but requests already made keep their
    // own copy. Zero or negative `frames` counts as 1, so an answer is never due in the frame that
    // asked for it.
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
        // Asked for in frame 10 with `frames` 3, it is due in frame 13 and finished by that
        // frame's endFrame().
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
        startNetwork(job);
    }
    // Network jobs are left out: their dueFrame stays 0 and would make every frame look due.
    if (!job->fromNetwork) nextDue_ = std::min(nextDue_, job->dueFrame);
    // A worker may have fetched the job before it is listed here. Nothing is missed, because
    // endFrame() compares the count later on this same thread.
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

// The pointer handed out stays valid while pictures_ grows, since the vector moves its unique_ptrs
// and not the pictures.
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
    // Tested before everything else, so an abandoned picture ends without a log line even when its
    // transfer failed too.
    if (r.kind_ == WebKind::Picture && (!job.wanted() || job.decodeSkipped)) {
        r.error_ = "nobody waits for the picture any more";
        r.done_ = true;
        return;
    }
    // The first fault found is the one reported, as each later check runs only while `error` is
    // empty: a 404 with an oversized body is reported as a 404.
    std::string error = job.error;
    std::unique_ptr<Picture> picture;
    if (error.empty() && !job.transferred) error = "the transfer did not complete";
    if (error.empty() && (job.status < 200 || job.status > 299)) error = "the server answered " + std::to_string(job.status);
    const std::size_t limit = r.kind_ == WebKind::Text ? limits_.maxTextBytes : limits_.maxPictureBytes;
    if (error.empty() && job.body.size() > limit) error = "the answer is larger than " + std::to_string(limit) + " bytes";
    if (error.empty() && r.kind_ == WebKind::Picture) {
        DecodedPicture& d = job.decoded;
        // Compared by subtraction so that no sum can overflow; the first test keeps the
        // subtraction from going below zero. With the default 256 MiB, a 64 MiB picture (4096 x
        // 4096 x 4) still fits when 192 MiB are kept, and not one byte beyond.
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
    // Stores the count read before the scan, so an answer counted while the scan runs still
    // differs from it and brings the next frame back here.
    fetchedSeen_ = fetched;
    std::vector<std::shared_ptr<Job>> ready;
    {
        std::unique_lock lock(mutex_);
        for (auto& j : open_) {
            // A network job is passed over until it is fetched and decoded, while a served or
            // offline one goes by its frame alone. The wait below releases the mutex, which lets
            // the decoder mark its job, and also ends when the module is stopping.
            if (j->fromNetwork ? !j->fetched || j->decoding : now < j->dueFrame) continue;
            // A served picture is finished on its frame, whatever the decoding thread's pace.
            if (j->decoding && j->wanted()) decodedOne_.wait(lock, [&] { return !j->decoding || stopping_.load(); });
            ready.push_back(j);
        }
    }
    // Runs without the mutex, in the order asked, so checking and logging do not hold up the other
    // threads.
    for (auto& j : ready) finish(*j);
    std::erase_if(open_, [](const std::shared_ptr<Job>& j) { return j->request->done(); });
    // Computed afresh, since the old minimum may belong to a job just finished. All bits set means
    // that nothing is due by frame.
    nextDue_ = ~std::uint64_t{0};
    for (auto& j : open_)
        if (!j->fromNetwork) nextDue_ = std::min(nextDue_, j->dueFrame);
}

}  // namespace pw
