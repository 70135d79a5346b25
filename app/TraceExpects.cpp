#include "app/TraceExpects.h"

namespace pw {

bool TraceExpects::isKind(const std::string& kind) {
    return kind == "log" || kind == "event" || kind == "advert" || kind == "sound" || kind == "anim" || kind == "link";
}

void TraceExpects::plan(const std::string& kind, TraceMatch mode, const std::string& text) {
    kinds_[kind].planned.push_back({mode, text});
}

void TraceExpects::seen(const TraceLine& line) {
    auto it = kinds_.find(line.kind);
    if (it == kinds_.end()) return;
    Kind& k = it->second;
    const std::size_t j = k.next + k.found.size();
    if (j >= k.planned.size()) return;
    // A later expect can only use this line if every expect before it is a `next` that has its match:
    // any other form moves the place to the end of the trace when it runs, past this line.
    if (!k.found.empty() && k.planned[j - 1].mode != TraceMatch::Next) return;
    if (line.text.find(k.planned[j].text) != std::string::npos) k.found.push_back(line.text);
}

std::optional<std::string> TraceExpects::take(const std::string& kind, TraceMatch mode, const std::string& text) {
    Kind& k = kinds_[kind];
    std::optional<std::string> match;
    const bool planned = k.next < k.planned.size() && k.planned[k.next].mode == mode && k.planned[k.next].text == text;
    if (!planned) {
        // Only an expect the plan did not foresee gets here (a caller's fault): it sees nothing.
        k.found.clear();
        return match;
    }
    if (!k.found.empty()) {
        match = std::move(k.found.front());
        k.found.pop_front();
    }
    ++k.next;
    if (mode != TraceMatch::Next || !match) k.found.clear();
    return match;
}

std::size_t TraceExpects::heldLines() const {
    std::size_t n = 0;
    for (const auto& [name, k] : kinds_) n += k.found.size();
    return n;
}

}  // namespace pw
