// A catalogue car with its look, built on a flat floor and settled, for the
// tests of the cars' looks.
#pragma once

#include <cmath>
#include <functional>

#include "VehicleTestSupport.h"
#include "cars/CatalogueCarLook.h"
#include "platform/audio/AudioSystem.h"

namespace blinker::vehicletest {

/// Catalogue car `index` with its look on the floor, settled; `more` adds to the scene.
struct CarWithLook {
    Engine engine;
    GameObject* car = nullptr;
    CarController* controller = nullptr;
    CarLookParts parts;

    explicit CarWithLook(int index, std::function<void(Scene&, GameObject&)> more = {}) {
        Log::get().setEcho(false);
        Log::get().take();
        engine.service<AudioSystem>().setHeadless(true);
        engine.service<VehicleSettings>().selectPreset(4);
        engine.scenes().registerScene(0, [&](Scene& s) {
            addFloor(s);
            car = &s.create("Car");
            car->transform().setPosition({0.0f, 0.02f, 0.0f});
            controller = &buildCar(*car, catalogue().carSettingsFor(index));
            parts = buildCarLook(*car, *catalogue().car(index), index);
            if (more) more(s, *car);
        });
        engine.scenes().loadNow(0);
        run(1.0f);
    }
    ~CarWithLook() { Log::get().setEcho(true); }
    void run(float seconds) {
        for (int i = 0, n = static_cast<int>(std::lround(seconds / Frame)); i < n; ++i) engine.frame(Frame);
    }
};

}  // namespace blinker::vehicletest
