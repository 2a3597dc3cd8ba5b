/*
 * Compiles a vertex and a fragment body in turn, then links them into one program. Each stage gets
 * the same prefix, chosen for the current context, so a context must be current before the first
 * call. A failure at either step deletes the GL objects made so far, so the caller owns only a
 * non-zero result. On success the error string is left untouched.
 */
#include "platform/render/GlProgram.h"

#include <algorithm>

#include "platform/render/GlApi.h"

namespace blinker {

namespace {

constexpr const char* kDesktopVersion = "#version 330 core\n";
constexpr const char* kEsVersion = "#version 300 es\n";
// Precision statements are legal (and ignored) on desktop GL.
constexpr const char* kPrecision =
    "precision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\nprecision mediump sampler2D;\n";

template <class GetLength, class GetLog>
std::string infoLog(GLuint object, GetLength getLength, GetLog getLog) {
    GLint length = 0;
    getLength(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the closing NUL and is 0 when there is no log, so at least one
    // byte is kept for the terminator.
    std::string log(static_cast<std::size_t>(std::max(length, 1)), '\0');
    getLog(object, std::max(length, 1), nullptr, log.data());
    // Going through c_str() ends the string at the NUL: a reported length of 6 gives 5 characters.
    return log.c_str();
}

GLuint compile(GLenum type, const char* body, const std::string& defines, std::string& error) {
    const GLuint shader = glCreateShader(type);
    // GLSL wants #version ahead of everything else, and the defines must precede the body that
    // tests them.
    const char* parts[] = {glIsDesktop() ? kDesktopVersion : kEsVersion, kPrecision, defines.c_str(), body};
    glShaderSource(shader, 4, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok) return shader;
    error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            " shader: " + infoLog(shader, glGetShaderiv, glGetShaderInfoLog);
    glDeleteShader(shader);
    return 0;
}

}  // namespace

unsigned linkGlProgram(const char* vertexBody, const char* fragmentBody, const char* name, std::string& error,
                       const std::string& defines) {
    std::string why;
    const GLuint vs = compile(GL_VERTEX_SHADER, vertexBody, defines, why);
    // The fragment stage is skipped once the vertex stage fails, so the message names the first
    // failure.
    const GLuint fs = vs ? compile(GL_FRAGMENT_SHADER, fragmentBody, defines, why) : 0;
    if (!vs || !fs) {
        // GL ignores the name 0, so this also serves when the vertex shader itself failed.
        glDeleteShader(vs);
        error = std::string("the ") + name + " shaders do not compile: " + why;
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Detached, the compiled shaders go at once rather than with the program:
    // a software GL keeps each one's whole compiled form until then.
    glDetachShader(program, vs);
    glDetachShader(program, fs);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok) return program;
    error =
        std::string("the ") + name + " shaders do not link: " + infoLog(program, glGetProgramiv, glGetProgramInfoLog);
    glDeleteProgram(program);
    return 0;
}

}  // namespace blinker
