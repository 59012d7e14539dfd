#pragma once
// Platform-internal: FreeType, which draws the game's text, loaded on first need rather
// than with the game. The start loads it on its reading-ahead thread while the window
// opens, so neither the library nor the image and compression libraries it brings are
// mapped and bound before the first frame can begin.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <string>

namespace kb::freetype {

#define KB_FREETYPE_FUNCTIONS(X)                                                                                  \
  X(Init_FreeType) X(New_Face) X(Done_Face) X(Select_Charmap) X(New_Size) X(Done_Size) X(Activate_Size)          \
  X(Set_Pixel_Sizes) X(Select_Size) X(Load_Glyph) X(Get_Char_Index) X(Get_Kerning) X(MulFix)

struct Api {
#define KB_FREETYPE_POINTER(name) decltype(&::FT_##name) name = nullptr;
  KB_FREETYPE_FUNCTIONS(KB_FREETYPE_POINTER)
#undef KB_FREETYPE_POINTER
  /// FreeType's words for an error, where the library was built with them; else null.
  const char* (*ErrorString)(FT_Error) = nullptr;
};

/// Loads the library once (later calls answer from the first, waiting for it when another
/// thread is loading it); false with `error` when it is missing or lacks a function.
bool Load(std::string& error);

/// The loaded library's functions; only once Load succeeded.
const Api& Get();

}  // namespace kb::freetype
