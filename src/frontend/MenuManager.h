// Scene 1's controller: the main menu, settings, exit confirmation, car
// selection with the garage, mode selection, a level panel per mode and the
// loading panel. It applies and stores the volumes and the menu's control
// scheme and the resolution, shows the coin balance on every panel, opens the level buttons the
// unlock counters allow, stores the chosen mode and level, and loads scene 2
// or 3 three seconds after showing the loading panel.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class MenuManager : public Behaviour<MenuManager> {
public:
    static constexpr const char* typeName = "MenuManager";
    static constexpr float BlinkSeconds = 0.7f;      ///< s the background image shows, then hides
    static constexpr float SceneChangeDelay = 3.0f;  ///< s from a level button to the scene load

    Ref<GameObject> MainCamera;  ///< the garage camera, carrying GarageOrbitCamera
    Ref<GameObject> LevelsSelectionParkingMode;
    Ref<GameObject> loadingPanel;
    Ref<GameObject> MainMenu;
    Ref<GameObject> CarSelection;
    Ref<GameObject> ModeSelection;
    Ref<GameObject> LevelsSelectDriftMode;
    Ref<GameObject> LevelsStuntMode;
    Ref<GameObject> ExitMenu;
    Ref<GameObject> SettingMenu;
    Ref<GameObject> garage;           ///< the 3D garage set shown with the car selection
    Ref<GameObject> bgImage;          ///< blinks while the main menu shows
    Ref<GameObject> ArrowControl;     ///< mark of the arrow-button scheme
    Ref<GameObject> SteeringControl;  ///< mark of the steering-wheel scheme
    /// Marks of the resolution choices, in the order of ResolutionChoices (Auto, 100 %, 75 %, 50 %).
    RefList<GameObject> ResolutionMarks;
    Ref<Slider> Sound;    ///< sound volume [0, 1]
    Ref<Slider> Music;    ///< music volume [0, 1]
    Ref<AudioSource> bg;  ///< the menu's music
    Ref<Text> MainMenuCoins;
    Ref<Text> DriftLevelsCoins;
    Ref<Text> ParkingLevelsCoins;
    Ref<Text> StuntLevelsCoins;
    Ref<Text> ModesSelectionCoins;
    RefList<GameObject> DriftLevelsButton;  ///< element i: level i's button
    RefList<GameObject> stuntLevelButtons;
    RefList<GameObject> ParkingLevelsButtons;

    void Start() override;
    void Update() override;

    void PlayBtn();
    void SettingBtn();
    void SaveSettingBtn();
    void ExitBtn();
    void ExitNo();
    void ExitYes();
    void selectCar();
    void BackBtnCarSelection();
    void BackBtnModeSelection();
    void ParkingRuleMode();
    void DriftMode();
    void StuntMode();
    void BackBtnParkingLevels();
    void BackBtnDriftLevels();
    void BackBtnStuntMode();
    void chooseParkingLevel(int Levels);
    void DriftModeLevels(int Levels);
    void StuntModeLevels(int levels);
    void SelectPlayer(int Cars);
    void loadLevelScene();
    void NextDriftScene();
    void ArrowControls();
    void SteeringControls();
    /// The settings' resolution: 0 Auto, else 100, 75 or 50 (percent of the
    /// window); stored and applied at once. Any other value changes nothing.
    void Resolution(int percent);
    void SoundSlider();
    void MusicSlider();
    void MoreGames();
    void privacy();
    void rateUs();

    static void reflect(Reflect<MenuManager, ClassInfo>& r);

private:
    Sequence Blink();
    void enableLevelButtons(RefList<GameObject>& buttons, std::string_view unlockKey);
    void chooseLevel(std::string_view key, int level, Ref<GameObject>& panel, void (MenuManager::*loader)());
};

}  // namespace blinker
