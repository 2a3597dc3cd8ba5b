#include "platform/render/GlRenderer.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <future>
#include <unordered_map>
#include <vector>

#include "platform/render/GlApi.h"
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/postfx/ScreenBlur.h"
#include "platform/render/Camera.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GpuFrameBudget.h"
#include "platform/render/GraphicsSettings.h"
#include "platform/render/Light.h"
#include "platform/render/LitShaders.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/PngFile.h"
#include "platform/render/RenderList.h"
#include "platform/render/RenderScaleControl.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"

namespace blinker {

namespace {

// Shader bodies build under both GL 3.3 core and GL ES 3.0 (see GlProgram).
constexpr const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
uniform mat4 uLightViewProjection;
void main() {
    gl_Position = uLightViewProjection * (mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0));
}
)";

constexpr const char* kShadowFragment = R"(
void main() {}
)";

// One triangle that covers the screen, made from the vertex number alone.
constexpr const char* kScreenVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kBlurFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uStep;
uniform float uWeights[5];
layout(location = 0) out vec4 oColour;
void main() {
    vec4 sum = texture(uSource, vUv) * uWeights[0];
    for (int i = 1; i < 5; ++i) {
        vec2 d = uStep * float(i);
        sum += (texture(uSource, vUv + d) + texture(uSource, vUv - d)) * uWeights[i];
    }
    oColour = vec4(sum.rgb, 1.0);
}
)";

constexpr const char* kCopyFragment = R"(
in vec2 vUv;
uniform sampler2D uSource;
uniform vec2 uClear;  // x: the sharp middle's radius (0 for none), y: the picture's width over its height
layout(location = 0) out vec4 oColour;
void main() {
    // Over a sharp middle, the blur fades in toward the edges.
    float away = length((vUv - 0.5) * vec2(uClear.y, 1.0) * 2.0);
    float edge = uClear.x > 0.0 ? smoothstep(uClear.x, uClear.x + 0.35, away) : 1.0;
    oColour = vec4(texture(uSource, vUv).rgb, edge);
}
)";

// How long the main thread submits before handing the GL what it has: a
// threaded software GL starts shading at each flush instead of after the
// whole frame.
constexpr std::chrono::microseconds kFlushEvery{1000};

// A software GL frees the binning memory of each frame (several MB) when
// the frame is drawn; by default glibc hands that back to the kernel at once
// and the next frame faults it all in again, a third of its time. Freed
// memory up to this much stays with the process instead.
#if defined(__GLIBC__)
constexpr int kKeptHeap = 64 << 20;
constexpr int kHeapMapAbove = 16 << 20;  // blocks below this come from the heap, not fresh mappings
#endif

constexpr GLuint kFirstInstanceAttribute = 3;
constexpr GLuint kInstanceAttributes = 7;
// Where fog starts in a scene without fog: past any far plane.
constexpr float kNoFogStart = 1e30f;
// Takes every point to (0, 0, 2): outside the shadow map, so lit by the sun.
const glm::mat4 kOutsideTheShadowMap =
    glm::mat4(glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0.0f), glm::vec4(0, 0, 2, 1));
// Room above the view's shadow volume for casters between it and the sun.
constexpr float kShadowCasterMargin = 100.0f;

glm::vec3 finiteOr(const glm::vec3& v, const glm::vec3& fallback) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) ? v : fallback;
}

struct GpuMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    std::weak_ptr<const Mesh> mesh;  // buffers go once the mesh itself is gone
};

/// A framebuffer with a colour buffer (a texture when it is sampled later) and
/// optionally depth.
struct Target {
    GLuint fbo = 0, colour = 0, depth = 0;
    int width = 0, height = 0, samples = 0;
    bool colourIsTexture = false;
};

}  // namespace

struct GlRenderer::Impl {
    LitShaders lit;
    /// What every lit program of the camera being drawn is told.
    struct ViewLight {
        glm::mat4 viewProjection{1.0f}, shadowMatrix{1.0f};
        float normalOffset = 0;
        glm::vec3 sunDirection{0, -1, 0}, sunColour{0.0f}, ambient{0.0f}, eye{0.0f}, fogColour{0.0f}, fogParams{0.0f};
        int shadowTaps = 0, fogMode = 1;
    };
    ViewLight viewLight;
    // This camera's programs by shading and texture, linked and told its light on first use.
    std::array<const LitProgram*, 2 * kShadingCount> viewPrograms{};
    std::array<bool, 2 * kShadingCount> viewProgramReady{};
    GLuint shadowProgram = 0, blurProgram = 0, copyProgram = 0;
    GLint shadowViewProjection = -1;
    GLint blurSource = -1, blurStep = -1, blurWeights = -1, copySource = -1, copyClear = -1;

    std::array<GLuint, kTextureKindCount> textures{};
    GLuint screenVao = 0;
    // Instance records go into a ring of buffers, one per upload in turn, so
    // an upload never writes a buffer that draws still queued may read, and
    // no buffer is reallocated once it is big enough.
    static constexpr std::size_t kInstanceRing = 4;
    std::array<GLuint, kInstanceRing> instanceBuffers{};
    std::array<std::size_t, kInstanceRing> instanceCapacity{};
    std::size_t instanceSlot = 0;
    GLuint instanceVbo = 0;  // the buffer of the latest upload
    std::unordered_map<std::uint64_t, GpuMesh> meshes;

