/*
 * Turns ImGui's command lists into GL draw calls through one vertex array whose two buffers are
 * refilled for each list. init links two programs that share a vertex shader and uploads the font
 * atlas; render needs both programs and returns early without them. render saves the GL state,
 * walks the commands in order and puts the state back. Inside a command that uses the atlas,
 * neighbouring triangles are grouped into runs, and a run whose vertices all carry the white
 * texel's coordinates, copied from the atlas by init, goes to the flat program. shutdown zeroes
 * the GL names, which makes render do nothing until the next init.
 */
#include "platform/ui/ImGuiGlRenderer.h"

#include <imgui/imgui.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/core/Log.h"
#include "platform/render/GlApi.h"
#include "platform/render/GlProgram.h"

namespace blinker {

namespace {

// The bodies build under GL 3.3 core and GL ES 3.0 alike (see GlProgram).
const char* const kVertexBody = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uProjection * vec4(aPosition, 0.0, 1.0);
}
)";

// Only red is read, also from a texture that a command brings itself, so such a texture acts as a
// coverage mask for the vertex colour.
const char* const kFragmentBody = R"(
uniform sampler2D uTexture;
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 outColor;
void main() {
    // The atlas holds coverage in its red channel; shapes sample its one white texel.
    outColor = vec4(vColor.rgb, vColor.a * texture(uTexture, vUv).r);
}
)";

// Flat shapes: what the textured program gives at the atlas's white texel,
// whose coverage is exactly 1, without reading it.
const char* const kFlatFragmentBody = R"(
in vec2 vUv;
in vec4 vColor;
layout(location = 0) out vec4 outColor;
void main() {
    outColor = vColor;
}
)";

/// What the UI's drawing changes, as the 3D renderer left it.
struct SavedState {
    // Signed because glGetIntegerv writes GLint; restore casts the names back. `texture` is the 2D
    // binding of unit 0, not of the caller's active unit.
    GLint program = 0, texture = 0, activeTexture = 0, arrayBuffer = 0, vertexArray = 0;
    GLint viewport[4] = {}, scissorBox[4] = {};
    GLint blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0, blendEqRgb = 0, blendEqAlpha = 0;
    GLboolean blend = GL_FALSE, cull = GL_FALSE, depth = GL_FALSE, stencil = GL_FALSE, scissor = GL_FALSE;

    void save() {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
        // The caller's active unit is read before this switch, and the texture binding after it,
        // since GL_TEXTURE_BINDING_2D answers for the active unit. The index buffer needs no
        // field: its binding belongs to the vertex array.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &arrayBuffer);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vertexArray);
        glGetIntegerv(GL_VIEWPORT, viewport);
        glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
        glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
        glGetIntegerv(GL_BLEND_EQUATION_RGB, &blendEqRgb);
        glGetIntegerv(GL_BLEND_EQUATION_ALPHA, &blendEqAlpha);
        blend = glIsEnabled(GL_BLEND);
        cull = glIsEnabled(GL_CULL_FACE);
        depth = glIsEnabled(GL_DEPTH_TEST);
        stencil = glIsEnabled(GL_STENCIL_TEST);
        scissor = glIsEnabled(GL_SCISSOR_TEST);
    }
    static void set(GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); }
    void restore() const {
        glUseProgram(static_cast<GLuint>(program));
        // The saved binding came from unit 0, so it goes back before the active unit changes;
        // after the switch it would land on the caller's unit.
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glActiveTexture(static_cast<GLenum>(activeTexture));
        glBindVertexArray(static_cast<GLuint>(vertexArray));
        // The array buffer is not part of the vertex array's state, so it is put back separately.
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(arrayBuffer));
        glBlendEquationSeparate(static_cast<GLenum>(blendEqRgb), static_cast<GLenum>(blendEqAlpha));
        glBlendFuncSeparate(static_cast<GLenum>(blendSrcRgb), static_cast<GLenum>(blendDstRgb),
                            static_cast<GLenum>(blendSrcAlpha), static_cast<GLenum>(blendDstAlpha));
        set(GL_BLEND, blend);
        set(GL_CULL_FACE, cull);
        set(GL_DEPTH_TEST, depth);
        set(GL_STENCIL_TEST, stencil);
        set(GL_SCISSOR_TEST, scissor);
        glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
        glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    }
};

