#pragma once
// One request on its way, shared by the module (engine/web/WebRequests.cpp) and the network of the build
// (engine/web/CurlNetwork.cpp on the desktop, app/web/PageNetwork.cpp in the browser).
#include <cstdint>
#include <string>

#include "engine/web/DecodePicture.h"
#include "engine/web/WebRequests.h"

namespace pw {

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
    // A picture whose transfer completed with a 2xx answer within the bound: it is decoded before it
    // finishes.
    bool wantsDecode(const WebLimits& limits) const {
        return request->kind() == WebKind::Picture && error.empty() && transferred && status >= 200 &&
               status <= 299 && body.size() <= limits.maxPictureBytes;
    }
};

}  // namespace pw
