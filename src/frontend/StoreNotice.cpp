/*
 * Builds the strip's text each frame from two sources: the store's present save trouble, asked for
 * anew each time, and the salvage report, taken in Start and kept in damage. Trouble comes first
 * with the damage on a line below, and the strip hides when neither has words.
 */
#include "frontend/StoreNotice.h"

#include "platform/core/Engine.h"

namespace blinker {

namespace {

std::string values(int n) { return std::to_string(n) + (n == 1 ? " value" : " values"); }

}  // namespace

void StoreNotice::reflect(Reflect<StoreNotice, ClassInfo>& r) {
    r.field("strip", &StoreNotice::strip).field("message", &StoreNotice::message).field("damage", &StoreNotice::damage);
}

// Nothing recovered means a fresh start only if nothing was found or part was unreadable; 0 of 3
// readable values takes the last form. There the noun follows found and the verb recovered: "1 of
// 14 values was recovered".
std::string StoreNotice::damageWords(const SettingsStore::Salvage& salvage) {
    const std::string start = "Your progress file was damaged";
    if (salvage.recovered == 0 && (salvage.found == 0 || salvage.unreadable))
        return start + " and nothing in it could be read; your progress starts afresh";
    if (salvage.unreadable)
        return start + "; " + values(salvage.recovered) + (salvage.recovered == 1 ? " was" : " were") +
               " recovered, and part of it could not be read";
    return start + "; " + std::to_string(salvage.recovered) + " of " + values(salvage.found) +
           (salvage.recovered == 1 ? " was" : " were") + " recovered";
}

std::string StoreNotice::troubleWords(const SettingsStore::SaveTrouble& trouble) {
    std::string why;
    switch (trouble.cause) {
        case SettingsStore::SaveTrouble::Cause::DiskFull:
            why = "the disk is full";
            break;
        case SettingsStore::SaveTrouble::Cause::ReadOnly:
            why = "the progress file cannot be written";
            break;
        case SettingsStore::SaveTrouble::Cause::WriteFailed:
            why = "the progress file refuses writes (" + trouble.detail + ")";
            break;
    }
    return "Progress cannot be saved: " + why + ". You can play on; the game keeps trying, but what is not " +
           "saved is lost when it ends.";
}

void StoreNotice::Start() {
    if (std::optional<SettingsStore::Salvage> salvage = store().takeSalvage()) damage = damageWords(*salvage);
    // Sets text and strip at once, without waiting for the first frame's Update.
    Update();
}

void StoreNotice::Update() {
    const std::optional<SettingsStore::SaveTrouble> trouble = store().saveTrouble();
    std::string words = trouble ? troubleWords(*trouble) : std::string();
    if (!damage.empty()) words += (words.empty() ? "" : "\n") + damage;
    // Text and strip are touched only on a change, though this runs every frame.
    if (message->text != words) message->text = words;
    if (strip->activeSelf() != !words.empty()) strip->setActive(!words.empty());
}

}  // namespace blinker
