/*
 * Drives the garage panel: one car index decides which model is active, which card and price show,
 * and which buttons are offered. Browsing goes through selectCar, which refreshes the display and
 * ends in checkPurchase, while Update slides the shown car into place. Ownership, coins and the
 * chosen car are read from and written to the store, so checkPurchase must run after a change of
 * ownership.
 */
#include "frontend/CarSelection.h"

#include <algorithm>
#include <glm/common.hpp>
#include <limits>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/store/SettingsStore.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {
const glm::vec3 displayRotation{0.0f, CarSelection::DisplayYaw, 0.0f};
}  // namespace

void CarSelection::reflect(Reflect<CarSelection, ClassInfo>& r) {
    r.method("leftButton", &CarSelection::previousCar).method("RightButton", &CarSelection::nextCar);
    r.method("PurchaseCar", &CarSelection::purchaseCar).method("SelectedCar", &CarSelection::showSelectedCar);
    r.method("SelectCar", &CarSelection::selectCar).method("CarPurChaseCheck", &CarSelection::checkPurchase);
    r.method("HideNoEnoughCash", &CarSelection::hideNotEnoughCash);
    r.field("CarProperties", &CarSelection::CarProperties).field("CarPrice", &CarSelection::CarPrice);
    r.field("Lock", &CarSelection::lockIcon).field("Car", &CarSelection::Car);
    r.field("SeclectedCarIndex", &CarSelection::selectedCarIndex);
    r.field("buy", &CarSelection::buyButton).field("select", &CarSelection::selectButton);
    r.field("leftbtn", &CarSelection::previousButton).field("rightbtn", &CarSelection::nextButton);
    r.field("TotalCash", &CarSelection::balanceText).field("notEnoughCash", &CarSelection::notEnoughCash);
    r.field("Turbo", &CarSelection::turboSound).field("SmokeParticles", &CarSelection::smokeParticles);
    r.field("point1", &CarSelection::slideStart).field("point2", &CarSelection::slideEnd);
    r.field("isCarMove", &CarSelection::isCarMove);
}

// The first car is marked as owned at each opening, so there is a car to choose even with an empty
// store.
void CarSelection::OnEnable() {
    store().setInt(keys::carOwned(0), 1);
    // A stored index is used as read: one outside the list shows no car (and is logged once).
    const std::int64_t stored = store().getInt(keys::Cars);
    // Clamping before the cast keeps a huge stored value out of range instead of letting it wrap
    // onto a real car: 5000000000 becomes 2147483647.
    selectCar(static_cast<int>(
        std::clamp<std::int64_t>(stored, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    balanceText->text = std::to_string(store().getInt(keys::Coins));
    Transform& car = Car[selectedCarIndex].Car->transform();
    // selectCar sends only the hidden cars back to the start, so the shown one is placed here to
    // slide in on each opening.
    car.setPosition(slideStart->transform().position());
    car.setEulerAngles(displayRotation);
}

// Hidden cars are parked at the slide start, so a car picked later begins its slide from there
// without being moved first.
void CarSelection::selectCar(int index) {
    isCarMove = true;
    selectedCarIndex = index;
    for (std::size_t i = 0; i < Car.size(); ++i) {
        GameObject& model = *Car[static_cast<std::int64_t>(i)].Car;
        if (static_cast<std::int64_t>(i) == index) {
            model.setActive(true);
        } else {
            model.setActive(false);
            model.transform().setPosition(slideStart->transform().position());
        }
        model.transform().setEulerAngles(displayRotation);
    }
    checkPurchase();
}

void CarSelection::checkPurchase() {
    // Only a stored 1 counts as owned. The select button and the pair of lock and buy button are
    // opposites, so a car can be chosen or bought, not both.
    const bool owned = store().getInt(keys::carOwned(selectedCarIndex)) == 1;
    selectButton->gameObject().setActive(owned);
    lockIcon->setActive(!owned);
    buyButton->gameObject().setActive(!owned);
    // The displayed car's card shows in the properties image; the others' do not.
    for (std::size_t i = 0; i < Car.size(); ++i)
        Car[static_cast<std::int64_t>(i)].CarProperties->setActive(static_cast<std::int64_t>(i) == selectedCarIndex);
    CarPrice->text = owned ? std::string("Ready") : std::to_string(Car[selectedCarIndex].CarPrice);
}

void CarSelection::Update() {
    if (isCarMove) {
        Transform& car = Car[selectedCarIndex].Car->transform();
        // Covers a share of the remaining distance, so the car slows as it arrives: a frame of
        // 0.02 s moves it 4% of the way. The upper limit stops a frame longer than 0.5 s from
        // overshooting.
        const float t = std::clamp(2.0f * time().deltaTime(), 0.0f, 1.0f);
        car.setPosition(glm::mix(car.position(), slideEnd->transform().position(), t));
    }
    // An end hides only its own arrow; the other one was switched on while a middle car was shown.
    if (selectedCarIndex == 0) {
        previousButton->setActive(false);
    } else if (selectedCarIndex == CarCount - 1) {
        nextButton->setActive(false);
    } else {
        previousButton->setActive(true);
        nextButton->setActive(true);
    }
    selectedCarIndex = std::clamp(selectedCarIndex, 0, CarCount - 1);
}

void CarSelection::browse(int step) {
    // Two clicks can land before the next frame hides the end's arrow: each browse
    // stays within the cars itself, so the car shown is always the one indexed.
    selectedCarIndex =
        static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{selectedCarIndex} + step, 0, CarCount - 1));
    // At an end the index does not change, as 5 + 1 is clamped back to 5, yet the car is selected
    // again and the sound and smoke still play.
    selectCar(selectedCarIndex);
    turboSound->play();
    for (Ref<GameObject>& smoke : smokeParticles) smoke->setActive(true);
}

void CarSelection::previousCar() { browse(-1); }

void CarSelection::nextCar() { browse(1); }

void CarSelection::purchaseCar() {
    // An owned car is never sold twice: its buy button is hidden, and a stray call charges nothing.
    if (store().getInt(keys::carOwned(selectedCarIndex)) == 1) {
        checkPurchase();
        return;
    }
    const std::int64_t price = Car[selectedCarIndex].CarPrice;
    const std::int64_t coins = store().getInt(keys::Coins);
    // Having exactly the price is enough: 500 coins buy a car for 500 and leave 0.
    if (coins < price) {
        notEnoughCash->setActive(true);
        invoke(&CarSelection::hideNotEnoughCash, NoticeSeconds);
        return;
    }
    Log::get().write("Purchase");
    std::int64_t left = 0;
    // A negative price set by a scenario must not wrap the balance around.
    if (__builtin_sub_overflow(coins, price, &left)) left = std::numeric_limits<std::int64_t>::max();
    store().setInt(keys::Coins, left);
    // Must be stored before checkPurchase below, which reads ownership from the store to swap the
    // buy button for the select button.
    store().setInt(keys::carOwned(selectedCarIndex), 1);
    Car[selectedCarIndex].isPurchased = true;
    balanceText->text = std::to_string(store().getInt(keys::Coins));
    checkPurchase();
}

void CarSelection::hideNotEnoughCash() {
    notEnoughCash->setActive(false);
    // Two failed purchases within 2 s queue two hides. The first to run drops the other, so it
    // cannot cut short a notice shown later.
    cancelInvoke(&CarSelection::hideNotEnoughCash);
}

// Browsing and buying leave the stored choice alone; it changes when this is called.
void CarSelection::showSelectedCar() { store().setInt(keys::Cars, selectedCarIndex); }

}  // namespace blinker
