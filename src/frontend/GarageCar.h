// One car of the garage, as the scene fills it in: its display model, its
// properties card, its price and whether it was bought during this visit.
#pragma once

#include <cstdint>

#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Reflect.h"

namespace blinker {

struct GarageCar {
    static constexpr const char* typeName = "Cars";

    Ref<GameObject> Car;            ///< the car model shown in the garage
    Ref<GameObject> CarProperties;  ///< its properties card, shown while the car is on display
    std::int32_t CarPrice = 0;      ///< coins
    bool isPurchased = false;       ///< bought during this visit; ownership itself lives in the store

    static void reflect(Reflect<GarageCar>& r) {
        r.field("Car", &GarageCar::Car).field("CarProperties", &GarageCar::CarProperties);
        r.field("CarPrice", &GarageCar::CarPrice).field("isPurchased", &GarageCar::isPurchased);
    }
};

}  // namespace blinker
