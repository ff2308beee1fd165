/*
 * Looks up the GL copy of a texture by its address and uploads it on a miss. The weak reference in
 * each entry tells a living texture from a dead one whose address was reused, and it keeps no
 * texture alive. sweep() and release() delete GL names together with their entries.
 */
#include "platform/gl/texture_cache.h"

#include <string>

#include "platform/core/log.h"

namespace platform::gl {

GLuint TextureCache::get(const std::shared_ptr<Texture>& texture) {
  if (!texture) return 0;
  auto it = entries_.find(texture.get());
  if (it != entries_.end()) {
    if (!it->second.owner.expired()) return it->second.name;
    // The old texture died and this one took its address.
    if (it->second.name) glDeleteTextures(1, &it->second.name);
    it->second = upload(texture);
    return it->second.name;
  }
  return entries_.emplace(texture.get(), upload(texture)).first->second.name;
}

TextureCache::Entry TextureCache::upload(const std::shared_ptr<Texture>& t) {
  Entry e;
  e.owner = t;
  // Four bytes a pixel: 2 x 3 needs 24. A negative side counts as 0.
  size_t needed = static_cast<size_t>(t->width > 0 ? t->width : 0) * (t->height > 0 ? t->height : 0) * 4;
  if (needed == 0 || t->rgba.size() < needed) {
    log_warning("Renderer: texture \"" + t->name + "\" (" + std::to_string(t->width) + "x" + std::to_string(t->height) +
                ", " + std::to_string(t->rgba.size()) + " bytes) has no usable pixels; drawn as plain colour");
    // The entry is kept with name 0, so later draws find it and neither retry nor warn again.
    return e;
  }
  glGenTextures(1, &e.name);
  glBindTexture(GL_TEXTURE_2D, e.name);
  // Rows are tightly packed in memory.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width, t->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, t->rgba.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  return e;
}

void TextureCache::sweep() {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (it->second.owner.expired()) {
      if (it->second.name) glDeleteTextures(1, &it->second.name);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

void TextureCache::release() {
  for (auto& [key, e] : entries_)
    if (e.name) glDeleteTextures(1, &e.name);
  entries_.clear();
}

}  // namespace platform::gl
