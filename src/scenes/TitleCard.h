// The card at a level's start: the level's mode, number and name over its goal
// (levels/LevelCard.h), faded in over the scene and out again a few seconds
// later. It takes no touches, so the opening's skip and the buttons under it
// work as before.
#pragma once

#include "levels/LevelCard.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

class Scene;

class TitleCard : public Behaviour<TitleCard> {
public:
    static constexpr const char* typeName = "TitleCard";
    static void reflect(Reflect<TitleCard, ClassInfo>& r);

    Ref<Panel> panel;
    Ref<Text> title;
    Ref<Text> goal;
    float fadeIn = 0.25f;  ///< (s)
    float hold = 3.0f;     ///< fully shown (s)
    float fadeOut = 0.5f;  ///< (s); then the card hides

    void Update() override;
    /// The whole card's opacity [0, 1].
    void setOpacity(float opacity);

private:
    float elapsed_ = 0.0f;
};

/// Builds the card on its own canvas, showing, with `text`.
TitleCard& buildTitleCard(Scene& scene, const LevelCardText& text);

}  // namespace blinker