// Needs the vertex array and vertex buffer bound, because each call records the current
// GL_ARRAY_BUFFER in the current vertex array. With ImGui's usual 20-byte vertex, firstVertex 100
// gives offsets 2000 for the position, 2008 for the uv and 2016 for the colour.
void pointAttributes(std::size_t firstVertex) {
    const std::size_t base = firstVertex * sizeof(ImDrawVert);
    const auto stride = static_cast<GLsizei>(sizeof(ImDrawVert));
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(ImDrawVert, pos)));
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(base + offsetof(ImDrawVert, uv)));
    // The colour is four packed bytes; GL_TRUE scales them, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(base + offsetof(ImDrawVert, col)));
}

}  // namespace

bool ImGuiGlRenderer::init(ImFontAtlas& atlas) {
    // Releases what an earlier init made, so calling init again leaks nothing.
    shutdown();
    std::string error;
    for (auto [program, fragment] : {std::pair{&textured_, kFragmentBody}, std::pair{&flat_, kFlatFragmentBody}}) {
        const GLuint id = linkGlProgram(kVertexBody, fragment, "UI", error);
        if (!id) {
            Log::get().error(error);
            // If the second program fails, this deletes the first, and ready() stays false.
            shutdown();
            return false;
        }
        program->id = id;
        program->projection = glGetUniformLocation(id, "uProjection");
        // The flat program has no such uniform and gets -1, which render tests for.
        program->texture = glGetUniformLocation(id, "uTexture");
    }
    whiteU_ = atlas.TexUvWhitePixel.x;
    whiteV_ = atlas.TexUvWhitePixel.y;

    // init can run between other GL work, so the bindings and the alignment it changes are put
    // back at the end.
    GLint oldVao = 0, oldBuffer = 0, oldTexture = 0, oldAlignment = 4;
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &oldVao);
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &oldBuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &oldTexture);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &oldAlignment);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    // Bound before the index buffer, because that binding is recorded in whichever vertex array is
    // current.
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    for (GLuint i = 0; i < 3; ++i) glEnableVertexAttribArray(i);
    pointAttributes(0);

    unsigned char* pixels = nullptr;
    int width = 0, height = 0;
    // The pixels belong to the atlas and are gone after ClearTexData, so the upload has to come
    // before it.
    atlas.GetTexDataAsAlpha8(&pixels, &width, &height);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    // The default minifying filter expects mipmaps; with only level 0 uploaded the texture would
    // be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are one byte per texel with no padding. At an alignment of 4, an atlas 510 texels wide
    // would be read as 512 bytes a row and come out skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (pixels && width > 0 && height > 0)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, pixels);
    // The GL name travels as ImGui's texture id; render casts it back from each command.
    atlas.SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(fontTexture_)));
    // The GL holds the 4 MB of glyph pixels now; another window's init bakes them again.
    atlas.ClearTexData();

    glPixelStorei(GL_UNPACK_ALIGNMENT, oldAlignment);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(oldTexture));
    glBindVertexArray(static_cast<GLuint>(oldVao));
    glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(oldBuffer));
    return true;
}

// Each name is tested first and zeroed after, so a half-built renderer can be released and a
// second call does nothing.
void ImGuiGlRenderer::shutdown() {
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    for (Program* p : {&textured_, &flat_}) {
        if (p->id) glDeleteProgram(p->id);
        *p = Program{};
    }
    fontTexture_ = ibo_ = vbo_ = vao_ = 0;
}

// The comparison is exact because flat shapes carry the atlas's own white coordinates unchanged.
// With three equal uvs, interpolation stays on that texel over the whole triangle. A near miss
// counts as textured, which costs a texture read but draws the same picture.
bool ImGuiGlRenderer::isFlat(const void* a, const void* b, const void* c) const {
    for (const void* v : {a, b, c}) {
        const auto& vertex = *static_cast<const ImDrawVert*>(v);
        if (vertex.uv.x != whiteU_ || vertex.uv.y != whiteV_) return false;
    }
    return true;
}

