#pragma once
// The fixed linear drags with which the game stops and releases vehicles, one value per purpose, shared
// by the parking spot, the free-roam missions and the fade panel so they can never drift apart.
namespace pw::vehicle_drag {
inline constexpr float kHalt = 20;        // a parking spot or a mission marker stops the vehicle
inline constexpr float kMission = 0.05f;  // a free-roam mission starts: drive on
inline constexpr float kReleased = 0.1f;  // a truck is placed, a fade panel closes
}  // namespace pw::vehicle_drag
