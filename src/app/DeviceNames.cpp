/*
 * Answers the scenario root "device" with the count kept by the Vibration service, read anew each
 * time, and refuses every write.
 */
#include "app/DeviceNames.h"

#include "app/ScenarioNames.h"
#include "platform/core/Engine.h"
#include "platform/input/Vibration.h"

namespace blinker {

void registerDeviceNames(Engine& engine, ScenarioNames& names) {
    Engine* e = &engine;
    names.addRoot(
        "device",
        [e](std::string_view rest) -> NameRead {
            // The part must match exactly, so a bare "device" fails here as well.
            if (rest != "vibrations") return NameRead::fail("unknown name: device gives device.vibrations");
            return NameRead::of(e->service<Vibration>().requests());
        },
        [](std::string_view, const Json&) -> std::string {
            return "cannot be set: device.vibrations counts what the game asked for";
        });
}

}  // namespace blinker
