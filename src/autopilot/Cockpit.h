// What a pilot can do besides filling the car's DriverInput: see the scene's
// on-screen buttons and press them, as a finger would, through their handlers.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace blinker {

class Button;
class GameObject;
class Scene;

class Cockpit {
public:
    Cockpit(Scene& scene, std::function<void(const std::string&)> onPress)
        : scene_(scene), onPress_(std::move(onPress)) {}

    /// The button on the object named `name` (under `parent` when given), when
    /// it shows and can be pressed; null otherwise.
    Button* showing(std::string_view name, const GameObject* parent = nullptr) const;
    /// Clicks that button when it shows; false when it does not.
    bool press(std::string_view name, const GameObject* parent = nullptr);

    Scene& scene() const { return scene_; }

private:
    Scene& scene_;
    std::function<void(const std::string&)> onPress_;
};

}  // namespace blinker
