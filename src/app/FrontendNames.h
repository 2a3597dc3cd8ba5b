// Scenario names of the front end's services: "links" (the web addresses the
// menu opened), "houseAds.card" and "houseAds.banners" (what the house adverts
// show), and "data.root" (the data folder in use).
#pragma once

namespace blinker {

class Engine;
class ScenarioNames;

void registerFrontendNames(Engine& engine, ScenarioNames& names);

}  // namespace blinker