    // `scaled` holds the 3D scene drawn below the window's size, before it is upscaled.
    Target msaa, offscreenTarget, resolve, blurA, blurB, scaled;
    GLuint shadowFbo = 0, shadowTexture = 0;
    int shadowSize = 0;
    bool shadowMapBroken = false;

    bool offscreen = false;
    bool twoStepResolve = false;  // the driver will not resolve straight into the window
    bool resolveChecked = false;
    GLint maxSamples = 0, maxSize = 4096;
    float maxAnisotropy = 0;
    GpuKind gpu = GpuKind::Hardware;
    // On a GPU every frame is timed: level 2's until they are found to fit
    // its full features or not, and all of them for the render scale.
    GpuFrameBudget budget;
    RenderScaleControl scaleControl;
    static constexpr std::size_t kTimers = 4;  // results are read a few frames late, never waited for
    std::array<GLuint, kTimers> timers{};
    std::array<bool, kTimers> timerPending{};
    std::array<bool, kTimers> timerJudgesLevel{};  // the frame drew level 2's full features at the full size
    std::array<double, kTimers> timerScale{};
    std::size_t timerSlot = 0;
    bool canTime = false;
    int timedLevel = -1;
    // Without timers, the end of each frame is marked, and the frame loop
    // waits for it before presenting and reports how long the frame took.
    GLsync frameDone = nullptr;
    double frameScale = 1.0;  // the render scale the last frame drew at
    float anisotropy = -1;    // what the textures have now
    bool blendsMipmaps = true;

    RenderStats stats;
    std::uint64_t frame = 0;
    GLuint lastFbo = 0;
    int lastWidth = 0, lastHeight = 0;
    bool haveFrame = false;

    std::vector<const MeshRenderer*> renderers;
    RenderList viewList, shadowList;

    ~Impl();
    bool init(std::string& error, std::future<SurfaceTextures> surfaceTextures);
    GLuint makeTexture(const std::vector<Image>& chain);
    GpuMesh* gpuMesh(const MeshPtr& mesh);
    void sweepMeshes();
    void upload(const std::vector<Instance>& instances);
    void pointInstances(std::size_t firstInstance) const;
    bool ensureTarget(Target& t, int width, int height, int samples, bool texture, bool depth);
    static void destroy(Target& t);
    bool ensureShadowMap(int size);
    void drawScene(Scene& scene, const QualityFeatures& quality, GLuint target, int width, int height, float aspect,
                   float pixelScale);
    bool drawShadowMap(const Camera& camera, float aspect, const glm::vec3& sunDirection, const RenderSettings& env,
                       int size, const DetailLevels& detail, glm::mat4& shadowMatrix, float& normalOffset);
    void drawBatches(const RenderList& list, bool lit);
    /// The camera's program for a batch of `shading`, textured or not; null
    /// when it will not link (its batches are left out).
    const LitProgram* viewProgram(Shading shading, bool textured);
    void blur(GLuint target, int width, int height, const ScreenBlur& settings, float pixelScale);
    void blit(GLuint from, GLuint to, int width, int height, int toWidth, int toHeight, GLenum filter) const;
    /// Points reads at the last frame drawn, rows packed tight.
    void readLastFrame() const {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, lastFbo);
        if (lastFbo == 0) glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }
    void setFiltering(float anisotropy, bool trilinear);
    GpuKind effectiveGpu() const {
        return gpu == GpuKind::Hardware && budget.overBudget() ? GpuKind::SlowHardware : gpu;
    }
    bool beginTiming(int level, double scale);
    void endTiming();
    void collectTimings();
};

bool GlRenderer::Impl::beginTiming(int level, double scale) {
    if (level != timedLevel) {
        timedLevel = level;
        budget.restart();
    }
    if (!canTime) return false;
    if (timerPending[timerSlot]) return false;  // all in flight: this frame goes untimed
    timerJudgesLevel[timerSlot] = level == GraphicsSettings::kHighest && !budget.overBudget() && scale >= 1.0;
    timerScale[timerSlot] = scale;
    glBeginFrameTimer(timers[timerSlot]);
    return true;
}

void GlRenderer::Impl::endTiming() {
    glEndFrameTimer();
    timerPending[timerSlot] = true;
    timerSlot = (timerSlot + 1) % kTimers;
}

void GlRenderer::Impl::collectTimings() {
    for (std::size_t i = 0; i < kTimers; ++i) {
        if (!timerPending[i]) continue;
        GLuint64 ns = 0;
        if (!glFrameTimerResult(timers[i], ns)) continue;
        timerPending[i] = false;
        const double ms = static_cast<double>(ns) * 1e-6;
        scaleControl.addFrameTime(ms, timerScale[i]);
        if (!timerJudgesLevel[i]) continue;
        const bool wasOver = budget.overBudget();
        budget.add(ms);
        if (budget.overBudget() && !wasOver)
            Log::get().write("graphics: quality 2 takes " +
                             std::to_string(static_cast<int>(budget.decidingMedianMs() + 0.5)) +
                             " ms a frame on this GPU; drawing it without MSAA and with the 1024 shadow map");
    }
}

