/*
 * Turns a pair of GLSL sources into a linked program. build_program() compiles both stages through
 * compile() and links them; on a refusal the driver's text from info_log() goes up with the stage
 * and program name in front, and what had been created is deleted.
 */
#include "platform/gl/gl_shader.h"

#include <vector>

namespace platform::gl {

namespace {

std::string info_log(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The reported length counts the closing zero, so 1 means an empty log.
  if (length <= 1) return "(no message)";
  std::vector<char> text(static_cast<size_t>(length));
  if (program)
    glGetProgramInfoLog(object, length, nullptr, text.data());
  else
    glGetShaderInfoLog(object, length, nullptr, text.data());
  return std::string(text.data());
}

GLuint compile(GLenum kind, const char* source, std::string& error) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = GL_FALSE;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (ok) return s;
  error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + info_log(s, false);
  glDeleteShader(s);
  return 0;
}

}  // namespace

GLuint build_program(const char* name, const char* vertex_source, const char* fragment_source, std::string& error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertex_source, error);
  if (!vs) {
    error = std::string(name) + ": " + error;
    return 0;
  }
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragment_source, error);
  if (!fs) {
    glDeleteShader(vs);
    error = std::string(name) + ": " + error;
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked for deletion here and go when the program does, so neither
  // success nor a failed link needs more cleanup of them.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (ok) return p;
  error = std::string(name) + ": link: " + info_log(p, true);
  glDeleteProgram(p);
  return 0;
}

}  // namespace platform::gl
