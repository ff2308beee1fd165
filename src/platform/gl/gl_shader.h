#pragma once
// Compiling and linking GLSL programs, with the driver's messages in the
// error text when it refuses. Needs a current context.
#include <epoxy/gl.h>

#include <string>

namespace platform::gl {

// A linked program, or 0 with `error` set.
GLuint build_program(const char* name, const char* vertex_source, const char* fragment_source, std::string& error);

}  // namespace platform::gl
