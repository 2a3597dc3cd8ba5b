// The loading panel every scene shows for the three seconds before a scene
// change: the bar fills (LoadingBarFill), its label shows the percentage
// (LoadingPercentLabel), and its advert hooks (LoadingBannerSwap, LoadingBannerHide) swap the
// banners. Scene builders add it to their canvas; it starts hidden.
#pragma once

#include <string>

#include "platform/core/GameObject.h"

namespace blinker {

/// Under `canvas`: the panel object "LoadingPanel" (hidden), with `tip` under the bar.
GameObject& buildLoadingPanel(GameObject& canvas, std::string tip);

}  // namespace blinker
