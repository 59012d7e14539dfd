#pragma once
// Platform-internal: a fast reader for plain PNGs (8 bits a channel, RGBA or RGB, not
// interlaced), the kind the game's art tools write. It inflates the whole image at once
// with libdeflate, several times faster than the row-by-row reader behind SDL_image,
// which starting a level spends most of its decoding in. Anything else (other colour
// types and depths, interlacing, a colour key, a damaged file) is left to SDL_image, so
// its errors are the ones reported.

#include <cstddef>
#include <string>

struct SDL_Surface;

namespace kb {

/// The image in `data` as a new RGBA surface (SDL_PIXELFORMAT_ABGR8888 on this
/// little-endian machine: bytes R, G, B, A), or nullptr when it is not a plain PNG that
/// this reader takes, or is damaged.
SDL_Surface* DecodePlainPng(const unsigned char* data, std::size_t size);

/// The same for a file; nullptr too when it cannot be read or is larger than the reader
/// takes (64 MiB).
SDL_Surface* DecodePlainPngFile(const std::string& file);

/// Decodes a plain PNG file of `width` x `height` pixels straight into RGBA rows `pitch`
/// bytes apart (a texture's locked pixels), with no surface in between. False, with the
/// pixels undefined, when the file is not such a PNG of that size.
bool DecodePlainPngInto(const std::string& file, int width, int height, void* pixels, int pitch);

}  // namespace kb
