/*
 * Lets scenarios read what the demo is doing under the root name "demo", through one function that
 * answers reads and another that refuses every write. Each read asks the engine's DemoMode service
 * afresh.
 */
#include "app/DemoNames.h"

#include "app/ScenarioNames.h"
#include "demo/DemoMode.h"
#include "platform/core/Engine.h"

namespace blinker {

void registerDemoNames(Engine& engine, ScenarioNames& names) {
    // Copied into the reader, so the engine must outlive its use.
    Engine* e = &engine;
    names.addRoot(
        "demo",
        [e](std::string_view rest) -> NameRead {
            const DemoMode& demo = e->service<DemoMode>();
            if (rest == "running") return NameRead::of(demo.running());
            if (rest == "level") {
                // Having no level is a valid answer, not a failed read.
                if (!demo.level()) return NameRead::of(Json());
                return NameRead::of(std::string(playModeName(demo.level()->mode)) + ":" +
                                    std::to_string(demo.level()->level));
            }
            return NameRead::fail("unknown name: demo gives demo.running and demo.level");
        },
        [](std::string_view rest, const Json&) -> std::string {
            return "cannot be set: demo." + std::string(rest) + " tells what the demo does";
        });
}

}  // namespace blinker
