/*
 * Records the current context's version and renderer as the description before judging the
 * version, so a refusal can name what was found; 3.3 arrives as 33.
 */
#include "platform/gl/gl_context.h"

#include <epoxy/gl.h>

namespace platform {

bool GlContext::check_version(std::string& error) {
  int version = epoxy_gl_version();  // 10 * major + minor
  const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  description_ = std::string("OpenGL ") + (text ? text : "?") + " (" + (renderer ? renderer : "?") + ")";
  if (version < 33) {
    error = "the context is " + description_ + ", and 3.3 core is needed";
    return false;
  }
  return true;
}

}  // namespace platform
