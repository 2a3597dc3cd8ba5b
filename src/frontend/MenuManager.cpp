/*
 * Button handlers move between screens by switching one panel on and another off; no separate
 * variable records the current screen. Start carries the stored volumes and unlock counters into
 * the widgets, and Update reads the coins, control scheme and resolution from the store every
 * frame, so the store decides what those show. Choosing a level stores its number, shows the
 * loading panel and delays the scene load. The background blink is a sequence that renews itself,
 * begun in Start, stopped by PlayBtn and begun again on the way back from car selection.
 */
#include "frontend/MenuManager.h"

#include <algorithm>
#include <string>

#include "frontend/BuildLinks.h"
#include "frontend/ResolutionChoice.h"
#include "garage/GarageOrbitCamera.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/links/WebLinks.h"
#include "platform/store/SettingsStore.h"
#include "state/SceneNumbers.h"
#include "state/StoreKeys.h"

namespace blinker {

// The strings are the registered names, and several differ from the members they stand for:
// NextScene is loadLevelScene, ParkingRuleFollowLevels is chooseParkingLevel and StuntLevelsutton
// is stuntLevelButtons. Renaming a member must leave its string as it is, or whatever refers to
// that name no longer finds it.
void MenuManager::reflect(Reflect<MenuManager, ClassInfo>& r) {
    r.method("PlayBtn", &MenuManager::PlayBtn).method("SettingBtn", &MenuManager::SettingBtn);
    r.method("SaveSettingBtn", &MenuManager::SaveSettingBtn).method("ExitBtn", &MenuManager::ExitBtn);
    r.method("ExitNo", &MenuManager::ExitNo).method("ExitYes", &MenuManager::ExitYes);
    r.method("SelectCar", &MenuManager::selectCar).method("BackBtnCarSelection", &MenuManager::BackBtnCarSelection);
    r.method("BackBtnModeSelection", &MenuManager::BackBtnModeSelection);
    r.method("ParkingRuleMode", &MenuManager::ParkingRuleMode).method("DriftMode", &MenuManager::DriftMode);
    r.method("StuntMode", &MenuManager::StuntMode);
    r.method("BackBtnParkingLevels", &MenuManager::BackBtnParkingLevels);
    r.method("BackBtnDriftLevels", &MenuManager::BackBtnDriftLevels);
    r.method("BackBtnStuntMode", &MenuManager::BackBtnStuntMode);
    r.method("ParkingRuleFollowLevels", &MenuManager::chooseParkingLevel);
    r.method("DriftModeLevels", &MenuManager::DriftModeLevels).method("StuntModeLevels", &MenuManager::StuntModeLevels);
    r.method("SelectPlayer", &MenuManager::SelectPlayer);
    r.method("NextScene", &MenuManager::loadLevelScene).method("NextDriftScene", &MenuManager::NextDriftScene);
    r.method("ArrowControls", &MenuManager::ArrowControls).method("SteeringControls", &MenuManager::SteeringControls);
    r.method("Resolution", &MenuManager::Resolution);
    r.method("SoundSlider", &MenuManager::SoundSlider).method("MusicSlider", &MenuManager::MusicSlider);
    r.method("MoreGames", &MenuManager::MoreGames)
        .method("privacy", &MenuManager::privacy)
        .method("Rateus", &MenuManager::rateUs);

    r.field("MainCamera", &MenuManager::MainCamera)
        .field("LevelsSelectionParkingMode", &MenuManager::LevelsSelectionParkingMode);
    r.field("LoadingPanel", &MenuManager::loadingPanel).field("MainMenu", &MenuManager::MainMenu);
    r.field("CarSelection", &MenuManager::CarSelection).field("ModeSelection", &MenuManager::ModeSelection);
    r.field("LevelsSelectDriftMode", &MenuManager::LevelsSelectDriftMode)
        .field("LevelsStuntMode", &MenuManager::LevelsStuntMode);
    r.field("ExitMenu", &MenuManager::ExitMenu).field("SettingMenu", &MenuManager::SettingMenu);
    r.field("garage", &MenuManager::garage).field("bgImage", &MenuManager::bgImage);
    r.field("ArrowControl", &MenuManager::ArrowControl).field("SteeringControl", &MenuManager::SteeringControl);
    r.field("ResolutionMarks", &MenuManager::ResolutionMarks);
    r.field("Sound", &MenuManager::Sound).field("Music", &MenuManager::Music).field("bg", &MenuManager::bg);
    r.field("MainMenuCoins", &MenuManager::MainMenuCoins).field("DriftLevelsCoins", &MenuManager::DriftLevelsCoins);
    r.field("ParkingLevelsCoins", &MenuManager::ParkingLevelsCoins)
        .field("StuntLevelsCoins", &MenuManager::StuntLevelsCoins);
    r.field("ModesSelectionCoins", &MenuManager::ModesSelectionCoins);
    r.field("DriftLevelsButton", &MenuManager::DriftLevelsButton)
        .field("StuntLevelsutton", &MenuManager::stuntLevelButtons);
    r.field("ParkingLevelsButtons", &MenuManager::ParkingLevelsButtons);
}

// ---- Start-up and each frame ----

void MenuManager::Start() {
    startSequence(Blink());
    // Slider and listener get the same stored number, so what the settings show agrees with what
    // is heard.
    const float sound = store().getFloat(keys::SoundVolume, keys::DefaultVolume);
    Sound->setValue(sound);
    engine().service<AudioSystem>().setListenerVolume(sound);
    const float music = store().getFloat(keys::MusicVolume, keys::DefaultVolume);
    Music->setValue(music);
    bg->setVolume(music);
    MainMenuCoins->text = std::to_string(store().getInt(keys::Coins));
    enableLevelButtons(DriftLevelsButton, keys::UnlockDrift);
    enableLevelButtons(stuntLevelButtons, keys::UnlockStunt);
    enableLevelButtons(ParkingLevelsButtons, keys::UnlockParking);
}

// Opens button i while i is at most the stored counter: a counter of 2 opens buttons 0, 1 and 2,
// and a counter of 0 still opens the first. This runs from Start, so a counter that changes later
// shows when the menu next starts.
void MenuManager::enableLevelButtons(RefList<GameObject>& buttons, std::string_view unlockKey) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        GameObject& object = *buttons[static_cast<std::int64_t>(i)];
        Button* button = object.getComponent<Button>();
        // A button object without its Button is reported under its own name and skipped, so the
        // rest of the list is still set.
        if (!button) {
            Log::get().setupFault("MenuManager.levelButton." + object.name(),
                                  "MenuManager: level button \"" + object.name() + "\" has no Button");
            continue;
        }
        button->interactable = static_cast<std::int64_t>(i) <= store().getInt(unlockKey);
    }
}

