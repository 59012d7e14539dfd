/*
 * Decodes the plain kind of PNG, 8-bit RGB or RGBA without interlacing or a colour key, into rows
 * of R, G, B, A bytes, and reports failure for the rest. The chunks are walked first, which checks
 * them and finds the compressed data without inflating it; the rows are then inflated in one go,
 * unfiltered from the top down and copied out. The description passed between the two steps
 * borrows the file's bytes, so they must stay alive until the rows are done. The results are a new
 * SDL surface or pixels written to memory the caller supplies.
 */
#include "platform/graphics/internal/PngDecode.h"

#include <SDL2/SDL.h>
#include <libdeflate.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace kb {

namespace {

constexpr std::size_t kLargestPngFile = 64u << 20;
constexpr std::uint32_t kLargestPngSide = 16384;  // as a sprite sheet may have

std::uint32_t PngBig32(const unsigned char* p) {
  return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | std::uint32_t{p[3]};
}

// Picks whichever neighbour (left, up, upper left) is nearest to left + up - upper left. Ties go
// to left, then up, and that order must stay or pixels come out wrong. With 50, 60 and 40 the
// estimate is 70, the distances are 20, 10 and 30, so up (60) wins.
unsigned char PngPaeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return static_cast<unsigned char>(a);
  return static_cast<unsigned char>(pb <= pc ? b : c);
}

// Undoes a row's filter in place; `prev` is the row above, already unfiltered (null for
// the first row, which has none above it). False for an unknown filter.
bool UnfilterPngRow(int filter, unsigned char* row, const unsigned char* prev, std::size_t bytes, std::size_t bpp) {
  switch (filter) {
    case 0: return true;
    // The first pixel has nothing to its left and stands as it is. The loop must run forwards,
    // since each byte adds one already restored.
    case 1:
      for (std::size_t i = bpp; i < bytes; ++i) row[i] = static_cast<unsigned char>(row[i] + row[i - bpp]);
      return true;
    case 2:
      if (prev)
        for (std::size_t i = 0; i < bytes; ++i) row[i] = static_cast<unsigned char>(row[i] + prev[i]);
      return true;
    case 3:
      for (std::size_t i = 0; i < bytes; ++i) {
        // The sum is taken as int, so it is halved before anything wraps: left 100 and up 101 give
        // 100, and a stored 200 becomes 300, kept as 44.
        const int left = i >= bpp ? row[i - bpp] : 0, up = prev ? prev[i] : 0;
        row[i] = static_cast<unsigned char>(row[i] + ((left + up) >> 1));
      }
      return true;
    case 4:
      for (std::size_t i = 0; i < bytes; ++i) {
        const int left = i >= bpp ? row[i - bpp] : 0, up = prev ? prev[i] : 0;
        const int upLeft = prev && i >= bpp ? prev[i - bpp] : 0;
        row[i] = static_cast<unsigned char>(row[i] + PngPaeth(left, up, upLeft));
      }
      return true;
    default: return false;
  }
}

struct PngInflaterDeleter {
  void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

}  // namespace

namespace {

// A plain PNG's header and its compressed image data, found without decoding.
struct PlainPngImage {
  std::uint32_t width = 0, height = 0;
  std::size_t bpp = 0;  // bytes a pixel in the file: 4 (RGBA) or 3 (RGB)
  // Points into the caller's file bytes, or into `joined` once several chunks have been put
  // together.
  const unsigned char* compressed = nullptr;
  std::size_t compressedSize = 0;
  std::vector<unsigned char> joined;  // the image data, when it comes in several chunks
};

// On false `png` may be partly filled, so use it only after true.
bool ReadPngChunks(const unsigned char* data, std::size_t size, PlainPngImage& png) {
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!data || size < 8 || std::memcmp(data, kSignature, 8) != 0) return false;
  bool header = false, ended = false;
  for (std::size_t at = 8; at + 12 <= size && !ended;) {
    const std::uint32_t length = PngBig32(data + at);
    // The loop condition keeps this subtraction from going below zero. At offset 60 of a 100-byte
    // file, a body may have at most 28 bytes.
    if (length > size - at - 12) return false;  // cut short
    const unsigned char* type = data + at + 4;
    const unsigned char* body = data + at + 8;
    // The checksum covers the type and the body, but not the length before them.
    if (libdeflate_crc32(0, type, length + 4) != PngBig32(body + length)) return false;
    at += 12 + length;
    if (std::memcmp(type, "IHDR", 4) == 0) {
      if (header || length != 13) return false;
      header = true;
      png.width = PngBig32(body);
      png.height = PngBig32(body + 4);
      const int depth = body[8], colour = body[9];
      if (png.width == 0 || png.height == 0 || png.width > kLargestPngSide || png.height > kLargestPngSide) return false;
      // Past this test each sample is one byte and the rows come in order, which the unfiltering
      // and copying rely on.
      if (depth != 8 || (colour != 6 && colour != 2) || body[10] != 0 || body[11] != 0 || body[12] != 0) return false;
      png.bpp = colour == 6 ? 4 : 3;
    } else if (!header) {
      return false;  // the header comes first
    } else if (std::memcmp(type, "IDAT", 4) == 0) {
      if (!png.compressed) {
        png.compressed = body;
        png.compressedSize = length;
      } else {
        // A lone data chunk is never copied; the first is copied only when a second turns up.
        if (png.joined.empty()) png.joined.assign(png.compressed, png.compressed + png.compressedSize);
        png.joined.insert(png.joined.end(), body, body + length);
      }
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
    } else if (std::memcmp(type, "tRNS", 4) == 0) {
      return false;  // a colour key: SDL_image's way with it stands
    } else if ((type[0] & 0x20) == 0 && std::memcmp(type, "PLTE", 4) != 0) {
      // A capital first letter (bit 0x20 clear) marks a critical chunk. A palette is let through
      // because true-colour pixels do not index it; lower-case chunks are skipped.
      return false;  // a critical chunk this reader does not know
    }
  }
  if (!ended || !png.compressed) return false;
  // Set only after the loop, as each insert may move the vector's storage.
  if (!png.joined.empty()) {
    png.compressed = png.joined.data();
    png.compressedSize = png.joined.size();
  }
  return true;
}

