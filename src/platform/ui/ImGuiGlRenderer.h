// Draws Dear ImGui draw data with OpenGL 3.3 core (its shaders also build as
// OpenGL ES 3.0). The UI's only GL code: the window's renderer calls it from
// its overlay hook, after the 3D cameras, with the UI's draw data.
//
// All calls need the GL context current. GL state the UI changes (program,
// blending, scissor, depth and cull tests, bindings, viewport) is put back.
#pragma once

#include <cstdint>

struct ImDrawData;
struct ImFontAtlas;

namespace blinker {

class ImGuiGlRenderer {
public:
    ImGuiGlRenderer() = default;
    /// Makes no GL call: the context may already be gone, and its objects with
    /// it. Call shutdown() first to release them from a context that stays.
    ~ImGuiGlRenderer() = default;
    ImGuiGlRenderer(const ImGuiGlRenderer&) = delete;
    ImGuiGlRenderer& operator=(const ImGuiGlRenderer&) = delete;

    /// Builds the shader and buffers and uploads the atlas as the font texture
    /// (setting its texture id). False, with the reason logged, when GL refuses.
    bool init(ImFontAtlas& atlas);
    /// Releases the shader, buffers and texture; the context must be current.
    void shutdown();
    bool ready() const { return program_ != 0; }

    /// Draws into the current framebuffer of this many pixels; null or empty
    /// data, or a framebuffer with no area, draws nothing.
    void render(const ImDrawData* data, int framebufferWidth, int framebufferHeight);

private:
    unsigned program_ = 0;
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ibo_ = 0;
    unsigned fontTexture_ = 0;
    int projectionLocation_ = -1;
    int textureLocation_ = -1;
};

}  // namespace blinker
