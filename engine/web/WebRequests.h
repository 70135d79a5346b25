#pragma once
// Web requests: GET as text and GET decoded as a picture, run by the build's network (on the desktop
// libcurl on up to four worker threads, the rest waiting in order; in the browser the page's fetch), and
// finished on the main loop: an answer that arrived during a frame is handed over
// at the end of that frame (step 7), so a routine waiting on it resumes in step (5) of the next one. A
// routine ends with its object as always, so one whose object is gone never resumes.
//
// What counts as success: the transfer completed and the final answer, after at most 5 redirects, has a
// 2xx status. Everything else is a failed request with one warning log line naming the address: an error
// status, a network error or timeout (connect 10 s, whole request 30 s), a scheme other than http or https
// (redirects included), a text body over 64 KiB, a picture over 8 MiB on the wire or 4096 x 4096 decoded,
// a picture that is neither a PNG nor a JPEG or that does not decode, or one that would take the pictures
// kept past 256 MiB of pixels.
//
// Pictures are decoded off the main loop, by one thread of their own, one at a time (so at most one
// decode's working set, engine/web/DecodePicture.h, is held at once), and only while something waits for
// them: a picture request whose every handle is gone by the time its answer is in (its routine ended with
// its object) is dropped undecoded and without a log line, and its transfer, when still running, is
// stopped within a second. The browser build, which has no threads, decodes on the main loop as the answer
// comes in, between frames, with the same bounds. Decoded pictures are owned by the engine and live until it ends.
//
// Served answers: an address given an answer (a file's bytes and a status) is never fetched; its request
// finishes at the end of the frame `frames` frames after the one it was made in, whatever the thread timing,
// so sessions replay to the same trace. With the network switched off (headless sessions), any other
// address fails in the same way one frame after it was asked for.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Module.h"
#include "engine/core/Routine.h"
#include "engine/scene/Assets.h"

namespace pw {

class Log;
class Time;

struct WebLimits {
    std::size_t maxTextBytes = 64 * 1024;
    std::size_t maxPictureBytes = 8 * 1024 * 1024;
    int maxPictureSide = 4096;
    long connectTimeoutMs = 10'000;
    long requestTimeoutMs = 30'000;
    int maxRedirects = 5;
    std::size_t maxKeptPictureBytes = std::size_t{256} << 20;  // the pixels of every picture kept, in all
};

enum class WebKind { Text, Picture };

// One request as a component sees it. Read only on the main loop, once `done()`.
class WebRequest {
public:
    const std::string& url() const { return url_; }
    WebKind kind() const { return kind_; }
    bool done() const { return done_; }
    bool succeeded() const { return done_ && ok_; }
    int status() const { return status_; }           // the final HTTP status, 0 when none came
    const std::string& text() const { return text_; }  // the body of a text request
    const Picture* picture() const { return picture_; }
    const std::string& error() const { return error_; }

private:
    friend class WebRequests;
    std::string url_;
    WebKind kind_ = WebKind::Text;
    bool done_ = false, ok_ = false;
    int status_ = 0;
    std::string text_, error_;
    const Picture* picture_ = nullptr;
};

using WebHandle = std::shared_ptr<WebRequest>;

// co_await finished(request): resumes in the first step (5) after the request is done.
inline WaitUntil finished(WebHandle r) {
    return until([r = std::move(r)] { return r->done(); });
}

class WebRequests final : public EngineModule {
public:
    static constexpr int kMaxInFlight = 4;

    WebRequests();
    ~WebRequests() override;

    WebHandle getText(const std::string& url);
    WebHandle getPicture(const std::string& url);

    // Answers for sessions and tests: `body` as the file's bytes with `status`, finished `frames` frames on.
    void serve(const std::string& url, std::string body, int status = 200, int frames = 1);
    void setNetworkAllowed(bool allowed) { networkAllowed_ = allowed; }
    bool networkAllowed() const { return networkAllowed_; }
    void setLimits(WebLimits limits) { limits_ = limits; }
    const WebLimits& limits() const { return limits_; }

    int inFlight() const;  // being fetched by a worker now
    int queued() const;    // waiting for a worker
    int unfinished() const { return static_cast<int>(open_.size()); }
    int decoded() const { return decodedCount_.load(); }  // pictures decoded so far, good or not
    std::size_t keptPictureBytes() const { return keptBytes_; }
    // Called on the decoding thread before each decode, with the picture's address (for tests).
    void setDecodeObserver(std::function<void(const std::string& url)> observer);

    void endFrame() override;

private:
    struct Job;
    WebHandle request(const std::string& url, WebKind kind);
    // The build's network (engine/web/CurlNetwork.cpp on the desktop, app/web/PageNetwork.cpp in the
    // browser): starts fetching a request and marks it `fetched` (under the mutex, counting fetchedCount_)
    // when its transfer ends; stopNetwork, at the end, gives up what is still in flight.
    void startNetwork(const std::shared_ptr<Job>& job);
    void stopNetwork();
    void worker();
    void fetch(Job& job);
    void decoder();
    // The build's too: hands a fetched or served picture to the decoder, with the mutex held.
    void decodeLater(const std::shared_ptr<Job>& job);
    void finish(Job& job);
    const Picture* adopt(std::unique_ptr<Picture> p);

    const Time& time_;
    Log& log_;
    WebLimits limits_;
    bool networkAllowed_ = true;
    struct Served {
        std::string body;
        int status;
        int frames;
    };
    std::map<std::string, Served> served_;
    std::vector<std::shared_ptr<Job>> open_;  // every unfinished request, in the order asked
    std::vector<std::unique_ptr<Picture>> pictures_;
    std::size_t keptBytes_ = 0;

    // Shared with the workers.
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Job>> waiting_;
    int busy_ = 0;
    std::atomic<bool> stopping_{false};
    // Kept so that a frame with requests outstanding and none ready costs one atomic load: the workers
    // count what they fetched; served and offline answers are due no earlier than `nextDue_`.
    std::atomic<std::uint64_t> fetchedCount_{0};
    std::uint64_t fetchedSeen_ = 0;
    std::uint64_t nextDue_ = ~std::uint64_t{0};
    std::vector<std::thread> workers_;
    std::vector<void*> transfers_;  // the curl multi handles of the transfers in flight, woken at the end
    // The decoding thread, started with the first picture to decode.
    std::thread decoder_;
    std::condition_variable decodeWake_, decodedOne_;
    std::deque<std::shared_ptr<Job>> toDecode_;
    std::function<void(const std::string&)> decodeObserver_;
    std::atomic<int> decodedCount_{0};
};

}  // namespace pw
