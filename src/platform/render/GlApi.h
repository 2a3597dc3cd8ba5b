// The OpenGL the renderer draws with: desktop GL 3.3 through libepoxy, or in a
// browser WebGL 2 (OpenGL ES 3.0) from emscripten's own headers. The few
// questions asked of the context are answered here for both.
#pragma once

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
// The extensions' names (anisotropic filtering), after the core they extend.
#include <GLES2/gl2ext.h>

#include <cstdio>
#include <cstring>
#else
#include <epoxy/gl.h>
#endif

namespace blinker {

/// False on OpenGL ES (and WebGL).
inline bool glIsDesktop() {
#ifdef __EMSCRIPTEN__
    return false;
#else
    return epoxy_is_desktop_gl();
#endif
}

/// The context's version times ten (33 for 3.3); 0 when no context is current.
inline int glVersionNumber() {
#ifdef __EMSCRIPTEN__
    const auto* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int major = 0, minor = 0;
    if (!text || std::sscanf(text, "OpenGL ES %d.%d", &major, &minor) != 2) return 0;
    return major * 10 + minor;
#else
    return epoxy_gl_version();
#endif
}

inline bool glHasExtension(const char* name) {
#ifdef __EMSCRIPTEN__
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const auto* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (ext && std::strcmp(ext, name) == 0) return true;
    }
    return false;
#else
    return epoxy_has_gl_extension(name);
#endif
}

/// GPU timer queries (GL_TIME_ELAPSED): desktop GL 3.3 has them, WebGL 2 does
/// not, where these do nothing and no result ever becomes available.
inline void glBeginFrameTimer(GLuint query) {
#ifndef __EMSCRIPTEN__
    glBeginQuery(GL_TIME_ELAPSED, query);
#endif
}
inline void glEndFrameTimer() {
#ifndef __EMSCRIPTEN__
    glEndQuery(GL_TIME_ELAPSED);
#endif
}
/// The query's nanoseconds once its result is available; false before.
inline bool glFrameTimerResult(GLuint query, GLuint64& nanoseconds) {
#ifdef __EMSCRIPTEN__
    return false;
#else
    GLint available = 0;
    glGetQueryObjectiv(query, GL_QUERY_RESULT_AVAILABLE, &available);
    if (!available) return false;
    glGetQueryObjectui64v(query, GL_QUERY_RESULT, &nanoseconds);
    return true;
#endif
}

/// Waits for the GL to reach `sync` (at most a second). WebGL never blocks on
/// the GPU: there it only asks, and the frame is timed on the CPU alone.
inline void glWaitForSync(GLsync sync) {
#ifdef __EMSCRIPTEN__
    glClientWaitSync(sync, 0, 0);
#else
    glClientWaitSync(sync, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);
#endif
}

}  // namespace blinker
