/*
 * Reads, compares and writes back the stored coins, unlock counter and best score, and works out
 * parking stars.
 */
#include "state/Progress.h"

#include <algorithm>
#include <limits>

#include "platform/store/SettingsStore.h"
#include "state/StoreKeys.h"

namespace blinker {

std::int64_t payCoins(SettingsStore& store, std::int64_t pay) {
    const std::int64_t balance = store.getInt(keys::Coins);
    std::int64_t result = 0;
    // On overflow the result holds a wrapped value, so the sign of pay tells which end was passed.
    if (__builtin_add_overflow(balance, pay, &result))
        result = pay > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    store.setInt(keys::Coins, result);
    return result;
}

void unlockNextLevel(SettingsStore& store, std::string_view levelKey, std::string_view unlockKey) {
    const std::int64_t unlocked = store.getInt(unlockKey);
    // With 5 unlocked, winning level 2 changes nothing; winning level 5 unlocks 6.
    if (store.getInt(levelKey) >= unlocked && unlocked < std::numeric_limits<std::int64_t>::max())
        store.setInt(unlockKey, unlocked + 1);
}

void keepBest(SettingsStore& store, const std::string& key, std::int64_t score) {
    if (score > store.getInt(key)) store.setInt(key, score);
}

// One touch gives 2 stars; five give -2, raised to 1.
std::int64_t parkingStars(std::int64_t countedTouches) { return std::clamp<std::int64_t>(3 - countedTouches, 1, 3); }

}  // namespace blinker
