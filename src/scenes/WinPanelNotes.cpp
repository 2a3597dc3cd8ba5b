/*
 * Keeps two win panel texts in step with the coin store and the parking judge. Both components
 * poll in LateUpdate, skip the work while their text is hidden, and write only when the wording
 * differs.
 */
#include "scenes/WinPanelNotes.h"

#include "parking/ParkingJudge.h"
#include "platform/core/GameObject.h"
#include "platform/store/SettingsStore.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {

void setIfChanged(Text& text, std::string value) {
    if (text.text != value) text.text = std::move(value);
}

}  // namespace

// The baseline must be read before the level pays out: 300 here and 1000 later shows "+700".
void LevelPaidLabel::Start() { balanceAtStart_ = store().getInt(keys::Coins); }

void LevelPaidLabel::LateUpdate() {
    Text* text = label.get();
    if (!text || !text->gameObject().activeInHierarchy()) return;
    const std::int64_t gained = store().getInt(keys::Coins) - balanceAtStart_;
    std::string shown;
    // With no gain, or a balance below the baseline, the label stays empty.
    if (gained > 0) shown.append(1, '+').append(std::to_string(gained));
    setIfChanged(*text, std::move(shown));
}

std::string TouchesCaption::textFor(std::int64_t countedTouches) {
    if (countedTouches <= 0) return "No collisions";
    if (countedTouches == 1) return "1 touch, forgiven";
    return std::to_string(countedTouches) + " touches";
}

void TouchesCaption::LateUpdate() {
    Text* text = caption.get();
    const ParkingJudge* judge = ParkingJudge::instance.get();
    if (!text || !judge || !text->gameObject().activeInHierarchy()) return;
    setIfChanged(*text, textFor(judge->barrierTouches));
}

}  // namespace blinker