void ImGuiGlRenderer::render(const ImDrawData* data, int framebufferWidth, int framebufferHeight) {
    // Reset before the early returns, so a frame that draws nothing reports 0.
    drawCalls_ = 0;
    if (!ready() || !data || data->CmdListsCount <= 0 || framebufferWidth <= 0 || framebufferHeight <= 0) return;
    // Written as negated comparisons so that NaN is refused along with zero and negative sizes;
    // both sizes are divisors below.
    if (!(data->DisplaySize.x > 0.0f) || !(data->DisplaySize.y > 0.0f)) return;

    SavedState saved;
    saved.save();
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own source factor of 1, so a half-transparent shape over an alpha of 0 leaves
    // 0.5; using the source alpha there too would leave 0.25.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // The projection flips y, which reverses winding, so culling could drop triangles; layering
    // comes from draw order, not depth.
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_SCISSOR_TEST);
    glViewport(0, 0, framebufferWidth, framebufferHeight);

    const float l = data->DisplayPos.x, r = data->DisplayPos.x + data->DisplaySize.x;
    const float t = data->DisplayPos.y, b = data->DisplayPos.y + data->DisplaySize.y;
    // Column-major, mapping left and right to -1 and 1, top and bottom to 1 and -1. For a 1280 by
    // 720 display at the origin, the point (320, 180) lands at (-0.5, 0.5).
    const float projection[16] = {
        2.0f / (r - l),    0, 0,   0, 0, 2.0f / (t - b), 0, 0, 0, 0, -1.0f, 0, (r + l) / (l - r),
        (t + b) / (b - t), 0, 1.0f};
    // Uniforms stay with their program, so both are filled once here and the runs below only
    // switch programs.
    for (const Program* p : {&textured_, &flat_}) {
        glUseProgram(p->id);
        glUniformMatrix4fv(p->projection, 1, GL_FALSE, projection);
        if (p->texture >= 0) glUniform1i(p->texture, 0);
    }
    // The program in use, so runs switch only when it differs.
    const Program* current = nullptr;
    auto use = [&](const Program& wanted) {
        if (&wanted != current) glUseProgram((current = &wanted)->id);
    };
    // Used at the start and again when a command asks for a reset. Forgetting the current program
    // makes the next draw bind its own, whatever was bound in between.
    auto setUp = [&] {
        current = nullptr;
        glActiveTexture(GL_TEXTURE0);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    };
    setUp();

    // Draw data is in window pixels; the framebuffer may be denser (high DPI).
    const float sx = static_cast<float>(framebufferWidth) / data->DisplaySize.x;
    const float sy = static_cast<float>(framebufferHeight) / data->DisplaySize.y;
    // ImDrawIdx is 16 bits by default, but ImGui can be built with 32.
    const GLenum indexType = sizeof(ImDrawIdx) == 2 ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT;
    for (int n = 0; n < data->CmdListsCount; ++n) {
        const ImDrawList* list = data->CmdLists[n];
        // Replaces the buffer's whole storage, so the driver can hand out fresh memory while
        // earlier draws still use the old.
        glBufferData(GL_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->VtxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawVert)),
                     list->VtxBuffer.Data, GL_STREAM_DRAW);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(list->IdxBuffer.Size) * static_cast<GLsizeiptr>(sizeof(ImDrawIdx)),
                     list->IdxBuffer.Data, GL_STREAM_DRAW);
        // Mirrors the vertex that the attribute pointers start at; the two must change together,
        // or commands would read the wrong vertices.
        unsigned vertexBase = 0;
        pointAttributes(0);
        for (int i = 0; i < list->CmdBuffer.Size; ++i) {
            const ImDrawCmd& cmd = list->CmdBuffer[i];
            if (cmd.UserCallback) {
                // ResetRenderState is a marker value and not a real function, so it is compared
                // and never called.
                if (cmd.UserCallback == ImDrawCallback_ResetRenderState) {
                    setUp();
                    pointAttributes(vertexBase);
                } else {
                    cmd.UserCallback(list, &cmd);
                }
                continue;
            }
            if (cmd.ElemCount == 0) continue;
            // Vertex offsets by moving the attribute pointers: works on GL ES 3.0 too,
            // which has no base-vertex draw.
            if (cmd.VtxOffset != vertexBase) {
                // A command's indices count from its VtxOffset, which lets a list with 16-bit
                // indices hold more than 65,536 vertices.
                vertexBase = cmd.VtxOffset;
                pointAttributes(vertexBase);
            }
            // Clamped to the framebuffer, so the casts to GLint below always fit.
            const float fw = static_cast<float>(framebufferWidth), fh = static_cast<float>(framebufferHeight);
            // From display coordinates to framebuffer pixels: the display's origin comes off
            // first, then the density applies. At a scale of 2 and origin 0, a clip from 100 to
            // 300 becomes 200 to 600.
            const float x0 = std::clamp((cmd.ClipRect.x - l) * sx, 0.0f, fw),
                        y0 = std::clamp((cmd.ClipRect.y - t) * sy, 0.0f, fh);
            const float x1 = std::clamp((cmd.ClipRect.z - l) * sx, 0.0f, fw),
                        y1 = std::clamp((cmd.ClipRect.w - t) * sy, 0.0f, fh);
            // Skips clips that are empty, inverted, off screen or NaN, so glScissor gets no
            // negative size.
            if (!(x1 > x0) || !(y1 > y0)) continue;
            // GL measures the scissor from the bottom edge, ImGui from the top. With a height of
            // 1440, a clip from 200 to 600 starts at 840 and is 400 high.
            glScissor(static_cast<GLint>(x0), static_cast<GLint>(static_cast<float>(framebufferHeight) - y1),
                      static_cast<GLsizei>(x1 - x0), static_cast<GLsizei>(y1 - y0));
            const auto texture = static_cast<GLuint>(reinterpret_cast<std::intptr_t>(cmd.TextureId));
            // A command without a texture id uses the atlas.
            glBindTexture(GL_TEXTURE_2D, texture ? texture : fontTexture_);
            // `first` and `end` are index positions within the command. With 2-byte indices,
            // IdxOffset 300 and first 6 start at byte 612.
            auto draw = [&](unsigned first, unsigned end, bool flat) {
                use(flat ? flat_ : textured_);
                glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(end - first), indexType,
                               reinterpret_cast<const void*>((static_cast<std::size_t>(cmd.IdxOffset) + first) *
                                                             sizeof(ImDrawIdx)));
                ++drawCalls_;
            };
            // Only the atlas has the white texel that flat shapes read.
            const bool splits = splitsFlatShapes_ && (!texture || texture == fontTexture_);
            // Whole triangles only: 10 indices give 9 to classify. The leftover stays in the last
            // draw, where GL ignores an incomplete triangle.
            const unsigned count = cmd.ElemCount - cmd.ElemCount % 3;
            if (!splits || count == 0) {
                draw(0, cmd.ElemCount, false);
                continue;
            }
            const ImDrawIdx* index = list->IdxBuffer.Data + cmd.IdxOffset;
            const ImDrawVert* vertex = list->VtxBuffer.Data + cmd.VtxOffset;
            // Vertices from the command's offset to the list's end, the limit for its indices.
            const auto vertices = static_cast<unsigned>(list->VtxBuffer.Size) - cmd.VtxOffset;
            unsigned runStart = 0;
            bool run = false;
            // A draw is issued where the kind changes. Five triangles of kinds flat, flat,
            // textured, textured, flat give the index ranges 0 to 6, 6 to 12 and 12 to 15.
            for (unsigned k = 0; k < count; k += 3) {
                // The range checks come first so that isFlat reads no vertex beyond the list; a
                // triangle that fails them counts as textured.
                const bool s = index[k] < vertices && index[k + 1] < vertices && index[k + 2] < vertices &&
                               isFlat(&vertex[index[k]], &vertex[index[k + 1]], &vertex[index[k + 2]]);
                if (k == 0) {
                    run = s;
                } else if (s != run) {
                    draw(runStart, k, run);
                    runStart = k;
                    run = s;
                }
            }
            // The loop draws a run only when the next one begins, so the last is still open here.
            draw(runStart, cmd.ElemCount, run);
        }
    }
    saved.restore();
}

}  // namespace blinker
