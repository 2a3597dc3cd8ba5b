// The garage's car selection: browse the six cars one at a time as each
// slides into place, see its price or that it is ready, buy it with coins,
// and choose an owned car for the next level. Runs on the car-selection panel.
#pragma once

#include <cstdint>

#include "frontend/GarageCar.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Component.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class CarSelection : public Behaviour<CarSelection> {
public:
    static constexpr const char* typeName = "CarSelection";
    static constexpr int CarCount = 6;
    /// Every car in the garage faces this way (degrees about the vertical).
    static constexpr float DisplayYaw = 177.407f;
    static constexpr float NoticeSeconds = 2.0f;  ///< s the not-enough-coins notice shows

    Ref<GameObject> CarProperties;  ///< holds the cars' properties cards
    Ref<Text> CarPrice;             ///< the price, or "Ready" when owned
    Ref<GameObject> lockIcon;
    List<GarageCar> Car;
    std::int32_t selectedCarIndex = 0;  ///< the car on display
    Ref<Button> buyButton;
    Ref<Button> selectButton;
    Ref<GameObject> previousButton;
    Ref<GameObject> nextButton;
    Ref<Text> balanceText;
    Ref<GameObject> notEnoughCash;
    Ref<AudioSource> turboSound;
    RefList<GameObject> smokeParticles;
    Ref<GameObject> slideStart;  ///< where the slide-in starts (and where hidden cars wait)
    Ref<GameObject> slideEnd;    ///< where it ends
    bool isCarMove = false;

    void OnEnable() override;
    void Update() override;

    void previousCar();
    void nextCar();
    void purchaseCar();
    void showSelectedCar();
    void selectCar(int index);
    void checkPurchase();
    void hideNotEnoughCash();

    static void reflect(Reflect<CarSelection, ClassInfo>& r);

private:
    void browse(int step);
};

}  // namespace blinker
