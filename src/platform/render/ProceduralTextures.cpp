/*
 * Computes square surface textures from formulas and hashed noise, with no image files, so a given
 * kind and size has the same pattern each time. generateTexture() walks the pixels and asks
 * texel() for each colour; texel() draws stripes and shapes from u and v, and takes fine grain
 * from the pixel's x and y. makeSurfaceTextures() runs this for every kind as separate tasks and
 * shrinks each result with halveImage() down to one pixel, giving a full mip chain per kind.
 */
#include "platform/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <glm/vec3.hpp>

#include "platform/core/StartUpWork.h"

namespace blinker {

namespace {

// Unsigned arithmetic wraps on overflow by definition, so any coordinates are valid input. The
// shifts carry high bits down into the low ones, which random01() reads.
std::uint32_t hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    std::uint32_t h = x * 0x8da6b343u ^ y * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 15;
    h *= 0x2c1b3c6du;
    h ^= h >> 12;
    h *= 0x297a2d39u;
    h ^= h >> 15;
    return h;
}

// Keeps the low 24 bits, which a float holds exactly, and divides by 2^24 - 1, so both 0 and 1 can
// occur.
float random01(int x, int y, std::uint32_t seed) {
    return static_cast<float>(hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y), seed) & 0xffffffu) /
           16777215.0f;
}

// Value noise on a lattice of `cells` per side that wraps, so the texture tiles.
float valueNoise(float u, float v, int cells, std::uint32_t seed) {
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) {
        // Wraps negative indices too: with 4 cells, 4 becomes 0 and -1 becomes 3. The right edge
        // therefore blends toward the same lattice values the left edge starts from.
        return random01(((i % cells) + cells) % cells, ((j % cells) + cells) % cells, seed);
    };
    // Smoothstep weights flatten out at the lattice points, which hides creases between cells: fx
    // = 0.25 gives about 0.156.
    const float sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const float a = glm::mix(at(x0, y0), at(x0 + 1, y0), sx);
    const float b = glm::mix(at(x0, y0 + 1), at(x0 + 1, y0 + 1), sx);
    return glm::mix(a, b, sy);
}

// Adds four octaves, each with twice the cells and half the strength of the one before. From 4
// cells that is 4, 8, 16 and 32, weighted 1, 0.5, 0.25 and 0.125; dividing by their sum, 1.875,
// keeps the result within 0 to 1.
float fractal(float u, float v, int cells, std::uint32_t seed) {
    float sum = 0, weight = 0, amplitude = 1;
    for (int octave = 0; octave < 4; ++octave) {
        sum += amplitude * valueNoise(u, v, cells << octave, seed + static_cast<std::uint32_t>(octave));
        weight += amplitude;
        amplitude *= 0.5f;
    }
    return sum / weight;
}

glm::vec3 asphalt(float u, float v, int x, int y) {
    const float grain = random01(x, y, 11) - 0.5f;
    const float patches = fractal(u, v, 4, 12) - 0.5f;
    // Grain moves the grey by at most 0.03 and patches by 0.04, so it stays between 0.19 and 0.33
    // before the stones, which lighten about 15 texels in 1000.
    float g = 0.26f + 0.06f * grain + 0.08f * patches;
    if (random01(x, y, 13) > 0.985f) g += 0.12f;  // light stones in the mix
    return glm::vec3(g, g, g * 1.04f);
}

constexpr glm::vec3 kWhite(0.93f, 0.93f, 0.90f);

glm::vec3 texel(TextureKind kind, float u, float v, int x, int y) {
    switch (kind) {
        case TextureKind::None:
            return glm::vec3(1.0f);
        case TextureKind::Asphalt:
            return asphalt(u, v, x, y);
        case TextureKind::LaneLines: {
            // Solid edge lines and a dashed centre line along v.
            const bool edge = (u > 0.03f && u < 0.06f) || (u > 0.94f && u < 0.97f);
            // Only the first half of v is painted, so repeating the tile along v makes the dashes.
            const bool centre = std::abs(u - 0.5f) < 0.02f && v < 0.5f;
            return edge || centre ? kWhite : asphalt(u, v, x, y);
        }
        case TextureKind::Zebra:
            // Four stripes a tile, each an eighth of it wide: u from 0 to 0.125 is white, then
            // asphalt up to 0.25.
            return std::fmod(u * 4.0f, 1.0f) < 0.5f ? kWhite : asphalt(u, v, x, y);
        case TextureKind::Kerb:
            return v < 0.5f ? glm::vec3(0.80f, 0.10f, 0.10f) : kWhite;
        case TextureKind::Checker: {
            // Squares alternate by the parity of column plus row: u = 0.3, v = 0.1 gives 1 + 0,
            // odd, so white. Four a side is an even number, so the pattern continues across tile
            // edges.
            const int cell = static_cast<int>(u * 4.0f) + static_cast<int>(v * 4.0f);
            return cell % 2 == 0 ? glm::vec3(0.05f) : kWhite;
        }
        case TextureKind::Grass: {
            const float blades = random01(x, y, 21);
            const float clumps = fractal(u, v, 4, 22);
            return glm::vec3(0.17f + 0.07f * clumps, 0.34f + 0.13f * clumps + 0.06f * blades, 0.11f + 0.04f * blades);
        }
        case TextureKind::Concrete: {
            const float stains = fractal(u, v, 4, 31);
            float g = 0.60f + 0.10f * stains + 0.04f * (random01(x, y, 32) - 0.5f);
            // Drawn on the low edges only, as the neighbouring tile supplies the joint on the
            // other side. At 256 pixels this is three texels wide.
            if (u < 0.012f || v < 0.012f) g *= 0.7f;  // joints between slabs
            return glm::vec3(g, g * 0.99f, g * 0.96f);
        }
        case TextureKind::Chevron: {
            // Two arrows a tile, their points toward +v, white on a dark ground.
            const float band = std::fmod(v + std::abs(u - 0.5f) * 0.6f, 0.5f);
            return band < 0.2f ? kWhite : glm::vec3(0.08f, 0.08f, 0.1f);
        }
        case TextureKind::Hazard:
            // The diagonal bands repeat every 0.5, which fits a tile twice in both directions and
            // so leaves no seam.
            return std::fmod(u + v, 0.5f) < 0.25f ? glm::vec3(0.95f, 0.75f, 0.08f) : glm::vec3(0.08f, 0.08f, 0.08f);
    }
    return glm::vec3(1.0f);
}

}  // namespace

