// Progress written at a win: the coin balance (pays and doublings never wrap
// the stored integer), the unlock counter of a mode and the level's best.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace blinker {

class SettingsStore;

/// Adds `pay` to the stored "Coins", saturating at the largest and smallest
/// stored integers; returns the new balance.
std::int64_t payCoins(SettingsStore& store, std::int64_t pay);

/// The unlock rule: when the current level (under `levelKey`) is at least the
/// unlock value (under `unlockKey`), the unlock value goes up by one.
void unlockNextLevel(SettingsStore& store, std::string_view levelKey, std::string_view unlockKey);

/// Stores `score` under `key` when it beats what is stored there (nothing stored counts as 0).
void keepBest(SettingsStore& store, const std::string& key, std::int64_t score);

/// A parking win's stars: 3 for a clean drive, one less per counted touch, at least 1.
std::int64_t parkingStars(std::int64_t countedTouches);

}  // namespace blinker
