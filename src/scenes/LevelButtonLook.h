// A level button's face follows whether it can be pressed: its number when
// it is open, a padlock when it is locked; and once the level is finished (its
// index is below the mode's unlock counter) the best the player did there under
// the number: parking's stars, drift's most points, stunt's cleared star.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

/// How a mode's finished levels show their best, and where it is stored.
struct LevelRecordLook {
    enum class Shown { Stars, Points, Cleared };
    Shown shown;
    std::string_view unlockKey;   ///< "UnlockParking", ...
    std::string_view bestFamily;  ///< the level's best is stored under this + its index; empty: none stored
};

class LevelButtonLook : public Behaviour<LevelButtonLook> {
public:
    static constexpr const char* typeName = "LevelButtonLook";

    Ref<Button> button;
    Ref<GameObject> number;  ///< shown while the level is open
    Ref<GameObject> lock;    ///< shown while it is locked
    Ref<GameObject> best;    ///< shown once the level is finished
    RefList<UiImage> stars;  ///< lit up to the stored stars (a cleared stunt: its one star)
    Ref<Text> points;        ///< the stored best drift points
    std::int64_t level = 0;
    std::string unlockKey;
    std::string bestKey;  ///< empty: the level stores no best (a finished stunt shows its star)

    void LateUpdate() override;

    /// Builds the best row under the button of `level` and fills in the fields that show it.
    void addBest(const LevelRecordLook& look, std::int64_t level);

    static void reflect(Reflect<LevelButtonLook, ClassInfo>& r) {
        r.field("button", &LevelButtonLook::button)
            .field("number", &LevelButtonLook::number)
            .field("lock", &LevelButtonLook::lock)
            .field("best", &LevelButtonLook::best)
            .field("stars", &LevelButtonLook::stars)
            .field("points", &LevelButtonLook::points);
    }

private:
    std::int64_t bestShown_ = -1;
};

}  // namespace blinker
