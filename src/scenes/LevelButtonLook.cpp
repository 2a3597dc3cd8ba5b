/*
 * Keeps a level button's face in step with stored progress by comparing, in each LateUpdate, what
 * should be shown with what is shown, and changing the widgets only where they differ. `addBest`
 * must run after `button` is set; a button that never gets a best row only swaps its number for
 * the padlock.
 */
#include "scenes/LevelButtonLook.h"

#include "platform/store/SettingsStore.h"
#include "platform/ui/UiBuild.h"
#include "state/StoreKeys.h"

namespace blinker {

namespace {
// On the yellow face, in the number's own navy.
const UiColor starLit = palette::onPrimary;
const UiColor starDim = palette::onPrimary.withAlpha(0.22f);
// The number moves up to make room for the row under it.
constexpr float RowRoom = 58.0f;
}  // namespace

void LevelButtonLook::addBest(const LevelRecordLook& look, std::int64_t levelIndex) {
    level = levelIndex;
    unlockKey = std::string(look.unlockKey);
    bestKey = look.bestFamily.empty() ? std::string() : keys::levelBest(look.bestFamily, levelIndex);
    GameObject& row = makeUiObject(button->gameObject(), "Best", UiLayout::at(anchors::bottom, {0, -30}, {200, 50}));
    if (look.shown == LevelRecordLook::Shown::Points) {
        Text& t = makeText(row, "Points", UiLayout::fill(), "", 36.0f, true);
        t.color = starLit;
        points = &t;
    } else {
        const int count = look.shown == LevelRecordLook::Shown::Stars ? 3 : 1;
        for (int i = 0; i < count; ++i) {
            // Centres the row at a spacing of 58: three stars land at -58, 0 and 58, a single one
            // at 0.
            const float x = 58.0f * (static_cast<float>(i) - static_cast<float>(count - 1) / 2.0f);
            UiImage& star = makeImage(row, "Star" + std::to_string(i), UiLayout::at(anchors::center, {x, 0}, {50, 50}),
                                      ImageShape::Star, starDim);
            star.raycastTarget = false;
            stars.push_back(&star);
        }
    }
    row.setActive(false);
    best = &row;
}

void LevelButtonLook::LateUpdate() {
    const bool open = button->interactable;
    if (number->activeSelf() != open) number->setActive(open);
    if (lock->activeSelf() == open) lock->setActive(!open);
    if (!best) return;
    // The counter must be above the index: with a counter of 3, level 2 is finished and level 3 is
    // not.
    const bool finished = open && store().getInt(unlockKey) > level;
    if (best->activeSelf() != finished) {
        best->setActive(finished);
        if (UiRect* rect = number->getComponent<UiRect>())
            rect->set(UiLayout::fill(0, 0, 0, metrics::buttonDepth + (finished ? RowRoom : 0.0f)));
    }
    if (!finished) return;
    // A stunt stores no best: its one star lit. A win from before bests were kept stored none:
    // dim stars, no points.
    const std::int64_t value = bestKey.empty() ? static_cast<std::int64_t>(stars.size()) : store().getInt(bestKey);
    // `bestShown_` starts at -1, so even a stored 0 is drawn once before this skips unchanged
    // values.
    if (value == bestShown_) return;
    bestShown_ = value;
    // A value of 2 lights stars 0 and 1 and dims the third. A points row has no stars, so the loop
    // does nothing there.
    for (std::size_t i = 0; i < stars.size(); ++i)
        stars[static_cast<std::int64_t>(i)]->color = static_cast<std::int64_t>(i) < value ? starLit : starDim;
    if (Text* t = points.get()) t->text = value > 0 ? std::to_string(value) + " pts" : "";
}

}  // namespace blinker
