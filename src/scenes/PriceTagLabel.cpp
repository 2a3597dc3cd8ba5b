#include "scenes/PriceTagLabel.h"

namespace blinker {

std::string PriceTagLabel::shownFor(const std::string& price) { return price == "Ready" ? "Owned" : price; }

void PriceTagLabel::Start() { follow(); }

void PriceTagLabel::LateUpdate() { follow(); }

void PriceTagLabel::follow() {
    Text* from = source.get();
    Text* to = shown.get();
    if (!from || !to) return;
    // The written text keeps its place (and its words) but is not drawn.
    from->color.a = 0.0f;
    to->text = shownFor(from->text);
}

}  // namespace blinker
