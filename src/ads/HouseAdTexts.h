// What the house adverts tell of: the game's three modes and its garage, then
// each car of the garage, its top speed and its price; which of them are worth
// showing (never the mode being played, nor a car the player owns); and the
// words of the full-screen cards (the doubled reward). The engine's house-ads
// backend (platform/ads/HouseAds.h) shows them; the game gives them at start-up.
#pragma once

#include <vector>

#include "platform/ads/HouseAds.h"

namespace blinker {

class CarCatalogue;
class Engine;
class SettingsStore;

/// The messages in the order the cards turn through them: the modes and the
/// garage, then one per car (none for a catalogue that could not be read).
std::vector<HouseAds::Message> houseAdMessages(const CarCatalogue& cars);

/// Whether `message` is worth showing in scene `sceneNumber`: not the mode that
/// scene plays (parking in scene 2, the stored mode in scene 3), nor an owned car.
bool houseAdWorthShowing(const HouseAds::Message& message, int sceneNumber, const SettingsStore& store);

/// Gives `engine`'s house adverts these messages, the cars read from its data
/// folder the first time a card shows, the filter above and the cards' words.
void installHouseAdTexts(Engine& engine);

}  // namespace blinker
