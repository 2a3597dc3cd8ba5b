/*
 * Carries out the panel buttons as panel switches, settings writes and scene loads. A button that
 * leaves the level queues a named call on the controller, which comes back through reloadScene()
 * or goHome() to do the load. The level number reaches the reloaded scene through the settings
 * store, so nextLevel() writes it before it queues the change.
 */
#include "state/LevelFlow.h"

#include <cstdint>
#include <limits>
#include <string>

#include "platform/ads/AdService.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/store/SettingsStore.h"
#include "platform/vehicle/VehicleSettings.h"
#include "state/Progress.h"
#include "state/SceneNumbers.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {

constexpr float SceneChangeDelay = 3.0f;

}  // namespace

LevelFlow::LevelFlow(Component& controller, SceneFacts scene, Panels panels)
    : controller_(controller), scene_(scene), panels_(panels) {}

void LevelFlow::pause() {
    panels_.pause->setActive(true);
    controller_.engine().service<AudioSystem>().setListenerVolume(0.0f);
}

void LevelFlow::resume() {
    panels_.pause->setActive(false);
    // Read afresh from the store, so a volume changed during the pause takes effect here.
    controller_.engine().service<AudioSystem>().setListenerVolume(
        controller_.store().getFloat(keys::SoundVolume, keys::DefaultVolume));
}

// Leaves the stored level alone, so the reload brings back the same one.
void LevelFlow::retry() {
    panels_.win->setActive(false);
    panels_.pause->setActive(false);
    panels_.loading->setActive(true);
    changeSceneLater("NextScene");
}

void LevelFlow::nextLevel() {
    SettingsStore& store = controller_.store();
    const std::string_view key = scene_.levelKey(store);
    const std::int64_t level = store.getInt(key);
    // The game's buttons never go past 9; a stored value at the integer's end stays put rather than wrap.
    if (level < std::numeric_limits<std::int64_t>::max()) store.setInt(key, level + 1);
    panels_.win->setActive(false);
    panels_.loading->setActive(true);
    changeSceneLater("NextScene");
}

void LevelFlow::finalLevel() {
    panels_.win->setActive(false);
    panels_.loading->setActive(true);
    changeSceneLater("HomeScene");
}

void LevelFlow::home() {
    changeSceneLater("HomeScene");
    if (scene_.homeShowsLoading) panels_.loading->setActive(true);
}

void LevelFlow::reloadScene() { controller_.engine().scenes().load(scene_.number); }

void LevelFlow::goHome() {
    controller_.time().setTimeScale(1.0f);
    controller_.engine().scenes().load(MenuSceneNumber);
}

void LevelFlow::doubleReward() {
    panels_.doubleRewardButton->setActive(false);
    AdService::instance().showRewardedVideo();
    SettingsStore& store = controller_.store();
    // Paying the balance onto itself doubles it: 150 stored becomes 300. payCoins() caps the sum
    // at the integer's end.
    panels_.balance->text = std::to_string(payCoins(store, store.getInt(keys::Coins)));
}

// Sets both the store and the live scheme: the scheme alone would be undone by the next
// followStoredScheme().
void LevelFlow::chooseArrows() {
    controller_.store().setInt(keys::ArrowControl, 1);
    selectArrowScheme();
}

void LevelFlow::chooseWheel() {
    controller_.store().setInt(keys::ArrowControl, 0);
    selectWheelScheme();
}

// Nothing stored reads as 0, so a new save gets the wheel.
void LevelFlow::followStoredScheme() {
    const std::int64_t scheme = controller_.store().getInt(keys::ArrowControl);
    if (scheme == 1) selectArrowScheme();
    if (scheme == 0) selectWheelScheme();
}

// Only None can be replaced. After Won, settle(Failed) returns false and leaves Won standing,
// while a second settle(Won) returns true.
bool LevelFlow::settle(LevelOutcome verdict) {
    if (outcome_ == LevelOutcome::None) outcome_ = verdict;
    return outcome_ == verdict;
}

void LevelFlow::selectArrowScheme() {
    controller_.engine().service<VehicleSettings>().scheme = ControlScheme::Buttons;
    panels_.arrowsButton->setActive(false);
    panels_.wheelButton->setActive(true);
}

void LevelFlow::selectWheelScheme() {
    controller_.engine().service<VehicleSettings>().scheme = ControlScheme::Wheel;
    panels_.arrowsButton->setActive(true);
    panels_.wheelButton->setActive(false);
}

// The method text must match a name registered in reflectLevelFlow(), since the call is found by
// name.
void LevelFlow::changeSceneLater(const char* method) { controller_.invoke(method, SceneChangeDelay); }

}  // namespace blinker
