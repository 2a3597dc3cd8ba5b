/*
 * Builds the two lines of a level's card from its file and checks the texts they are made of. The
 * title joins mode, number and name; the goal line takes the clock as a suffix when the file has
 * one. Missing parts are left out along with their separators.
 */
#include "levels/LevelCard.h"

#include <cmath>
#include <cstdio>

namespace blinker {

namespace {

std::string modeTitle(std::string_view mode) {
    if (mode == "parking") return "Parking";
    if (mode == "drift") return "Drift";
    if (mode == "stunt") return "Stunt";
    return std::string(mode);
}

/// Characters, not bytes: the card counts what it shows.
std::size_t characters(std::string_view text) {
    std::size_t n = 0;
    // Skips UTF-8 continuation bytes (binary 10xxxxxx), so a dash stored in three bytes counts as
    // one character.
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

std::string clockText(float seconds) {
    // Rounds down, so 59.9 s shows "0:59"; negative, infinite and NaN times show "0:00".
    const long whole = std::isfinite(seconds) && seconds > 0.0f ? std::lround(std::floor(seconds)) : 0;
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

LevelCardText levelCardText(const LevelFile& level, int index) {
    LevelCardText card;
    card.title = modeTitle(level.mode) + " " + std::to_string(index + 1);
    if (!level.name.empty()) card.title += " \u00B7 " + level.name;
    card.goal = level.goal;
    if (level.clock) {
        const std::string clock = clockText(*level.clock) + " on the clock";
        // Without a goal the clock stands alone, with no dash before it.
        card.goal = card.goal.empty() ? clock : card.goal + " \u2014 " + clock;
    }
    return card;
}

std::string goalFault(std::string_view goal) {
    if (goal.empty()) return "wanted a line saying what the level asks, got an empty text";
    if (goal.find('\n') != std::string_view::npos) return "wanted one line, got a line break";
    if (characters(goal) > GoalLength)
        return "wanted at most " + std::to_string(GoalLength) + " characters (the card shows one line), got " +
               std::to_string(characters(goal));
    return {};
}

// Looks only for empty texts; line breaks and length are goalFault's part.
void checkCardTexts(const LevelFile& level, std::vector<std::string>& errors) {
    if (level.name.empty()) errors.push_back(level.file + ": name: missing; wanted the level's name for its card");
    if (level.goal.empty())
        errors.push_back(level.file + ": goal: missing; wanted one line saying what the level asks, for its card");
}

}  // namespace blinker