void GlRenderer::Impl::setFiltering(float wanted, bool trilinear) {
    // Roads seen at a grazing angle stay crisp with anisotropic filtering; it
    // costs fill rate, so it grows with the quality level.
    wanted = std::clamp(wanted, 1.0f, std::max(maxAnisotropy, 1.0f));
    const bool anisotropyChanges = wanted != anisotropy && maxAnisotropy > 1.0f;
    if (!anisotropyChanges && trilinear == blendsMipmaps) return;
    anisotropy = wanted;
    blendsMipmaps = trilinear;
    for (GLuint t : textures) {
        glBindTexture(GL_TEXTURE_2D, t);
        if (maxAnisotropy > 1.0f) glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, wanted);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

GlRenderer::Impl::~Impl() {
    for (auto& [id, m] : meshes) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (Target* t : {&msaa, &offscreenTarget, &resolve, &blurA, &blurB, &scaled}) destroy(*t);
    if (frameDone) glDeleteSync(frameDone);
    glDeleteTextures(static_cast<GLsizei>(textures.size()), textures.data());
    glDeleteTextures(1, &shadowTexture);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteBuffers(static_cast<GLsizei>(instanceBuffers.size()), instanceBuffers.data());
    glDeleteVertexArrays(1, &screenVao);
    if (canTime) glDeleteQueries(static_cast<GLsizei>(timers.size()), timers.data());
    for (GLuint p : {shadowProgram, blurProgram, copyProgram}) glDeleteProgram(p);
}

GLuint GlRenderer::Impl::makeTexture(const std::vector<Image>& chain) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Mipmaps made on the CPU rather than by glGenerateMipmap: a software GL
    // would compile a shader for it and draw every level, a tenth of a second at start-up.
    for (std::size_t n = 0; n < chain.size(); ++n)
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(n), GL_RGBA8, chain[n].width, chain[n].height, 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, chain[n].rgba.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return t;
}

bool GlRenderer::Impl::init(std::string& error, std::future<SurfaceTextures> surfaceTextures) {
    const bool es = !glIsDesktop();
    const int version = glVersionNumber();
    if (version == 0) {
        error = "no OpenGL context is current";
        return false;
    }
    if ((!es && version < 33) || (es && version < 30)) {
        error = std::string("OpenGL ") + (es ? "ES 3.0" : "3.3") + " is needed; this system has " +
                std::to_string(version / 10) + "." + std::to_string(version % 10);
        return false;
    }
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    GLint maxRenderbuffer = 0, maxTexture = 0;
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &maxRenderbuffer);
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
    maxSize = std::max(1, std::min(maxRenderbuffer, maxTexture));
    const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    gpu = gpuKindOf(rendererName ? rendererName : "");
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, kKeptHeap);
    mallopt(M_MMAP_THRESHOLD, kHeapMapAbove);
#endif
    if (glHasExtension("GL_EXT_texture_filter_anisotropic"))
        glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &maxAnisotropy);
    // Timer queries are core in desktop GL 3.3; a software GL's levels are light already.
    canTime = !es && gpu == GpuKind::Hardware;
    if (canTime) glGenQueries(static_cast<GLsizei>(timers.size()), timers.data());

    if (!lit.init(error)) return false;
    shadowProgram = linkGlProgram(kShadowVertex, kShadowFragment, "shadow", error);
    if (shadowProgram) blurProgram = linkGlProgram(kScreenVertex, kBlurFragment, "blur", error);
    if (blurProgram) copyProgram = linkGlProgram(kScreenVertex, kCopyFragment, "copy", error);
    if (!copyProgram) return false;

    auto at = [](GLuint p, const char* name) { return glGetUniformLocation(p, name); };
    shadowViewProjection = at(shadowProgram, "uLightViewProjection");
    blurSource = at(blurProgram, "uSource");
    blurStep = at(blurProgram, "uStep");
    blurWeights = at(blurProgram, "uWeights");
    copySource = at(copyProgram, "uSource");
    copyClear = at(copyProgram, "uClear");

    SurfaceTextures images = surfaceTextures.get();
    for (std::size_t k = 0; k < images.size(); ++k) textures[k] = makeTexture(images[k]);
    glGenVertexArrays(1, &screenVao);
    glGenBuffers(static_cast<GLsizei>(instanceBuffers.size()), instanceBuffers.data());
    return true;
}

GpuMesh* GlRenderer::Impl::gpuMesh(const MeshPtr& mesh) {
    auto found = meshes.find(mesh->id());
    if (found != meshes.end()) return &found->second;
    GpuMesh g;
    g.mesh = mesh;
    g.indexCount = static_cast<GLsizei>(mesh->indices().size());
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->vertices().size() * sizeof(Vertex)),
                 mesh->vertices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh->indices().size() * sizeof(std::uint32_t)),
                 mesh->indices().data(), GL_STATIC_DRAW);
    for (GLuint i = 0; i < kInstanceAttributes; ++i) {
        glEnableVertexAttribArray(kFirstInstanceAttribute + i);
        glVertexAttribDivisor(kFirstInstanceAttribute + i, 1);
    }
    glBindVertexArray(0);
    return &meshes.emplace(mesh->id(), g).first->second;
}

void GlRenderer::Impl::sweepMeshes() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.mesh.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
}

void GlRenderer::Impl::upload(const std::vector<Instance>& instances) {
    instanceSlot = (instanceSlot + 1) % kInstanceRing;
    instanceVbo = instanceBuffers[instanceSlot];
    std::size_t& capacity = instanceCapacity[instanceSlot];
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const std::size_t bytes = instances.size() * sizeof(Instance);
    if (bytes > capacity) {
        capacity = std::max({bytes + bytes / 2, std::size_t{64 * 1024}});
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instances.data());
}

