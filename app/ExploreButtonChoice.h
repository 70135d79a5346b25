#pragma once
// Which shown button a seed of the random player taps, by what it knows (app/ExploreMemory.h) and by the
// kind of player it is.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/ExploreChecks.h"
#include "app/ExploreChoices.h"
#include "app/ExploreMemory.h"

namespace pw {

// What the pause buttons of the levels call.
constexpr std::array<std::string_view, 2> kPauses = {"gamePause", "Pause"};

bool callsOneOf(const ShownButton& b, const std::array<std::string_view, 2>& ops);

// Players differ: three in ten try every button they meet, the others head for play, the next level and
// what a finish unlocked, so that ten minutes reach the deep screens too.
struct PlayerKind {
    std::uint32_t seed = 0;
    bool afterPlay = false;  // this player heads for play rather than for every button
};

// How much this player likes a button: drawn once per button from the seed, the same all along.
std::uint64_t liking(std::uint32_t seed, const std::string& key);

// The index of the button of `screen.reachable` to tap (the list must not be empty). `failedHere`: the
// level of this visit failed.
size_t chooseButton(const ScreenButtons& screen, const ExploreMemory& memory, const PlayerKind& kind, bool failedHere,
                    Choices& choices);

}  // namespace pw
