// The engine's own scenario names: store.*, scene.current, time.scale,
// time.fixedStep, log and ads.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "app/ScenarioJson.h"
#include "app/ScenarioNames.h"
#include "platform/ads/AdService.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/store/SettingsStore.h"

namespace blinker {

namespace {

using scenario::shortJson;
using scenario::wholeNumberOf;

// The getter and the checker of a root share one text, so a bad name gives the same error whether
// it is caught before the run or when it is read.
constexpr const char* LogHasNoParts = "unknown name: log has no parts";
constexpr const char* AdsHasNoParts = "unknown name: ads has no parts";

}  // namespace

// Called from the constructor. The lambdas keep only the engine pointer, not this object, so the
// engine must outlive the registered roots.
void ScenarioNames::addEngineNames() {
    // Captured as a pointer: GCC 12's sanitizer build misread a local reference captured by reference.
    Engine* engine = &engine_;

    // Reading these has no side effects, so reading a name checks it.
    Getter store = [engine](std::string_view rest) {
        // The size test refuses an empty key: "int.Coins" gives the key "Coins", while "int."
        // alone falls through to the unknown name error.
        if (rest.starts_with("int.") && rest.size() > 4) return NameRead::of(engine->store().getInt(rest.substr(4), 0));
        if (rest.starts_with("float.") && rest.size() > 6)
            return NameRead::of(toJson(static_cast<double>(engine->store().getFloat(rest.substr(6), 1.0f))));
        return NameRead::fail("unknown name: wanted store.int.KEY or store.float.KEY");
    };
    // The getter is copied into both the root and its checker. Moving it into either one could
    // leave the other empty, as the order in which arguments are evaluated is not fixed.
    addRoot(
        "store", store,
        [engine](std::string_view rest, const Json& value) -> std::string {
            if (rest.starts_with("int.") && rest.size() > 4) {
                std::int64_t i = 0;
                // A number written with a fraction part is refused even when it is whole: 3 is
                // stored, 3.0 is not.
                if (!wholeNumberOf(value, i)) return "wanted a whole number, got " + shortJson(value);
                engine->store().setInt(rest.substr(4), i);
                return {};
            }
            if (rest.starts_with("float.") && rest.size() > 6) {
                // The type is tested first because get<double>() throws on a text. The range is
                // tested before narrowing, so 1e39 gets an error instead of an out-of-range float
                // conversion.
                if (!value.is_number() || std::fabs(value.get<double>()) > FLT_MAX)
                    return "wanted a number within the float range, got " + shortJson(value);
                engine->store().setFloat(rest.substr(6), value.get<float>());
                return {};
            }
            return "unknown name: wanted store.int.KEY or store.float.KEY";
        },
        checkByReading(store));

    Getter scene = [engine](std::string_view rest) {
        if (rest != "current") return NameRead::fail("unknown name: scene gives scene.current");
        Scene* current = engine->scene();
        // With no scene loaded this is a successful read of null, not an error, so the name also
        // passes its check before the first scene.
        return NameRead::of(current ? Json(current->number()) : Json());
    };
    addRoot("scene", scene, {}, checkByReading(scene));

    Getter time = [engine](std::string_view rest) {
        if (rest == "scale") return NameRead::of(toJson(static_cast<double>(engine->time().timeScale())));
        if (rest == "fixedStep") return NameRead::of(toJson(static_cast<double>(engine->time().fixedDeltaTime())));
        return NameRead::fail("unknown name: time gives time.scale and time.fixedStep");
    };
    addRoot(
        "time", time,
        [engine](std::string_view rest, const Json& value) -> std::string {
            const bool number = value.is_number();
            // The 0.0 only stands in for a value that is no number. It lies within the time
            // scale's range, so both branches must test `number` as well as the limits.
            const double d = number ? value.get<double>() : 0.0;
            if (rest == "scale") {
                if (!number || d < 0 || d > 1000) return "wanted a time scale from 0 to 1000, got " + shortJson(value);
                engine->time().setTimeScale(static_cast<float>(d));
                return {};
            }
            if (rest == "fixedStep") {
                // Unlike the time scale, zero is refused here: the smallest step is a millisecond.
                if (!number || d < 0.001 || d > 0.5)
                    return "wanted a fixed step from 0.001 to 0.5 seconds, got " + shortJson(value);
                engine->time().setFixedDeltaTime(static_cast<float>(d));
                return {};
            }
            return "unknown name: time gives time.scale and time.fixedStep";
        },
        checkByReading(time));

    // Reading these empties them, so they are checked by name alone.
    addRoot(
        "log",
        [](std::string_view rest) {
            if (!rest.empty()) return NameRead::fail(LogHasNoParts);
            Json lines = Json::array();
            for (std::string& line : Log::get().take()) lines.push_back(std::move(line));
            return NameRead::of(std::move(lines));
        },
        {}, checkAmong({""}, LogHasNoParts));

    addRoot(
        "ads",
        [engine](std::string_view rest) {
            if (!rest.empty()) return NameRead::fail(AdsHasNoParts);
            Json calls = Json::array();
            // The service is looked up at each read, not when the root is registered. The loop
            // keeps the returned list alive, so its texts can be moved out.
            for (std::string& call : engine->service<AdService>().takeCalls()) calls.push_back(std::move(call));
            return NameRead::of(std::move(calls));
        },
        {}, checkAmong({""}, AdsHasNoParts));
}

}  // namespace blinker