void GlRenderer::Impl::pointInstances(std::size_t firstInstance) const {
    // GL 3.3 and ES 3.0 have no base instance, so each batch points the
    // instanced attributes at its own run of the buffer.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const std::size_t base = firstInstance * sizeof(Instance);
    auto point = [base](GLuint location, std::size_t offset) {
        glVertexAttribPointer(location, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + offset));
    };
    for (GLuint c = 0; c < 4; ++c) point(3 + c, offsetof(Instance, model) + c * sizeof(glm::vec4));
    point(7, offsetof(Instance, colour));
    point(8, offsetof(Instance, uvTransform));
    point(9, offsetof(Instance, emission));
}

void GlRenderer::Impl::destroy(Target& t) {
    glDeleteFramebuffers(1, &t.fbo);
    if (t.colourIsTexture)
        glDeleteTextures(1, &t.colour);
    else
        glDeleteRenderbuffers(1, &t.colour);
    glDeleteRenderbuffers(1, &t.depth);
    t = Target{};
}

bool GlRenderer::Impl::ensureTarget(Target& t, int width, int height, int samples, bool texture, bool depth) {
    if (t.fbo && t.width == width && t.height == height && t.samples == samples) return true;
    destroy(t);
    glGenFramebuffers(1, &t.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, t.fbo);
    t.width = width;
    t.height = height;
    t.samples = samples;
    t.colourIsTexture = texture;
    if (texture) {
        glGenTextures(1, &t.colour);
        glBindTexture(GL_TEXTURE_2D, t.colour);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.colour, 0);
    } else {
        glGenRenderbuffers(1, &t.colour);
        glBindRenderbuffer(GL_RENDERBUFFER, t.colour);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, t.colour);
    }
    if (depth) {
        glGenRenderbuffers(1, &t.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, t.depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, t.depth);
    }
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return true;
    Log::get().setupFault("gl.framebuffer." + std::to_string(samples),
                          "a " + std::to_string(width) + "x" + std::to_string(height) + " framebuffer with " +
                              std::to_string(samples) + " samples is not supported (status " + std::to_string(status) +
                              ")");
    destroy(t);
    return false;
}

bool GlRenderer::Impl::ensureShadowMap(int size) {
    size = std::clamp(size, 16, maxSize);
    if (shadowMapBroken) return false;
    if (size == shadowSize && shadowFbo) return true;
    glDeleteTextures(1, &shadowTexture);
    glDeleteFramebuffers(1, &shadowFbo);
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    // 16 bits resolve a few millimetres over the shadowed range, finer than the bias,
    // at half the memory of 24 (a software GL stores those in 32).
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT16, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    shadowSize = size;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) return true;
    Log::get().error("the shadow map cannot be made on this system; drawing without shadows");
    shadowMapBroken = true;
    return false;
}

void GlRenderer::Impl::blit(GLuint from, GLuint to, int width, int height, int toWidth, int toHeight,
                            GLenum filter) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, from);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, to);
    glBlitFramebuffer(0, 0, width, height, 0, 0, toWidth, toHeight, GL_COLOR_BUFFER_BIT, filter);
}

void GlRenderer::Impl::drawBatches(const RenderList& list, bool lit) {
    if (list.instances().empty()) return;
    upload(list.instances());
    bool blending = false;
    const LitProgram* current = nullptr;
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastFlush{};
    for (const Batch& b : list.batches()) {
        GpuMesh* g = gpuMesh(b.mesh);
        if (!g || g->indexCount == 0) continue;
        glBindVertexArray(g->vao);
        pointInstances(b.first);
        // The scene's axes are left-handed, so faces wound counter-clockwise
        // seen from outside show clockwise on screen; a mirror flips that.
        glFrontFace(b.mirrored ? GL_CCW : GL_CW);
        if (lit) {
            // A plain white texture samples to exactly 1: its batches skip the lookup.
            const LitProgram* program = viewProgram(b.shading, b.texture != TextureKind::None);
            if (!program) continue;
            if (program != current) glUseProgram((current = program)->program);
            // Backdrops come in reverse: strictly nearer, so the later-listed wins a tie as if drawn last.
            glDepthFunc(b.backdrop ? GL_LESS : GL_LEQUAL);
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, textures[static_cast<std::size_t>(b.texture)]);
            if (b.transparent != blending) {
                blending = b.transparent;
                if (blending) {
                    glEnable(GL_BLEND);
                    // The window's own alpha stays opaque.
                    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
                    glDepthMask(GL_FALSE);
                } else {
                    glDisable(GL_BLEND);
                    glDepthMask(GL_TRUE);
                }
            }
        }
        glDrawElementsInstanced(GL_TRIANGLES, g->indexCount, GL_UNSIGNED_INT, nullptr, static_cast<GLsizei>(b.count));
        if (lit) {
            ++stats.batches;
            stats.triangles += g->indexCount / 3 * static_cast<int>(b.count);
            // The first batch goes at once, so shading starts while the rest is submitted.
            const Clock::time_point now = Clock::now();
            if (now - lastFlush >= kFlushEvery) {
                glFlush();
                lastFlush = now;
            }
        } else {
            ++stats.shadowDraws;
        }
    }
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LEQUAL);
    glBindVertexArray(0);
}

