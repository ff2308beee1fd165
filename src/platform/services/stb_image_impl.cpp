// The one place the stb image reader and writer are compiled. Only PNG and
// JPEG are read (the formats the game downloads and ships), and nothing wider
// or taller than 4096 pixels, so a hostile header cannot ask for a huge buffer.
#include <cstddef>
#include <cstdlib>

namespace {

// The largest block a legitimate 4096 x 4096 image needs is its 16-bit RGBA
// scanlines (about 134 MB). A PNG can claim chunk lengths or inflate far past
// that from a few hundred bytes, so bigger requests fail as "out of memory"
// (a decode error) instead of reaching the system allocator.
constexpr size_t kMaxDecodeBlock = size_t{256} << 20;

// Zeroed: a JPEG scan may name a Huffman table the file never defined, and
// the reader then uses that table as it finds it in memory.
void* decode_alloc(size_t n) { return n <= kMaxDecodeBlock ? std::calloc(1, n) : nullptr; }
void* decode_realloc(void* p, size_t n) { return n <= kMaxDecodeBlock ? std::realloc(p, n) : nullptr; }

}  // namespace

#define STBI_MALLOC(n) decode_alloc(n)
#define STBI_REALLOC(p, n) decode_realloc(p, n)
#define STBI_FREE(p) std::free(p)

#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_MAX_DIMENSIONS 4096
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION

#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#endif
#include <stb_image.h>
#include <stb_image_write.h>
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