void MenuManager::Update() {
    // Any number but 0 means the arrow scheme; exactly one of the two marks is on.
    const bool arrows = store().getInt(keys::Controlers) != 0;
    ArrowControl->setActive(arrows);
    SteeringControl->setActive(!arrows);
    const int resolution = storedResolution(store());
    // Bounded by both lists, so a scene with fewer marks than choices stays in range. A stored 75
    // lights mark 2 and turns the others off.
    for (std::size_t i = 0; i < ResolutionMarks.size() && i < ResolutionChoices.size(); ++i)
        ResolutionMarks[static_cast<std::int64_t>(i)]->setActive(ResolutionChoices[i] == resolution);
    DriftLevelsCoins->text = std::to_string(store().getInt(keys::Coins));
    StuntLevelsCoins->text = std::to_string(store().getInt(keys::Coins));
    ParkingLevelsCoins->text = std::to_string(store().getInt(keys::Coins));
    MainMenuCoins->text = std::to_string(store().getInt(keys::Coins));
    ModesSelectionCoins->text = std::to_string(store().getInt(keys::Coins));
}

// One round lasts 1.4 s: the image hides after 0.7 s and shows again 0.7 s later. The last step
// starts a new sequence and this one ends, so a single start keeps the blink going until the
// sequences are stopped.
Sequence MenuManager::Blink() {
    co_await wait(BlinkSeconds);
    bgImage->setActive(false);
    co_await wait(BlinkSeconds);
    bgImage->setActive(true);
    startSequence(Blink());
}

// ---- Panels ----

void MenuManager::PlayBtn() {
    MainMenu->setActive(false);
    CarSelection->setActive(true);
    if (GarageOrbitCamera* camera = MainCamera->getComponent<GarageOrbitCamera>())
        camera->setEnabled(true);
    else
        Log::get().setupFault("MenuManager.MainCamera.MyCamera", "MenuManager.MainCamera has no MyCamera");
    garage->setActive(true);
    // Ends the blink, leaving bgImage shown or hidden as it stood at that moment;
    // BackBtnCarSelection starts it again.
    stopAllSequences();
}

void MenuManager::SettingBtn() {
    SettingMenu->setActive(true);
    MainMenu->setActive(false);
}

// Stores nothing itself: the sliders, the control buttons and the resolution buttons have each
// written their change already. It only returns to the main menu.
void MenuManager::SaveSettingBtn() {
    MainMenu->setActive(true);
    SettingMenu->setActive(false);
}

void MenuManager::ExitBtn() {
    ExitMenu->setActive(true);
    MainMenu->setActive(false);
}

void MenuManager::ExitNo() {
    MainMenu->setActive(true);
    ExitMenu->setActive(false);
}

void MenuManager::ExitYes() {
    engine().quit();
    Log::get().write("Quit");
}

// Picks no car, despite the name; it goes on from car selection to mode selection and puts the
// garage away.
void MenuManager::selectCar() {
    ModeSelection->setActive(true);
    CarSelection->setActive(false);
    garage->setActive(false);
}

void MenuManager::BackBtnCarSelection() {
    MainMenu->setActive(true);
    CarSelection->setActive(false);
    garage->setActive(false);
    // PlayBtn stopped the blink, so without this the background would stay still after coming
    // back.
    startSequence(Blink());
}