const LitProgram* GlRenderer::Impl::viewProgram(Shading shading, bool textured) {
    const std::size_t slot = static_cast<std::size_t>(shading) * 2 + (textured ? 1 : 0);
    if (slot >= viewPrograms.size()) return nullptr;
    if (viewProgramReady[slot]) return viewPrograms[slot];
    viewProgramReady[slot] = true;
    const ViewLight& v = viewLight;
    // Far shapes the shadows never reach skip the look-ups; the unlit ones skip the light too.
    const LitProgram* program = lit.get({.shadowTaps = shading == Shading::Lit ? v.shadowTaps : 0,
                                         .fogMode = v.fogMode,
                                         .textured = textured,
                                         .unlit = shading == Shading::Unlit});
    viewPrograms[slot] = program;
    if (!program) return nullptr;
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program->program);
    glUniformMatrix4fv(program->viewProjection, 1, GL_FALSE, glm::value_ptr(v.viewProjection));
    glUniformMatrix4fv(program->shadowMatrix, 1, GL_FALSE, glm::value_ptr(v.shadowMatrix));
    glUniform1f(program->shadowNormalOffset, v.normalOffset);
    glUniform2f(program->shadowTexel, 1.0f / static_cast<float>(std::max(shadowSize, 1)),
                1.0f / static_cast<float>(std::max(shadowSize, 1)));
    glUniform3fv(program->sunDirection, 1, glm::value_ptr(v.sunDirection));
    glUniform3fv(program->sunColour, 1, glm::value_ptr(v.sunColour));
    glUniform3fv(program->ambient, 1, glm::value_ptr(v.ambient));
    glUniform3fv(program->eye, 1, glm::value_ptr(v.eye));
    glUniform3fv(program->fogColour, 1, glm::value_ptr(v.fogColour));
    glUniform3fv(program->fogParams, 1, glm::value_ptr(v.fogParams));
    glUseProgram(static_cast<GLuint>(previous));
    return program;
}

bool GlRenderer::Impl::drawShadowMap(const Camera& camera, float aspect, const glm::vec3& sunDirection,
                                     const RenderSettings& env, int size, const DetailLevels& detail,
                                     glm::mat4& shadowMatrix, float& normalOffset) {
    if (!ensureShadowMap(size)) return false;
    size = shadowSize;
    const float nearPlane = camera.usableNear();
    const float distance = std::isfinite(env.shadowDistance) ? std::clamp(env.shadowDistance, 1.0f, 5000.0f) : 120.0f;
    const float farPlane = std::min(camera.usableFar(), nearPlane + distance);

    // The slice of the view that receives shadows, wrapped in a sphere: its
    // size does not change as the camera turns, so the map does not shimmer.
    const glm::vec3 eye = camera.transform().position();
    const glm::quat turn = camera.transform().rotation();
    const float tanHalf = std::tan(glm::radians(camera.usableFieldOfView()) * 0.5f);
    std::array<glm::vec3, 8> corners;
    glm::vec3 centre(0.0f);
    int i = 0;
    for (float d : {nearPlane, farPlane})
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f}) {
                corners[static_cast<std::size_t>(i)] =
                    eye + turn * glm::vec3(sx * d * tanHalf * aspect, sy * d * tanHalf, d);
                centre += corners[static_cast<std::size_t>(i++)];
            }
    centre /= 8.0f;
    float radius = 0;
    for (const glm::vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius);
    if (!std::isfinite(radius) || radius <= 0) return false;

    const glm::vec3 up = std::abs(sunDirection.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    const glm::mat4 lightView = glm::lookAt(glm::vec3(0.0f), sunDirection, up);
    glm::vec3 c = glm::vec3(lightView * glm::vec4(centre, 1.0f));
    const float texel = 2.0f * radius / static_cast<float>(size);
    // Moving the volume in whole texels keeps shadow edges still as the camera moves.
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    const glm::mat4 lightProjection = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius,
                                                 -c.z - radius - kShadowCasterMargin, -c.z + radius);
    const glm::mat4 lightViewProjection = lightProjection * lightView;

    shadowList.build(renderers, Frustum::fromMatrix(lightViewProjection), eye, RenderPass::Shadows, detail);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, size, size);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(shadowProgram);
    glUniformMatrix4fv(shadowViewProjection, 1, GL_FALSE, glm::value_ptr(lightViewProjection));
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    drawBatches(shadowList, false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glFlush();  // the map draws while the view's list is built

    const glm::mat4 toTexture =
        glm::translate(glm::mat4(1.0f), glm::vec3(0.5f)) * glm::scale(glm::mat4(1.0f), glm::vec3(0.5f));
    shadowMatrix = toTexture * lightViewProjection;
    normalOffset = texel * 1.5f;
    return true;
}

