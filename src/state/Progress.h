// Progress written at a win: the coin balance (pays and doublings never wrap
// the stored integer) and the unlock counter of a mode.
#pragma once

#include <cstdint>
#include <string_view>

namespace blinker {

class SettingsStore;

/// Adds `pay` to the stored "Coins", saturating at the largest and smallest
/// stored integers; returns the new balance.
std::int64_t payCoins(SettingsStore& store, std::int64_t pay);

/// The unlock rule: when the current level (under `levelKey`) is at least the
/// unlock value (under `unlockKey`), the unlock value goes up by one.
void unlockNextLevel(SettingsStore& store, std::string_view levelKey, std::string_view unlockKey);

}  // namespace blinker
