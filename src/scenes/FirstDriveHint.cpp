/*
 * Counts a card down from seconds to zero, fading it at the end, and marks the mode in the store
 * so that OnEnable hides the card next time.
 */
#include "scenes/FirstDriveHint.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Time.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/UiWidgets.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {

// Mode 2 gives 4; a mode outside 0 to 30 gives 0, which OnEnable treats as nothing to show.
std::int64_t modeBit(int mode) { return mode >= 0 && mode < 31 ? std::int64_t{1} << mode : 0; }

}  // namespace

bool FirstDriveHint::shownBefore(const SettingsStore& store, int mode) {
    return (store.getInt(keys::DrivingHintsShown) & modeBit(mode)) != 0;
}

float FirstDriveHint::shownAlpha() const {
    const GameObject* c = card.get();
    if (!c || !c->activeInHierarchy()) return 0.0f;
    const float fade = std::isfinite(fadeSeconds) ? std::max(fadeSeconds, 0.01f) : 0.6f;
    // With 0.3 s left of a 0.6 s fade, the card is at 0.5.
    return std::clamp(left_ / fade, 0.0f, 1.0f);
}

void FirstDriveHint::OnEnable() {
    GameObject* c = card.get();
    if (!c) return;
    // Shown again later in the same level (after a panel), it stays away.
    if (done_ || modeBit(mode) == 0 || shownBefore(store(), mode)) {
        c->setActive(false);
        done_ = true;
        return;
    }
    done_ = true;
    // OR keeps the other modes' bits: 1 stored and mode 2 gives 5. Saving at the start means a
    // hint cut short still counts.
    store().setInt(keys::DrivingHintsShown, store().getInt(keys::DrivingHintsShown) | modeBit(mode));
    left_ = std::isfinite(seconds) ? std::max(seconds, 0.0f) : 7.0f;
    c->setActive(true);
}

void FirstDriveHint::Update() {
    GameObject* c = card.get();
    if (!c || !c->activeSelf()) return;
    left_ -= time().deltaTime();
    if (UiGroupFade* fade = c->getComponent<UiGroupFade>()) fade->alpha = shownAlpha();
    if (left_ <= 0.0f) c->setActive(false);
}

}  // namespace blinker
