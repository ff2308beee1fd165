#pragma once
// GL copies of textures, uploaded the first time a texture is drawn and kept
// by the Texture's address with a weak reference: a texture that has been
// freed is dropped at the next sweep, and a new texture that happens to get
// a freed one's address is never mistaken for it. Textures are read-only
// assets, so a texture's pixels are uploaded once. Needs a current context.
#include <epoxy/gl.h>

#include <memory>
#include <unordered_map>

#include "platform/render/texture.h"

namespace platform::gl {

class TextureCache {
 public:
  TextureCache() { entries_.reserve(256); }
  ~TextureCache() { release(); }
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The GL texture (rows top to bottom, so v = 0 is the top row), or 0 when
  // the texture has no pixels or fewer bytes than its size says (warned once).
  GLuint get(const std::shared_ptr<Texture>& texture);
  // Drops the copies of textures nobody holds any more.
  void sweep();
  // Deletes every copy.
  void release();
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::weak_ptr<Texture> owner;
    GLuint name = 0;
  };
  Entry upload(const std::shared_ptr<Texture>& texture);

  std::unordered_map<const Texture*, Entry> entries_;
};

}  // namespace platform::gl
