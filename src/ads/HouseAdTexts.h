// What the house adverts tell of: the game's three modes and its garage, then
// each car of the garage, its top speed and its price; and the words of the
// full-screen cards (the doubled reward). The engine's house-ads
// backend (platform/ads/HouseAds.h) shows them; the game gives them at start-up.
#pragma once

#include <vector>

#include "platform/ads/HouseAds.h"

namespace blinker {

class CarCatalogue;
class Engine;

/// The messages in the order the cards turn through them: the modes and the
/// garage, then one per car (none for a catalogue that could not be read).
std::vector<HouseAds::Message> houseAdMessages(const CarCatalogue& cars);

/// Gives `engine`'s house adverts these messages, the cars read from its data
/// folder the first time a card shows, and the cards' words.
void installHouseAdTexts(Engine& engine);

}  // namespace blinker
