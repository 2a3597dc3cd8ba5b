/*
 * Shows one car model of a list at a time and sells it against a coin balance kept in the settings
 * store. Enabling the panel and stepping left or right both go through SelectCar, which sets the
 * index on display, parks the other models at point1 and ends in CarPurChaseCheck; Update then
 * eases the chosen model towards point2. SeclectedCarIndex is the state the methods share, while
 * coins and ownership live in the store. Browsing alone stores nothing; SelectedCar writes the
 * choice.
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

// PurchaseCar schedules the end of its notice by the string "HideNoEnoughCash", so that spelling
// has to match the name registered here.
void CarSelection::reflect(Reflect<CarSelection, ClassInfo>& r) {
    r.method("leftButton", &CarSelection::leftButton).method("RightButton", &CarSelection::RightButton);
    r.method("PurchaseCar", &CarSelection::PurchaseCar).method("SelectedCar", &CarSelection::SelectedCar);
    r.method("SelectCar", &CarSelection::SelectCar).method("CarPurChaseCheck", &CarSelection::CarPurChaseCheck);
    r.method("HideNoEnoughCash", &CarSelection::HideNoEnoughCash);
    r.field("CarProperties", &CarSelection::CarProperties).field("CarPrice", &CarSelection::CarPrice);
    r.field("Lock", &CarSelection::Lock).field("Car", &CarSelection::Car);
    r.field("SeclectedCarIndex", &CarSelection::SeclectedCarIndex);
    r.field("buy", &CarSelection::buy).field("select", &CarSelection::select);
    r.field("leftbtn", &CarSelection::leftbtn).field("rightbtn", &CarSelection::rightbtn);
    r.field("TotalCash", &CarSelection::TotalCash).field("notEnoughCash", &CarSelection::notEnoughCash);
    r.field("Turbo", &CarSelection::Turbo).field("SmokeParticles", &CarSelection::SmokeParticles);
    r.field("point1", &CarSelection::point1).field("point2", &CarSelection::point2);
    r.field("isCarMove", &CarSelection::isCarMove);
}

void CarSelection::OnEnable() {
    // Car 0 is owned from the first visit. This comes before SelectCar, whose ownership check
    // reads the same key.
    store().setInt(keys::carOwned(0), 1);
    // A stored index is used as read: one outside the list shows no car (and is logged once).
    const std::int64_t stored = store().getInt(keys::Cars);
    // The store holds 64 bits. Clamping first keeps a huge value outside the list, where a bare
    // cast could turn 4294967296 into 0, a real car.
    SelectCar(static_cast<int>(
        std::clamp<std::int64_t>(stored, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())));
    TotalCash->text = std::to_string(store().getInt(keys::Coins));
    // SelectCar moves only the hidden models, so the chosen one is placed at point1 here to make
    // it slide in.
    Transform& car = Car[SeclectedCarIndex].Car->transform();
    car.setPosition(point1->transform().position());
    car.setEulerAngles(displayRotation);
}

void CarSelection::SelectCar(int index) {
    isCarMove = true;
    SeclectedCarIndex = index;
    for (std::size_t i = 0; i < Car.size(); ++i) {
        GameObject& model = *Car[static_cast<std::int64_t>(i)].Car;
        if (static_cast<std::int64_t>(i) == index) {
            model.setActive(true);
        } else {
            model.setActive(false);
            // Hidden models wait at point1, so whichever is chosen next already stands at the
            // start of its slide.
            model.transform().setPosition(point1->transform().position());
        }
        model.transform().setEulerAngles(displayRotation);
    }
    CarPurChaseCheck();
}

void CarSelection::CarPurChaseCheck() {
    const bool owned = store().getInt(keys::carOwned(SeclectedCarIndex)) == 1;
    select->gameObject().setActive(owned);
    Lock->setActive(!owned);
    buy->gameObject().setActive(!owned);
    // The displayed car's card shows in the properties image; the others' do not.
    for (std::size_t i = 0; i < Car.size(); ++i)
        Car[static_cast<std::int64_t>(i)].CarProperties->setActive(static_cast<std::int64_t>(i) == SeclectedCarIndex);
    CarPrice->text = owned ? std::string("Ready") : std::to_string(Car[SeclectedCarIndex].CarPrice);
}

void CarSelection::Update() {
    if (isCarMove) {
        Transform& car = Car[SeclectedCarIndex].Car->transform();
        // Each frame covers a share of the remaining distance, 4% for a frame of 0.02 s, so the
        // car slows as it nears point2. The clamp makes a frame of 0.5 s or more land on point2
        // instead of overshooting it.
        const float t = std::clamp(2.0f * time().deltaTime(), 0.0f, 1.0f);
        car.setPosition(glm::mix(car.position(), point2->transform().position(), t));
    }
    if (SeclectedCarIndex == 0) {
        leftbtn->setActive(false);
    } else if (SeclectedCarIndex == CarCount - 1) {
        rightbtn->setActive(false);
    } else {
        leftbtn->setActive(true);
        rightbtn->setActive(true);
    }
    SeclectedCarIndex = std::clamp(SeclectedCarIndex, 0, CarCount - 1);
}

void CarSelection::browse(int step) {
    SeclectedCarIndex += step;
    SelectCar(SeclectedCarIndex);
    Turbo->play();
    for (Ref<GameObject>& smoke : SmokeParticles) smoke->setActive(true);
}

void CarSelection::leftButton() { browse(-1); }

void CarSelection::RightButton() { browse(1); }

void CarSelection::PurchaseCar() {
    // An owned car is never sold twice: its buy button is hidden, and a stray call charges nothing.
    if (store().getInt(keys::carOwned(SeclectedCarIndex)) == 1) {
        CarPurChaseCheck();
        return;
    }
    const std::int64_t price = Car[SeclectedCarIndex].CarPrice;
    const std::int64_t coins = store().getInt(keys::Coins);
    if (coins < price) {
        notEnoughCash->setActive(true);
        invoke("HideNoEnoughCash", NoticeSeconds);
        return;
    }
    Log::get().write("Purchase");
    // The price is at most the balance here, so the result is 0 or more, such as 500 - 200 = 300,
    // and an overflow can only be upwards.
    std::int64_t left = 0;
    // A negative price set by a scenario must not wrap the balance around.
    if (__builtin_sub_overflow(coins, price, &left)) left = std::numeric_limits<std::int64_t>::max();
    store().setInt(keys::Coins, left);
    store().setInt(keys::carOwned(SeclectedCarIndex), 1);
    Car[SeclectedCarIndex].isPurchased = true;
    TotalCash->text = std::to_string(store().getInt(keys::Coins));
    // Comes after the ownership write, because it reads the store to swap the lock and buy button
    // for the select button.
    CarPurChaseCheck();
}

void CarSelection::HideNoEnoughCash() {
    notEnoughCash->setActive(false);
    cancelInvoke("HideNoEnoughCash");
}

void CarSelection::SelectedCar() { store().setInt(keys::Cars, SeclectedCarIndex); }

}  // namespace blinker
