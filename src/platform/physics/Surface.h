// What a piece of ground is made of. Tyres read it under each wheel: it sets their
// grip and rolling drag, and the game may pick a sound or a look by it.
#pragma once

#include <optional>
#include <string_view>

namespace blinker {

enum class Surface { Asphalt, Concrete, Grass, Dirt, Kerb };

/// The surface's name as level files write it: "asphalt", "concrete", "grass", "dirt", "kerb".
constexpr std::string_view surfaceName(Surface s) {
    switch (s) {
        case Surface::Asphalt:
            return "asphalt";
        case Surface::Concrete:
            return "concrete";
        case Surface::Grass:
            return "grass";
        case Surface::Dirt:
            return "dirt";
        case Surface::Kerb:
            return "kerb";
    }
    return "asphalt";
}

/// The surface of that name, or nothing for an unknown name.
constexpr std::optional<Surface> surfaceFromName(std::string_view name) {
    for (Surface s : {Surface::Asphalt, Surface::Concrete, Surface::Grass, Surface::Dirt, Surface::Kerb})
        if (surfaceName(s) == name) return s;
    return std::nullopt;
}

}  // namespace blinker
