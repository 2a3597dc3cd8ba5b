// assets/cars.json: the six cars of the garage, and what a broken file says.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "VehicleTestSupport.h"

using namespace blinker;
using namespace blinker::vehicletest;

namespace {

std::string carsText() {
    std::ifstream in(BLINKER_SOURCE_DIR "/assets/cars.json");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// `text` with its first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

}  // namespace

TEST(VehicleCars, TheCatalogueHoldsSixDistinctKindsAtTheGaragePrices) {
    const CarCatalogue& cars = catalogue();
    ASSERT_TRUE(cars.ok()) << cars.error();
    ASSERT_EQ(cars.cars().size(), 6u);
    const char* kinds[] = {"hatchback", "saloon", "sports", "muscle", "suv", "pickup"};
    std::set<std::string> names;
    for (int i = 0; i < 6; ++i) {
        const CarDefinition& car = *cars.car(i);
        EXPECT_EQ(car.kind, kinds[i]);
        EXPECT_EQ(car.price, 5000 * i) << car.name;
        names.insert(car.name);
        EXPECT_EQ(car.settings.wheels.size(), 4u);
        // The body box covers the wheels, so nothing but the tyres' rays reaches under it.
        for (const WheelSettings& w : car.settings.wheels) {
            EXPECT_LE(std::fabs(w.position.x), car.settings.bodySize.x / 2) << car.name;
            EXPECT_LE(std::fabs(w.position.z) + w.radius, car.settings.bodySize.z / 2 + 0.1f) << car.name;
        }
        EXPECT_GT(car.look.length, 3.0f);
    }
    EXPECT_EQ(names.size(), 6u) << "every car has its own name";
    EXPECT_EQ(cars.car(6), nullptr);
    EXPECT_EQ(cars.car(-1), nullptr);
}

TEST(VehicleCars, EachCarRestsLevelOnItsWheels) {
    for (int car = 0; car < 6; ++car) {
        TestGround ground(car, 4);
        ground.settle();
        EXPECT_NEAR(ground.position().y, 0.0f, 0.05f) << "car " << car << ": wheel bottoms on the ground";
        EXPECT_GT(ground.up().y, 0.9995f) << "car " << car;
        for (const Wheel& w : ground.controller->wheels()) {
            EXPECT_TRUE(w.grounded());
            EXPECT_GT(w.compression(), 0.03f) << "car " << car << ": room to droop";
            EXPECT_LT(w.compression(), w.settings().suspensionRestLength - 0.08f)
                << "car " << car << ": room to compress";
        }
    }
}

TEST(VehicleCars, ABrokenFileNamesTheFileTheFieldAndWhatWasWanted) {
    using Json = nlohmann::json;
    struct Case {
        std::function<void(Json&)> breakIt;  // applied to the good file; empty when `text` is used
        std::string text;                    // a whole file, for syntax errors
        std::string wanted;                  // part of the error
    };
    // how the file is broken, and what the error must say
    const Case cases[] = {
        // a field left out
        {[](Json& j) { j["cars"][2]["engine"].erase("maxTorque"); }, "",
         "cars.json: cars[2].engine.maxTorque: missing; wanted a number"},
        // a text where a number belongs
        {[](Json& j) { j["cars"][0]["mass"] = "heavy"; }, "",
         "cars.json: cars[0].mass: wanted a number from 100 to 20000, got \"heavy\""},
        // a number out of its range
        {[](Json& j) { j["cars"][1]["axles"]["front"]["radius"] = 0; }, "",
         "cars[1].axles.front.radius: wanted a number from 0.1 to 1.5, got 0"},
        // a flag given as a number
        {[](Json& j) { j["cars"][4]["axles"]["rear"]["driven"] = 1; }, "",
         "cars[4].axles.rear.driven: wanted true or false, got 1"},
        // five cars where the garage has six
        {[](Json& j) { j["cars"].erase(5); }, "", "cars.json: cars: wanted a list of 6 cars, got 5 cars"},
        // seven
        {[](Json& j) { j["cars"].push_back(j["cars"][0]); }, "", "cars: wanted a list of 6 cars, got 7 cars"},
        // a colour name instead of #rrggbb
        {[](Json& j) { j["cars"][3]["look"]["colours"]["body"] = "red"; }, "",
         "cars[3].look.colours.body: wanted a colour \"#rrggbb\", got \"red\""},
        // a torque curve that goes back on itself
        {[](Json& j) { j["cars"][0]["engine"]["torqueCurve"] = Json::parse("[[0, 0.5], [0.6, 1], [0.4, 0.9]]"); }, "",
         "cars[0].engine.torqueCurve: wanted 2 to 16"},
        // the rear axle ahead of the front one
        {[](Json& j) { j["cars"][5]["axles"]["rear"]["z"] = 2.0; }, "",
         "cars[5].axles.rear.z: wanted behind the front axle"},
        // a car that is not an object
        {[](Json& j) { j["cars"][1] = 7; }, "", "cars[1]: wanted an object, got 7"},
        // gear ratios missing their numbers
        {[](Json& j) { j["cars"][2]["transmission"]["gearRatios"] = Json::array(); }, "",
         "cars[2].transmission.gearRatios: wanted a list of 1 to 10 numbers"},
        // not JSON: the error points at the line and column
        {nullptr, "{\n  \"cars\": [\n    {\"name\": ,}\n  ]\n}\n", "cars.json: line 3, column 14: not valid JSON"},
        // cut short
        {nullptr, "{\"cars\": [", "cars.json: line 1, column 11: not valid JSON"},
        // valid JSON of the wrong shape
        {nullptr, "[1, 2]", "cars.json: the top level: wanted an object, got [1,2]"},
        // a number past a double's range: one line naming the field, not an abort
        {nullptr, replaced(carsText(), "\"mass\": 1150", "\"mass\": 1e400"),
         "cars.json: cars[0].mass: wanted a number a double can hold (up to about 1.8e308), got 1e400"},
        // nesting seventy thousand deep: refused before it is parsed, where it went too deep
        {nullptr, "{\"cars\": " + std::string(70'000, '[') + std::string(70'000, ']') + "}",
         "cars.json: line 1, column 25: wanted lists and objects nested at most 16 deep, got deeper"},
        // a key given twice: the last would win without a word
        {nullptr, replaced(carsText(), "\"mass\": 1150,", "\"mass\": 1150, \"mass\": 1150,"),
         "cars.json: cars[0].mass: given twice; wanted each key once (the last would silently win)"},
        // a key the file does not have, deep in a car and at the top
        {[](Json& j) { j["cars"][3]["axles"]["front"]["grip"] = 1.0; }, "",
         "cars.json: cars[3].axles.front.grip: unknown field; wanted one of \"z\", \"halfTrack\", \"top\""},
        {[](Json& j) { j["trucks"] = Json::array(); }, "", "cars.json: trucks: unknown field; wanted one of \"cars\""},
        // a value of a megabyte where a number belongs: shown cut
        {[](Json& j) { j["cars"][2]["mass"] = std::vector<std::string>(1000, std::string(1000, 'x')); }, "",
         "cars.json: cars[2].mass: wanted a number from 100 to 20000, got [\"" + std::string(35, 'x') + "..."},
    };
    const Json good = Json::parse(carsText());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wanted);
        std::string text = c.text;
        if (c.breakIt) {
            Json broken = good;
            c.breakIt(broken);
            text = broken.dump(2);
        }
        const CarCatalogue cars = CarCatalogue::parse(text, "cars.json");
        EXPECT_FALSE(cars.ok());
        EXPECT_NE(cars.error().find(c.wanted), std::string::npos) << cars.error().substr(0, 300);
        EXPECT_LE(cars.error().size(), 300u) << "one line, however big the fault";
        EXPECT_TRUE(cars.cars().empty()) << "a broken file gives no half catalogue";
    }
}

TEST(VehicleCars, AMissingFileOrACarPastTheListIsReportedAndHarmless) {
    const CarCatalogue none = CarCatalogue::load("/nonexistent/cars.json");
    EXPECT_FALSE(none.ok());
    EXPECT_NE(none.error().find("/nonexistent/cars.json: cannot be read"), std::string::npos) << none.error();

    Log::get().setEcho(false);
    Log::get().take();
    const ExpectSetupFaults pastTheList;
    const CarSettings fallback = catalogue().carSettingsFor(9);
    catalogue().carSettingsFor(9);
    const std::vector<std::string> log = Log::get().take();
    ASSERT_EQ(log.size(), 1u) << "logged once";
    EXPECT_NE(log[0].find("car 9"), std::string::npos) << log[0];
    EXPECT_EQ(fallback.wheels.size(), CarSettings{}.wheels.size());
    EXPECT_EQ(catalogue().carSettingsFor(2).maxSpeedKmh, catalogue().car(2)->settings.maxSpeedKmh);
    Log::get().setEcho(true);
}
