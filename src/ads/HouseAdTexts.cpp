/*
 * Supplies the cards with which the game advertises itself and decides which are worth showing.
 * installHouseAdTexts hands the HouseAds backend two callbacks: one builds the cards from the
 * fixed mode messages plus one per catalogue car, the other tests a card against the current scene
 * and the settings store. The two meet in the topic string, such as mode:drift or car:3, so a
 * topic changed in the messages must be changed in the filter too.
 */
#include "ads/HouseAdTexts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "cars/CarCatalogue.h"
#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/data/DataFiles.h"
#include "platform/store/SettingsStore.h"
#include "state/SceneNumbers.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {

// The game advertises itself: its modes, its garage, and then each of its cars.
const HouseAds::Message modeMessages[] = {
    {"DRIFT MODE", "Ten courses. Slide through every corner.", ImageShape::Car, rgb(0xFF7A3D), "mode:drift"},
    {"STUNT MODE", "Ramps, boosts and big air.", ImageShape::Star, rgb(0xB36BFF), "mode:stunt"},
    {"PARKING MODE", "Indicate, stop, park. Ten levels.", ImageShape::Check, rgb(0x34C76A), "mode:parking"},
    {"THE GARAGE", "Six cars to collect with your coins.", ImageShape::Coin, rgb(0xFFC53A), "garage"},
};

constexpr std::string_view CarTopic = "car:";

// Changes ASCII a to z only; other bytes, such as those of accented UTF-8 letters, pass through.
std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

HouseAds::Message carMessage(const CarDefinition& car, std::size_t index) {
    char line[96];
    // A price of zero or less counts as free; snprintf cuts a text that would overrun the 96
    // bytes.
    if (car.price > 0)
        std::snprintf(line, sizeof line, "%.0f km/h. Yours for %d coins in the garage.", car.settings.maxSpeedKmh,
                      car.price);
    else
        std::snprintf(line, sizeof line, "%.0f km/h. Free in the garage: drive it now.", car.settings.maxSpeedKmh);
    // The body colour is linear; the interface paints in screen colour, so lift it.
    auto screen = [](float linear) { return std::pow(std::clamp(linear, 0.0f, 1.0f), 1.0f / 2.2f); };
    // Linear 0.2 becomes about 0.48 on screen; the clamp keeps a negative base out of pow, which
    // would return NaN.
    const glm::vec3& body = car.look.bodyColour;
    const UiColor colour{screen(body.x), screen(body.y), screen(body.z), 1.0f};
    return {"THE " + upper(car.name), line, ImageShape::Car, colour.lighter(0.15f),
            std::string(CarTopic) + std::to_string(index)};
}

}  // namespace

std::vector<HouseAds::Message> houseAdMessages(const CarCatalogue& cars) {
    std::vector<HouseAds::Message> messages(std::begin(modeMessages), std::end(modeMessages));
    for (std::size_t i = 0; i < cars.cars().size(); ++i) messages.push_back(carMessage(cars.cars()[i], i));
    return messages;
}

bool houseAdWorthShowing(const HouseAds::Message& message, int sceneNumber, const SettingsStore& store) {
    const std::string_view topic = message.topic;
    if (topic.starts_with(CarTopic)) {
        // Stays -1 when no number can be read, and the card is then shown; car:3 is hidden once
        // the store holds 1 for car 3.
        int car = -1;
        const std::string_view digits = topic.substr(CarTopic.size());
        std::from_chars(digits.data(), digits.data() + digits.size(), car);
        return car < 0 || store.getInt(keys::carOwned(car)) != 1;
    }
    // Stays empty outside the two driving scenes, so every mode card passes there; the garage
    // topic equals no mode and passes everywhere.
    std::string_view played;
    if (sceneNumber == ParkingSceneNumber) played = "mode:parking";
    if (sceneNumber == DriftStuntSceneNumber) played = store.getInt(keys::Modes) == 1 ? "mode:drift" : "mode:stunt";
    return played.empty() || topic != played;
}

void installHouseAdTexts(Engine& engine) {
    // The cast also gives null when there is no backend at all.
    auto* ads = dynamic_cast<HouseAds*>(engine.service<AdService>().backend());
    if (!ads) return;  // another backend has its own adverts
    ads->setCardTexts({"PLAY NOW", "DOUBLE REWARD", "Thanks for watching: your coins are doubled.",
                       "Your coins are doubled when the count ends."});
    ads->setMessageFilter([&engine](const HouseAds::Message& message) {
        const Scene* scene = engine.scene();
        return houseAdWorthShowing(message, scene ? scene->number() : -1, engine.store());
    });
    // Loads cars.json on each call; a catalogue without cars leaves just the four fixed messages.
    ads->setMessages(
        [&engine] { return houseAdMessages(CarCatalogue::load(engine.service<DataFiles>().file("cars.json"))); });
}

}  // namespace blinker
