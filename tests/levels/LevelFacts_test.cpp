// The levels' facts hold together the way the scenes use them: scene 3 builds
// one shared list of arrows, planes and return markers from all ten levels and
// each judge indexes into it by the table, and scene 2 places each crossing's
// people and signal by it. A table edit that breaks one of these would show
// the wrong arrow, start the wrong plane or leave a slot empty.
#include "levels/LevelFacts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "levels/DriftStuntLevelSet.h"

namespace blinker {
namespace {

TEST(LevelFacts, TheArrowStretchesTileTheSharedListInLevelOrder) {
    int next = 0;
    for (int level = 0; level < DriftLevelFacts::LevelCount; ++level) {
        const auto stretch = arrowStretch(level);
        ASSERT_TRUE(stretch) << level;
        EXPECT_EQ(stretch->first, next) << "level " << level << " starts where the one before ends";
        EXPECT_GE(stretch->last, stretch->first) << level;
        next = stretch->last + 1;
    }
    EXPECT_EQ(next, ArrowCount);
    EXPECT_FALSE(arrowStretch(-1));
    EXPECT_FALSE(arrowStretch(DriftLevelFacts::LevelCount));
}

TEST(LevelFacts, EachSharedSlotBelongsToOneLevel) {
    // The six airport planes.
    std::vector<int> planes;
    for (int level = 0; level < DriftLevelFacts::LevelCount; ++level)
        if (const auto slots = DriftLevelFacts::planes(level)) {
            planes.push_back(slots->first);
            planes.push_back(slots->second);
        }
    std::sort(planes.begin(), planes.end());
    EXPECT_EQ(planes, (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // The thirteen stunt return markers.
    std::vector<int> markers;
    for (int level = 0; level < StuntLevelFacts::LevelCount; ++level)
        for (int marker : DriftStuntLevelSet::returnMarkersOf(level)) markers.push_back(marker);
    std::sort(markers.begin(), markers.end());
    std::vector<int> all(13);
    for (int k = 0; k < 13; ++k) all[k] = k;
    EXPECT_EQ(markers, all);

    // The zebra crossings' people and signals.
    std::set<int> people, signals;
    for (const ZebraCrossing& zebra : ParkingLevelFacts::Zebras) {
        for (int p = 0; p < ParkingLevelFacts::PedestriansPerZebra; ++p)
            EXPECT_TRUE(people.insert(zebra.standFirst + p).second) << "level " << zebra.level;
        EXPECT_TRUE(signals.insert(zebra.signal).second) << "level " << zebra.level;
        EXPECT_EQ(ParkingLevelFacts::zebraOf(zebra.level), &zebra);
    }
    EXPECT_EQ(*people.rbegin() + 1, static_cast<int>(people.size())) << "ZebraCrossingPeoples has no gap";
    EXPECT_EQ(*signals.rbegin() + 1, static_cast<int>(signals.size())) << "ZebraGO has no gap";
}

}  // namespace
}  // namespace blinker