void GlRenderer::Impl::blur(GLuint target, int width, int height, const ScreenBlur& settings, float pixelScale) {
    const int down = settings.downsample();
    const int bw = std::max(1, width / down), bh = std::max(1, height / down);
    // A multisampled picture is resolved at its own size before it can be
    // scaled down; any other goes straight down, without a full-size copy.
    const bool multisampled = target != 0 && target == msaa.fbo && msaa.samples >= 2;
    if ((multisampled && !ensureTarget(resolve, width, height, 0, true, false)) ||
        !ensureTarget(blurA, bw, bh, 0, true, false) || !ensureTarget(blurB, bw, bh, 0, true, false))
        return;
    if (multisampled) {
        blit(target, resolve.fbo, width, height, width, height, GL_NEAREST);
        blit(resolve.fbo, blurA.fbo, width, height, bw, bh, GL_LINEAR);
    } else {
        blit(target, blurA.fbo, width, height, bw, bh, GL_LINEAR);
    }

    // A 9-tap kernel of sigma 2 taps; wider blurs space the taps out a little
    // and repeat, since repeated Gaussians add up to a wider one.
    // The radius is in the window's pixels; a scaled-down picture has fewer.
    const float sigma = settings.usableRadius() * pixelScale / static_cast<float>(down);
    const float spacing = std::clamp(sigma / 2.0f, 0.5f, 1.5f);
    const int rounds = std::clamp(static_cast<int>(std::ceil(std::pow(sigma / (2.0f * spacing), 2.0f))), 1, 6);
    std::array<float, 5> weights{};
    float sum = 0;
    for (int i = 0; i < 5; ++i) {
        weights[static_cast<std::size_t>(i)] = std::exp(-static_cast<float>(i * i) / 8.0f);
        sum += (i == 0 ? 1.0f : 2.0f) * weights[static_cast<std::size_t>(i)];
    }
    for (float& w : weights) w /= sum;

    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindVertexArray(screenVao);
    glUseProgram(blurProgram);
    glUniform1i(blurSource, 0);
    glUniform1fv(blurWeights, 5, weights.data());
    glActiveTexture(GL_TEXTURE0);
    glViewport(0, 0, bw, bh);
    for (int r = 0; r < rounds; ++r) {
        glBindFramebuffer(GL_FRAMEBUFFER, blurB.fbo);
        glBindTexture(GL_TEXTURE_2D, blurA.colour);
        glUniform2f(blurStep, spacing / static_cast<float>(bw), 0.0f);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glBindFramebuffer(GL_FRAMEBUFFER, blurA.fbo);
        glBindTexture(GL_TEXTURE_2D, blurB.colour);
        glUniform2f(blurStep, 0.0f, spacing / static_cast<float>(bh));
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    glUseProgram(copyProgram);
    glUniform1i(copySource, 0);
    const float clear = settings.usableClearCentre();
    glUniform2f(copyClear, clear, static_cast<float>(width) / static_cast<float>(std::max(height, 1)));
    if (clear > 0.0f) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    glBindTexture(GL_TEXTURE_2D, blurA.colour);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    ++stats.blurPasses;
}

void GlRenderer::Impl::drawScene(Scene& scene, const QualityFeatures& quality, GLuint target, int width, int height,
                                 float aspect, float pixelScale) {
    RenderWorld* world = scene.findSystem<RenderWorld>();
    std::vector<Camera*> cameras = world ? world->cameras() : std::vector<Camera*>{};
    std::erase_if(cameras, [](const Camera* c) { return !c->hasUsablePose(); });
    if (cameras.empty()) {
        // Nothing looks at the scene: a plain black screen says so.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return;
    }
    const RenderSettings& env = RenderSettings::of(scene);
    renderers.clear();
    world->collect(renderers);
    const Light* sun = world->sun();
    glm::vec3 sunDirection(0, -1, 0), sunColour(0.0f);
    if (sun) {
        sunDirection = sun->direction();
        sunColour = glm::clamp(finiteOr(sun->colour, glm::vec3(1.0f)), 0.0f, 64.0f) *
                    (std::isfinite(sun->intensity) ? std::clamp(sun->intensity, 0.0f, 64.0f) : 1.0f);
    }
    const glm::vec3 ambient = glm::clamp(finiteOr(env.ambientColour, glm::vec3(0.3f)), 0.0f, 64.0f);
    const glm::vec3 sky = glm::clamp(finiteOr(env.skyColour, glm::vec3(0.5f)), 0.0f, 1.0f);
    for (Camera* camera : cameras) {
        ++stats.cameras;
        const glm::mat4 viewProjection = camera->projectionMatrix(aspect) * camera->viewMatrix();
        const glm::vec3 eye = camera->transform().position();

        glDepthMask(GL_TRUE);
        switch (camera->clear()) {
            case CameraClear::Sky:
                glClearColor(sky.x, sky.y, sky.z, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                break;
            case CameraClear::Colour: {
                const glm::vec4 bg = glm::clamp(camera->backgroundColour(), 0.0f, 1.0f);
                glClearColor(std::isfinite(bg.x) ? bg.x : 0, std::isfinite(bg.y) ? bg.y : 0,
                             std::isfinite(bg.z) ? bg.z : 0, 1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                break;
            }
            case CameraClear::DepthOnly:
                glClear(GL_DEPTH_BUFFER_BIT);
                break;
            case CameraClear::Nothing:
                break;
        }

        DetailLevels detail = DetailLevels::forView(camera->usableFieldOfView(), height);
        // Against a sky of the fog's colour, what the fog thins needs the less detail.
        const bool fogHidesDetail = camera->clear() == CameraClear::Sky && env.fog && env.skyMatchesFog();
        if (fogHidesDetail) detail.fog = &env;
        glm::mat4 shadowMatrix(1.0f);
        float normalOffset = 0;
        bool shadows = quality.shadows && sun && sun->shadows && !renderers.empty();
        if (shadows) {
            shadows = drawShadowMap(*camera, aspect, sunDirection, env, quality.shadowMapSize, detail, shadowMatrix,
                                    normalOffset);
            glBindFramebuffer(GL_FRAMEBUFFER, target);
            glViewport(0, 0, width, height);
        }

        // Past the fog's opaque distance, against a sky of the fog's colour,
        // nothing shows: such objects are culled as if beyond the far clip.
        glm::mat4 cullMatrix = viewProjection;
        const float fogWall = env.fogOpaqueDistance();
        if (fogHidesDetail && fogWall < camera->usableFar() && fogWall > camera->usableNear())
            cullMatrix = glm::perspectiveLH_NO(glm::radians(camera->usableFieldOfView()), aspect, camera->usableNear(),
                                               fogWall) *
                         camera->viewMatrix();
        viewList.build(renderers, Frustum::fromMatrix(cullMatrix), eye, RenderPass::View, detail);
        stats.instances += static_cast<int>(viewList.instances().size());
        stats.culled += static_cast<int>(viewList.culled());

        // Without fog the linear fog's programs still serve, with the fog
        // pushed out of reach: its amount is exactly 0, the picture the same,
        // and the menu and a foggy level share their programs (each one a
        // software GL keeps costs it about a megabyte).
        const int fogMode = env.fog ? 1 + static_cast<int>(env.fogMode) : 1;
        // A view without shadows at a level that has them (a menu with no sun,
        // say) shares the shadowed programs, looking every point up outside
        // the map, where nothing is shadowed: the same picture, fewer programs.
        bool sharesShadowed = false;
        if (!shadows && quality.shadows && quality.shadowTaps > 0 && ensureShadowMap(quality.shadowMapSize)) {
            sharesShadowed = true;
            shadowMatrix = kOutsideTheShadowMap;
            glBindFramebuffer(GL_FRAMEBUFFER, target);
        }
        viewLight = {
            .viewProjection = viewProjection,
            .shadowMatrix = shadowMatrix,
            .normalOffset = normalOffset,
            .sunDirection = sunDirection,
            .sunColour = sunColour,
            .ambient = ambient,
            .eye = eye,
            .fogColour = glm::clamp(finiteOr(env.fogColour, sky), 0.0f, 1.0f),
            .fogParams = env.fog ? finiteOr(glm::vec3(env.fogStart, env.fogEnd, std::max(env.fogDensity, 0.0f)),
                                            glm::vec3(0.0f, 1e9f, 0.0f))
                                 : glm::vec3(kNoFogStart, 2.0f * kNoFogStart, 0.0f),
            .shadowTaps = shadows || sharesShadowed ? quality.shadowTaps : 0,
            .fogMode = fogMode,
        };
        viewProgramReady.fill(false);
        // The lit programs are linked up front, as every view draws with them.
        if (!viewProgram(Shading::Lit, true) || !viewProgram(Shading::Lit, false)) continue;
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, shadows || sharesShadowed ? shadowTexture : 0);

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        drawBatches(viewList, true);
        glActiveTexture(GL_TEXTURE1);
        glBindTexture(GL_TEXTURE_2D, 0);
        glActiveTexture(GL_TEXTURE0);

        if (const ScreenBlur* b = camera->activeBlur()) blur(target, width, height, *b, pixelScale);
    }
}

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}

GlRenderer::~GlRenderer() = default;

std::unique_ptr<GlRenderer> GlRenderer::create(std::string& error, std::future<SurfaceTextures> textures) {
    if (!textures.valid()) textures = makeSurfaceTextures();
    std::unique_ptr<GlRenderer> renderer(new GlRenderer());
    if (!renderer->impl_->init(error, std::move(textures))) return nullptr;
    return renderer;
}

void GlRenderer::setOffscreen(bool offscreen) { impl_->offscreen = offscreen; }
bool GlRenderer::offscreen() const { return impl_->offscreen; }
const RenderStats& GlRenderer::stats() const { return impl_->stats; }
QualityFeatures GlRenderer::featuresFor(const GraphicsSettings& settings) const {
    return settings.features(impl_->effectiveGpu());
}
void GlRenderer::finish() const { glFinish(); }

bool GlRenderer::timesItsOwnFrames() const { return impl_->canTime; }

void GlRenderer::waitForFrame() {
    Impl& r = *impl_;
    if (!r.frameDone) return;
    // A second is far past any frame; a GL that never signals is not waited for again.
    glWaitForSync(r.frameDone);
    glDeleteSync(r.frameDone);
    r.frameDone = nullptr;
}

void GlRenderer::addFrameTime(double ms) {
    Impl& r = *impl_;
    if (!r.canTime) r.scaleControl.addFrameTime(ms, r.frameScale);
}

double GlRenderer::renderScale() const { return impl_->scaleControl.scale(); }

const RenderScaleGovernor& GlRenderer::governor() const { return impl_->scaleControl.governor(); }

std::string GlRenderer::describeContext() const {
    auto text = [](GLenum name) {
        const auto* s = reinterpret_cast<const char*>(glGetString(name));
        return std::string(s ? s : "?");
    };
    return "OpenGL " + text(GL_VERSION) + " / " + text(GL_RENDERER);
}

void GlRenderer::render(Scene* scene, const GraphicsSettings& settings, int width, int height) {
    Impl& r = *impl_;
    r.stats = {};
    ++r.frame;
    const GLuint window = 0;
    if (width <= 0 || height <= 0) {
        glBindFramebuffer(GL_FRAMEBUFFER, r.offscreen ? r.offscreenTarget.fbo : window);
        if (overlay) overlay(std::max(width, 0), std::max(height, 0));
        return;
    }
    width = std::min(width, r.maxSize);
    height = std::min(height, r.maxSize);
    r.collectTimings();
    const QualityFeatures quality = settings.features(r.effectiveGpu());
    r.setFiltering(static_cast<float>(quality.anisotropy), quality.trilinear);

    GLuint final = window;
    // Should the driver refuse the offscreen buffer, the window still gets the frame.
    if (r.offscreen && r.ensureTarget(r.offscreenTarget, width, height, 0, false, true)) final = r.offscreenTarget.fbo;
    // Below the full scale the scene draws into a smaller picture of its own,
    // upscaled into the window; at the full scale straight into the window.
    double scale = r.scaleControl.frameScale(settings, width, height);
    int sceneWidth = width, sceneHeight = height;
    GLuint picture = final;  // where the scene's own picture ends up, before any upscale
    if (scale < 1.0) {
        sceneWidth = std::max(1, static_cast<int>(std::lround(width * scale)));
        sceneHeight = std::max(1, static_cast<int>(std::lround(height * scale)));
        if (r.ensureTarget(r.scaled, sceneWidth, sceneHeight, 0, false, true)) {
            picture = r.scaled.fbo;
        } else {
            sceneWidth = width;
            sceneHeight = height;
            scale = 1.0;
        }
    }
    r.stats.renderScale = static_cast<float>(scale);
    r.frameScale = scale;
    const bool timed = r.beginTiming(settings.quality(), scale);
    int samples = std::min(quality.msaaSamples, static_cast<int>(r.maxSamples));
    GLuint target = picture;
    if (samples >= 2 && r.ensureTarget(r.msaa, sceneWidth, sceneHeight, samples, false, true))
        target = r.msaa.fbo;
    else
        samples = 0;
    r.stats.msaaSamples = samples;

    // Every state the frame relies on is set here: the interface drawn last
    // frame may have left anything behind.
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, sceneWidth, sceneHeight);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);

    if (scene) {
        r.drawScene(*scene, quality, target, sceneWidth, sceneHeight,
                    static_cast<float>(width) / static_cast<float>(height), static_cast<float>(scale));
    } else {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }

    if (target != picture) {
        if (!r.twoStepResolve || picture != final) {
            while (glGetError() != GL_NO_ERROR) {
            }
            r.blit(target, picture, sceneWidth, sceneHeight, sceneWidth, sceneHeight, GL_NEAREST);
            if (!r.resolveChecked && picture == final) {
                r.resolveChecked = true;
                r.twoStepResolve = glGetError() != GL_NO_ERROR;
            }
        }
        if (r.twoStepResolve && picture == final && r.ensureTarget(r.resolve, width, height, 0, true, false)) {
            // Some drivers resolve samples only into a buffer of the same format.
            r.blit(target, r.resolve.fbo, width, height, width, height, GL_NEAREST);
            r.blit(r.resolve.fbo, final, width, height, width, height, GL_NEAREST);
        }
    }
    // The filtered upscale: one pass over the window's pixels.
    if (picture != final) r.blit(picture, final, sceneWidth, sceneHeight, width, height, GL_LINEAR);

    glBindFramebuffer(GL_FRAMEBUFFER, final);
    glViewport(0, 0, width, height);
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    r.lastFbo = final;
    r.lastWidth = width;
    r.lastHeight = height;
    r.haveFrame = true;

    if (const GLenum e = glGetError(); e != GL_NO_ERROR)
        Log::get().setupFault("gl.error." + std::to_string(e),
                              "OpenGL reported error " + std::to_string(e) + " while drawing");
    // The picture so far starts drawing while the interface is laid out.
    glFlush();
    if (overlay) overlay(width, height);
    if (timed) r.endTiming();
    if (!r.canTime) {
        if (r.frameDone) glDeleteSync(r.frameDone);
        r.frameDone = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
    }
    if (r.frame % 600 == 0) r.sweepMeshes();
}

