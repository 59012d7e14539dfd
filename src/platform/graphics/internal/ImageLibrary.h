#pragma once
// Platform-internal: SDL_image, loaded the first time an image needs it rather than with
// the game. The game's own PNGs are read without it (PngDecode.h); it reads any other
// image and writes screenshots, and it brings the JPEG, TIFF and WebP libraries with it,
// which a start that needs none of them no longer loads.

#include <string>

struct SDL_Surface;

namespace kb::image_library {

/// Decodes an image file of any kind SDL_image reads; nullptr with `error` set (SDL_image's
/// reason, or why the library cannot be loaded).
SDL_Surface* Load(const std::string& file, std::string& error);

/// Writes `surface` as a PNG; false with `error` set.
bool SavePng(SDL_Surface* surface, const std::string& file, std::string& error);

}  // namespace kb::image_library