// Inflates and unfilters the image into RGBA rows `pitch` bytes apart.
bool DecodePngRows(const PlainPngImage& png, unsigned char* pixels, std::size_t pitch) {
  const std::size_t rowBytes = std::size_t{png.width} * png.bpp;
  // One filter byte precedes each row: a 2 by 2 RGB image takes 2 * (6 + 1) = 14 bytes.
  const std::size_t rawSize = std::size_t{png.height} * (rowBytes + 1);
  std::unique_ptr<unsigned char[]> raw(new (std::nothrow) unsigned char[rawSize]);
  std::unique_ptr<libdeflate_decompressor, PngInflaterDeleter> inflater(libdeflate_alloc_decompressor());
  if (!raw || !inflater) return false;
  std::size_t produced = 0;
  if (libdeflate_zlib_decompress(inflater.get(), png.compressed, png.compressedSize, raw.get(), rawSize, &produced) !=
          LIBDEFLATE_SUCCESS ||
      produced != rawSize)
    return false;
  const unsigned char* prev = nullptr;
  for (std::uint32_t y = 0; y < png.height; ++y) {
    unsigned char* line = raw.get() + std::size_t{y} * (rowBytes + 1);
    unsigned char* row = line + 1;
    if (!UnfilterPngRow(line[0], row, prev, rowBytes, png.bpp)) return false;
    unsigned char* to = pixels + std::size_t{y} * pitch;
    if (png.bpp == 4) {
      std::memcpy(to, row, rowBytes);
    } else {
      for (std::uint32_t x = 0; x < png.width; ++x) {
        to[x * 4] = row[x * 3];
        to[x * 4 + 1] = row[x * 3 + 1];
        to[x * 4 + 2] = row[x * 3 + 2];
        to[x * 4 + 3] = 0xFF;
      }
    }
    // The next row's filter needs this row in the file's own layout, so it refers to the inflated
    // buffer, not the output.
    prev = row;
  }
  return true;
}

bool ReadPngFileBytes(const std::string& file, std::vector<unsigned char>& bytes) {
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) return false;
  if (std::fseek(f, 0, SEEK_END) == 0) {
    const long size = std::ftell(f);
    // A failed ftell gives -1 and is turned away here too.
    if (size > 0 && static_cast<unsigned long>(size) <= kLargestPngFile && std::fseek(f, 0, SEEK_SET) == 0) {
      bytes.resize(static_cast<std::size_t>(size));
      if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) bytes.clear();
    }
  }
  std::fclose(f);
  return !bytes.empty();
}

// SDL's ABGR8888 is a packed 32-bit value, so only on little-endian machines do its bytes lie in
// memory as R, G, B, A.
constexpr bool kPngLittleEndian = SDL_BYTEORDER == SDL_LIL_ENDIAN;

}  // namespace

// The caller owns the surface returned; null means the image was not decoded.
SDL_Surface* DecodePlainPng(const unsigned char* data, std::size_t size) {
  PlainPngImage png;
  if (!kPngLittleEndian || !ReadPngChunks(data, size, png)) return nullptr;
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(png.width), static_cast<int>(png.height), 32,
                                                    SDL_PIXELFORMAT_ABGR8888);
  if (!out) return nullptr;
  if (!DecodePngRows(png, static_cast<unsigned char*>(out->pixels), static_cast<std::size_t>(out->pitch))) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  return out;
}

// The image must have exactly the given size. If a bad filter turns up midway, false is returned
// with the rows above it already written.
bool DecodePlainPngInto(const std::string& file, int width, int height, void* pixels, int pitch) {
  std::vector<unsigned char> bytes;
  PlainPngImage png;
  if (!kPngLittleEndian || !pixels || pitch < width * 4 || !ReadPngFileBytes(file, bytes) ||
      !ReadPngChunks(bytes.data(), bytes.size(), png) || png.width != static_cast<std::uint32_t>(width) ||
      png.height != static_cast<std::uint32_t>(height))
    return false;
  return DecodePngRows(png, static_cast<unsigned char*>(pixels), static_cast<std::size_t>(pitch));
}

SDL_Surface* DecodePlainPngFile(const std::string& file) {
  std::vector<unsigned char> bytes;
  return ReadPngFileBytes(file, bytes) ? DecodePlainPng(bytes.data(), bytes.size()) : nullptr;
}

}  // namespace kb
