#include "demo/DemoMode.h"

#include "demo/DemoWatch.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "state/SceneNumbers.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {

constexpr int LevelsPerMode = 10;

}  // namespace

DemoMode::DemoMode(Engine& engine) : engine_(engine), random_(std::random_device{}()) {
    // Every scene the demo passes through (the menu, the level) gets a watch.
    engine_.scenes().onLoaded = [this, next = std::move(engine_.scenes().onLoaded)](Scene& scene) {
        if (next) next(scene);
        if (running_) watch(scene);
    };
    engine_.service<MenuDemoPlug>().demo = this;
}

DemoMode::~DemoMode() {
    // A demo running at the end: the player's store goes back, so it closes as the player's.
    if (playerStore_) engine_.exchangeStore(std::move(playerStore_));
    // The engine may already have let go of its plug as it ends.
    if (MenuDemoPlug* plug = engine_.findService<MenuDemoPlug>(); plug && plug->demo == this) plug->demo = nullptr;
}

bool DemoMode::drivesNow() const {
    const Autopilot* autopilot = engine_.findService<Autopilot>();
    return running_ || (autopilot && autopilot->active());
}

std::vector<AutopilotLevel> DemoMode::unlockedLevels(const SettingsStore& store) {
    std::vector<AutopilotLevel> levels;
    const std::pair<PlayMode, std::string_view> modes[] = {{PlayMode::Parking, keys::UnlockParking},
                                                           {PlayMode::Drift, keys::UnlockDrift},
                                                           {PlayMode::Stunt, keys::UnlockStunt}};
    for (const auto& [mode, key] : modes) {
        // Level i may be chosen when i is at most the counter; level 0 always.
        const std::int64_t counter = store.getInt(key);
        for (int level = 0; level < LevelsPerMode; ++level)
            if (level == 0 || level <= counter) levels.push_back({mode, level});
    }
    return levels;
}

AutopilotLevel DemoMode::chooseLevel(const SettingsStore& store) {
    const std::vector<AutopilotLevel> levels = unlockedLevels(store);
    // Both bounds are inclusive, hence the - 1; level 0 of each mode is in the list, so the size
    // is never zero here.
    std::uniform_int_distribution<std::size_t> pick(0, levels.size() - 1);
    return levels[pick(random_)];
}

void DemoMode::start() {
    Autopilot& autopilot = engine_.service<Autopilot>();
    if (running_ || autopilot.active() || !allowed) return;  // a demo, or an autoplay, drives already
    level_ = chooseLevel(engine_.store());
    Log::get().write("demo: " + std::string(playModeName(level_->mode)) + " level " + std::to_string(level_->level));
    const SettingsStore& player = engine_.store();
    // The copy is built from the player's values before the exchange hands the player's store over
    // to `playerStore_`.
    playerStore_ = engine_.exchangeStore(SettingsStore::inMemory(player.ints(), player.floats()));
    running_ = true;
    startFrame_ = engine_.time().frameCount();
    // The scene already showing was loaded before the demo ran, so the hook gave it no watch.
    if (Scene* scene = engine_.scene()) watch(*scene);
    autopilot.play(*level_);
}

void DemoMode::handBack() {
    if (!running_) return;
    // Cleared before the menu is loaded below, so the load hook puts no watch into that menu.
    running_ = false;
    engine_.service<Autopilot>().stop();
    if (playerStore_) engine_.exchangeStore(std::move(playerStore_));
    // DemoWatch::Update calls this on the very object destroyed here, so it must do nothing more
    // with itself afterwards.
    if (DemoWatch* old = watch_.get())
        if (Scene* scene = old->gameObject().scene()) scene->destroy(old->gameObject());
    watch_ = nullptr;
    Log::get().write("demo: handed back");
    engine_.scenes().load(MenuSceneNumber);
}

void DemoMode::watch(Scene& scene) {
    // A scene that already holds the current watch keeps it, so the demo's canvas is not built
    // twice.
    if (DemoWatch* old = watch_.get())
        if (Scene* oldScene = old->gameObject().scene(); oldScene == &scene) return;
    watch_ = &DemoWatch::build(scene);
}

}  // namespace blinker
