#pragma once
// Which scene is loaded and which one was asked for. A load takes effect at the start of the next frame
// (the engine completes it there); the last request of a frame wins. Components ask for loads here, so
// they need not know the engine that completes them.
#include <optional>
#include <string>
#include <utility>

namespace pw {

class Content;

class SceneRequests {
public:
    explicit SceneRequests(const Content& content) : content_(content) {}

    void load(const std::string& name) { pending_ = name; }
    // Throws for an index outside the build, naming its size.
    void load(int buildIndex);
    bool pending() const { return pending_.has_value(); }
    // The scene asked for this frame, if any.
    const std::optional<std::string>& requested() const { return pending_; }
    // The request to complete now; none afterwards.
    std::optional<std::string> take() { return std::exchange(pending_, std::nullopt); }

    const std::string& sceneName() const { return sceneName_; }
    void loaded(const std::string& name) { sceneName_ = name; }

private:
    const Content& content_;
    std::optional<std::string> pending_;
    std::string sceneName_;
};

}  // namespace pw
