/*
 * Assembles a car on a game object by finding or adding each component, so a repeat call updates
 * the same car instead of stacking duplicates.
 */
#include "platform/vehicle/Cars.h"

#include "platform/core/GameObject.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/vehicle/CarController.h"
#include "platform/vehicle/CarRecovery.h"

namespace blinker {

CarController& buildCar(GameObject& object, const CarSettings& settings) {
    Rigidbody* rb = object.getComponent<Rigidbody>();
    if (!rb) rb = &object.addComponent<Rigidbody>();
    rb->setMass(settings.mass);
    rb->setCenterOfMass(settings.centerOfMass);
    BoxCollider* box = object.getComponent<BoxCollider>();
    if (!box) box = &object.addComponent<BoxCollider>();
    box->setSize(settings.bodySize);
    box->setCenter(settings.bodyCenter);
    box->setIsTrigger(false);
    // One already there is left as it is, keeping its tuned fields.
    if (!object.getComponent<CarRecovery>()) object.addComponent<CarRecovery>();
    CarController* car = object.getComponent<CarController>();
    // A present controller takes the new settings in place, so the caller gets the same object
    // back.
    if (car) {
        car->setSettings(settings);
        return *car;
    }
    return object.addComponent<CarController>(settings);
}

}  // namespace blinker
