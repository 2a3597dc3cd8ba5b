// Draws Dear ImGui draw data with OpenGL 3.3 core (its shaders also build as
// OpenGL ES 3.0). The UI's only GL code: the window's renderer calls it from
// its overlay hook, after the 3D cameras, with the UI's draw data.
//
// All calls need the GL context current. GL state the UI changes (program,
// blending, scissor, depth and cull tests, bindings, viewport) is put back.
//
// Most of the interface is flat shapes, which ImGui draws from the atlas's
// white texel: those triangles go through a program that reads no texture. On
// a software GL, where every pixel is shaded on the CPU, that read is much of
// the interface's cost; the picture is the same to the bit. The draw order is
// kept: a run of flat or of textured triangles is one draw call. (Opaque runs
// drawn unblended too would save a little more, but the extra compiled shader
// a software GL keeps for them raised a level's peak memory by about 10 MB.)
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
    bool ready() const { return textured_.id != 0 && flat_.id != 0; }

    /// Draws into the current framebuffer of this many pixels; null or empty
    /// data, or a framebuffer with no area, draws nothing.
    void render(const ImDrawData* data, int framebufferWidth, int framebufferHeight);

    /// Off: every triangle is drawn as ImGui describes it, textured and
    /// blended, in one call per command (the reference the split must match).
    void setSplitsFlatShapes(bool on) { splitsFlatShapes_ = on; }
    /// Draw calls the last render made.
    int drawCalls() const { return drawCalls_; }

private:
    struct Program {
        unsigned id = 0;
        int projection = -1;
        int texture = -1;
    };
    /// All three vertices read the white texel (ImDrawVert pointers).
    bool isFlat(const void* a, const void* b, const void* c) const;

    Program textured_;  // coverage from the atlas times the vertex colour
    Program flat_;      // the vertex colour alone
    unsigned vao_ = 0;
    unsigned vbo_ = 0;
    unsigned ibo_ = 0;
    unsigned fontTexture_ = 0;
    float whiteU_ = 0, whiteV_ = 0;  // the atlas's white texel, where flat shapes read
    bool splitsFlatShapes_ = true;
    int drawCalls_ = 0;
};

}  // namespace blinker
