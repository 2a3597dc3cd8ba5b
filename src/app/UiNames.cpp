/*
 * Gives scenarios a readable and writable "value" on Slider components, reading the field as a
 * double and writing through setValue.
 */
#include "app/UiNames.h"

#include "app/ScenarioNames.h"
#include "platform/ui/UiWidgets.h"

namespace blinker {

void registerUiNames(Engine&, ScenarioNames& names) {
    names.addProperty(
        "Slider", "value", [](Component& c) { return Value{double(static_cast<Slider&>(c).value)}; },
        [](Component& c, const Value& v) -> std::string {
            // Takes a double or a 64-bit integer; anything else returns the error text before the
            // slider is touched.
            double d = 0;
            if (auto* f = std::get_if<double>(&v))
                d = *f;
            else if (auto* i = std::get_if<std::int64_t>(&v))
                d = double(*i);
            else
                return "a slider's value is a number";
            static_cast<Slider&>(c).setValue(float(d));
            return {};
        });
}

}  // namespace blinker