// Coordinates repeat like a tiled texture: at width 4, x = -1 reads column 3. An image without a
// size gives transparent black.
glm::u8vec4 Image::at(int x, int y) const {
    if (width <= 0 || height <= 0) return glm::u8vec4(0);
    x = ((x % width) + width) % width;
    y = ((y % height) + height) % height;
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

Image generateTexture(TextureKind kind, int size) {
    // The returned image may differ in size from the request, so callers should go by its width
    // and height.
    size = std::clamp(size, 4, 2048);
    Image image;
    image.width = image.height = size;
    image.rgba.resize(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) * 4);
    std::size_t i = 0;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Texel centres, so a stripe boundary at 0.5 splits the pixels evenly.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(size);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(size);
            // Clamped first, since a value above 255 would wrap round when cast to a byte.
            const glm::vec3 c = glm::clamp(texel(kind, u, v, x, y), 0.0f, 1.0f);
            image.rgba[i++] = static_cast<std::uint8_t>(std::lround(c.x * 255.0f));
            image.rgba[i++] = static_cast<std::uint8_t>(std::lround(c.y * 255.0f));
            image.rgba[i++] = static_cast<std::uint8_t>(std::lround(c.z * 255.0f));
            image.rgba[i++] = 255;
        }
    return image;
}

// Averages each 2 x 2 block into one pixel, channel by channel. An image with no size or too few
// pixels gives an empty result.
Image halveImage(const Image& image) {
    Image out;
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() < static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return out;
    // A side never falls below 1, so a 4 x 1 image becomes 2 x 1, then 1 x 1.
    out.width = std::max(1, image.width / 2);
    out.height = std::max(1, image.height / 2);
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    auto at = [&image](int x, int y, int c) {
        // When a side is 1, the block's second column or row lies outside the image; clamping
        // reads the first one twice instead.
        x = std::min(x, image.width - 1);
        y = std::min(y, image.height - 1);
        return static_cast<int>(image.rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                            static_cast<std::size_t>(x)) *
                                               4 +
                                           static_cast<std::size_t>(c)]);
    };
    // Adding 2 before dividing by 4 rounds to the nearest value: 10, 10, 11 and 11 sum to 42, and
    // 44 / 4 is 11, where plain division would give 10.
    std::size_t i = 0;
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            for (int c = 0; c < 4; ++c)
                out.rgba[i++] = static_cast<std::uint8_t>((at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) +
                                                           at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c) + 2) /
                                                          4);
    return out;
}

std::future<SurfaceTextures> makeSurfaceTextures() {
    // Either policy: with no thread to be had, the work is done when the result is asked for.
    constexpr auto policy = startUpLaunch(std::launch::async | std::launch::deferred);
    return std::async(policy, [policy] {
        // Every chain is launched before the first get(), so with threads available they are made
        // side by side.
        std::array<std::future<std::vector<Image>>, kTextureKindCount> chains;
        for (int k = 0; k < kTextureKindCount; ++k)
            chains[static_cast<std::size_t>(k)] = std::async(policy, [k] {
                const auto kind = static_cast<TextureKind>(k);
                // 256 pixels halve down to 1 in nine levels; the plain white None needs only 4, 2
                // and 1.
                std::vector<Image> chain{generateTexture(kind, kind == TextureKind::None ? 4 : 256)};
                while (chain.back().width > 1 || chain.back().height > 1) chain.push_back(halveImage(chain.back()));
                return chain;
            });
        SurfaceTextures out;
        // Waits in index order, so each chain lands at its kind's number whichever finishes first.
        // get() also passes on an exception thrown in a task.
        for (std::size_t k = 0; k < out.size(); ++k) out[k] = chains[k].get();
        return out;
    });
}

}  // namespace blinker
