#pragma once
// The daily-reward window's controller: binds the reward cells to their days, shows which day can be
// claimed, claims it, runs the countdown to the next one, and keeps the flag "RewardPanel" with which the
// main menu decides whether to open on the window. It lives on an object of its own that stays shown with
// the menu, so its first refresh runs when the scene wakes, before the main menu reads the flag.
//
// While the controller is active it moves the daily-reward package's current time on by the unscaled frame
// time; whenever it becomes active it reads the device clock again first, so time spent elsewhere counts,
// and when the app returns from the background it reads the clock and refreshes the window.
// Its own claim listener shows the popup and pays the day's coins.
//
// Store keys: writes "RewardPanel" (int: 1 while a reward can be claimed, else 0) at every refresh; reads
// and writes "Coin" (plus the day's amount when it is at least 1). The package keeps its own keys.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/scene/FieldCodec.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace pw {

template <class T>
class Describe;
class Validator;

// One day's cell in the window, in day order.
struct DailyRewardCell {
    Ref<Text> dayText;         // "Day {0}"
    Ref<Text> amountText;      // the amount, and the reward's name when showRewardName is set
    Ref<Image> picture;        // the reward's picture
    Ref<Image> background;     // tinted by the cell's state
    bool showRewardName = true;

    static void describe(Record<DailyRewardCell>& r) {
        r.field("dayText", &DailyRewardCell::dayText).needed()
            .field("amountText", &DailyRewardCell::amountText).needed()
            .field("picture", &DailyRewardCell::picture).needed()
            .field("background", &DailyRewardCell::background).needed()
            .field("showRewardName", &DailyRewardCell::showRewardName);
    }
};

// How a cell stands after a refresh.
enum class RewardCellState {
    Available,  // its day can be claimed now
    Claimed,    // its day is at or below the last claimed one
    Unclaimed,  // not yet available
};

class DailyRewardWindow final : public Component {
public:
    static constexpr const char* kClaimNow = "You can claim your reward!";

    Ref<GameObject> window;           // the reward window; hidden when the controller wakes
    std::vector<DailyRewardCell> cells;
    Color claimColor{0.4f, 0.9f, 0.4f, 1};
    Color unclaimedColor{1, 1, 1, 1};
    Ref<GameObject> claimButton;      // shown while a reward can be claimed
    Ref<GameObject> closeButton;      // shown otherwise
    Ref<GameObject> popup;            // the reward popup
    Ref<Image> popupImage;
    Ref<Text> popupText;
    Ref<Text> countdownText;          // "Come back in ... for your next reward", or kClaimNow
    Ref<Text> countdownText2;         // "Come back in ... "
    Ref<GameObject> debugPanel;       // shown only when isDebug is set
    bool isDebug = false;
    bool keepOpen = true;             // the window stays shown when its popup is closed

    static void describe(Describe<DailyRewardWindow>& d);
    void validate(Validator& v) const;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onUpdate() override;

    void Refresh();
    void Claim();
    void ClosePopup();
    void Close();
    void CloseWindow();
    void DebugAdvanceDay();
    void DebugAdvanceHour();
    void DebugReset();
    void DebugReload();

    bool readyToClaim() const { return readyToClaim_; }
    RewardCellState cellState(size_t i) const { return states_.at(i); }

    // "hh:mm:ss" of a span, whole hours first (a span over a day shows 25:00:00, not 01:00:00).
    static std::string countdownClock(long long seconds);

private:
    void bindCells();
    void showClaimed(int day);
    void countdown();

    bool readyToClaim_ = false;
    int claimToken_ = 0;
    int appToken_ = 0;
    std::vector<RewardCellState> states_;
};

}  // namespace pw
