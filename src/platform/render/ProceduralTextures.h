// The game's surface textures, made in code: tileable RGBA images the GL side
// uploads once at start-up. Same kind and size give the same pixels.
#pragma once

#include <array>
#include <cstdint>
#include <future>
#include <glm/vec4.hpp>
#include <vector>

#include "platform/render/Material.h"

namespace blinker {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  ///< rows top to bottom, 4 bytes a pixel

    /// The pixel at (x, y), wrapped around the edges as the texture repeats.
    glm::u8vec4 at(int x, int y) const;
};

/// A square texture of `size` pixels (clamped to 4..2048). `None` is plain white.
/// Road markings run along v (the length of a road laid along +Z).
Image generateTexture(TextureKind kind, int size = 256);

/// The next mipmap level down: half the size (at least 1), each pixel the mean
/// of the 2x2 block it covers (an odd last row or column repeats its edge).
Image halveImage(const Image& image);

/// Each kind's texture (256 pixels; `None` 4) with its mipmap chain, the
/// full size first.
using SurfaceTextures = std::array<std::vector<Image>, kTextureKindCount>;
/// Starts making them side by side on the CPU's cores: started before the
/// window opens, they are made while the GL driver loads.
std::future<SurfaceTextures> makeSurfaceTextures();

}  // namespace blinker
