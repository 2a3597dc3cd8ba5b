// Compiles and links GL programs from shader bodies written once for both
// OpenGL 3.3 core and OpenGL ES 3.0: only the #version line (and ES's default
// precisions) differ, so the bodies leave both out. Needs a current context.
#pragma once

#include <string>

namespace blinker {

/// The linked program, or 0 with the stage and the driver's log in `error`
/// ("the lit shaders do not compile: fragment shader: 0:12: ..."). `defines`
/// goes between the version line and the bodies ("#define FOG_MODE 1\n").
unsigned linkGlProgram(const char* vertexBody, const char* fragmentBody, const char* name, std::string& error,
                       const std::string& defines = {});

}  // namespace blinker