void MenuManager::BackBtnModeSelection() {
    CarSelection->setActive(true);
    // The garage is a separate object from the car panel and selectCar hid both, so both have to
    // return.
    garage->setActive(true);
    ModeSelection->setActive(false);
}

void MenuManager::ParkingRuleMode() {
    LevelsSelectionParkingMode->setActive(true);
    ModeSelection->setActive(false);
}

void MenuManager::DriftMode() {
    LevelsSelectDriftMode->setActive(true);
    ModeSelection->setActive(false);
    // Drift stores 1 and stunt 2. Both modes load the same scene through NextDriftScene, so the
    // scene number alone does not tell them apart.
    store().setInt(keys::Modes, 1);
}

void MenuManager::StuntMode() {
    LevelsStuntMode->setActive(true);
    ModeSelection->setActive(false);
    store().setInt(keys::Modes, 2);
}

void MenuManager::BackBtnParkingLevels() {
    ModeSelection->setActive(true);
    LevelsSelectionParkingMode->setActive(false);
}

void MenuManager::BackBtnDriftLevels() {
    ModeSelection->setActive(true);
    LevelsSelectDriftMode->setActive(false);
}

void MenuManager::BackBtnStuntMode() {
    ModeSelection->setActive(true);
    LevelsStuntMode->setActive(false);
}

// ---- Levels and cars ----

void MenuManager::chooseLevel(std::string_view key, int level, Ref<GameObject>& panel, void (MenuManager::*loader)()) {
    // Stored before the load is arranged, because the loader takes no argument and the level
    // travels through the store. DriftModeLevels(4) writes 4 under keys::DriftLevels, swaps its
    // panel for the loading panel and has NextDriftScene run three seconds later.
    store().setInt(key, level);
    // Read back from the store, so the log shows what is held there and not merely what was asked
    // for.
    Log::get().write(std::to_string(store().getInt(key)));
    loadingPanel->setActive(true);
    panel->setActive(false);
    invoke(loader, SceneChangeDelay);
}

void MenuManager::chooseParkingLevel(int Levels) {
    chooseLevel(keys::ParkingRuleLevels, Levels, LevelsSelectionParkingMode, &MenuManager::loadLevelScene);
}

void MenuManager::DriftModeLevels(int Levels) {
    chooseLevel(keys::DriftLevels, Levels, LevelsSelectDriftMode, &MenuManager::NextDriftScene);
}

// Shares the drift loader, since one scene serves both modes; only the key and the panel differ.
void MenuManager::StuntModeLevels(int levels) {
    chooseLevel(keys::StuntLevels, levels, LevelsStuntMode, &MenuManager::NextDriftScene);
}

void MenuManager::SelectPlayer(int Cars) {
    LevelsSelectionParkingMode->setActive(true);
    MainMenu->setActive(false);
    store().setInt(keys::Cars, Cars);
    Log::get().write(std::to_string(store().getInt(keys::Cars)));
}

// Takes no argument so that chooseLevel can hand it to invoke as a delayed call.
void MenuManager::loadLevelScene() { engine().scenes().load(ParkingSceneNumber); }

void MenuManager::NextDriftScene() { engine().scenes().load(DriftStuntSceneNumber); }

// ---- Settings ----

void MenuManager::ArrowControls() {
    // Switching the marks here shows the choice at once. The stored number has to agree with them,
    // since Update sets both marks again from the store on its next run.
    ArrowControl->setActive(true);
    SteeringControl->setActive(false);
    store().setInt(keys::Controlers, 1);
}

void MenuManager::SteeringControls() {
    SteeringControl->setActive(true);
    ArrowControl->setActive(false);
    store().setInt(keys::Controlers, 0);
}

void MenuManager::Resolution(int percent) {
    // Only listed choices get through, so a call with 60 leaves the store, the render scale and
    // the marks untouched.
    if (std::find(ResolutionChoices.begin(), ResolutionChoices.end(), percent) == ResolutionChoices.end()) return;
    // Must come before applyStoredResolution, which takes no percent and reads the choice back
    // from the store; the other way round it would apply the previous one.
    store().setInt(keys::RenderScale, percent);
    applyStoredResolution(engine());
    for (std::size_t i = 0; i < ResolutionMarks.size() && i < ResolutionChoices.size(); ++i)
        ResolutionMarks[static_cast<std::int64_t>(i)]->setActive(ResolutionChoices[i] == percent);
}

// Reads the position from the slider, as no value is passed in, then applies it and stores it for
// the next Start.
void MenuManager::SoundSlider() {
    const float value = Sound->value;
    engine().service<AudioSystem>().setListenerVolume(value);
    store().setFloat(keys::SoundVolume, value);
}

// Sets the volume of the bg source alone, where SoundSlider sets the listener's.
void MenuManager::MusicSlider() {
    const float value = Music->value;
    bg->setVolume(value);
    store().setFloat(keys::MusicVolume, value);
}

void MenuManager::MoreGames() { engine().service<WebLinks>().open(links::MoreGames); }

void MenuManager::privacy() { engine().service<WebLinks>().open(links::Privacy); }

void MenuManager::rateUs() { engine().service<WebLinks>().open(links::Rate); }

}  // namespace blinker