namespace {

// GL's rows run bottom to top, images' top to bottom; the screen has no
// transparency, whatever alpha the framebuffer kept.
void toImageRows(std::uint8_t* rows, int count, std::size_t rowBytes) {
    for (int y = 0; y < count / 2; ++y)
        std::swap_ranges(rows + static_cast<std::size_t>(y) * rowBytes,
                         rows + static_cast<std::size_t>(y + 1) * rowBytes,
                         rows + static_cast<std::size_t>(count - 1 - y) * rowBytes);
    const std::size_t bytes = static_cast<std::size_t>(count) * rowBytes;
    for (std::size_t i = 3; i < bytes; i += 4) rows[i] = 255;
}

}  // namespace

bool GlRenderer::readFrame(Image& image) const {
    const Impl& r = *impl_;
    if (!r.haveFrame || r.lastWidth <= 0 || r.lastHeight <= 0) return false;
    Image out;
    out.width = r.lastWidth;
    out.height = r.lastHeight;
    out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    r.readLastFrame();
    glReadPixels(0, 0, out.width, out.height, GL_RGBA, GL_UNSIGNED_BYTE, out.rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, r.lastFbo);
    toImageRows(out.rgba.data(), out.height, static_cast<std::size_t>(out.width) * 4);
    image = std::move(out);
    return true;
}

bool GlRenderer::saveScreenshot(const std::string& path, std::string& error) const {
    const Impl& r = *impl_;
    if (!r.haveFrame || r.lastWidth <= 0 || r.lastHeight <= 0) {
        error = "cannot write " + path + ": no frame has been drawn yet";
        return false;
    }
    // Read and written a strip at a time: a whole frame held at once would
    // be the biggest thing in memory at the moment of the shot.
    const int width = r.lastWidth, height = r.lastHeight;
    r.readLastFrame();
    const bool ok = writePngRows(
        path, width, height,
        [width, height](int first, int count, std::uint8_t* rows) {
            glReadPixels(0, height - first - count, width, count, GL_RGBA, GL_UNSIGNED_BYTE, rows);
            toImageRows(rows, count, static_cast<std::size_t>(width) * 4);
            return true;
        },
        error);
    glBindFramebuffer(GL_FRAMEBUFFER, r.lastFbo);
    return ok;
}

}  // namespace blinker
