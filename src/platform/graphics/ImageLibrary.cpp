/*
 * Reads image files into surfaces and writes surfaces out as PNG through SDL_image, whose
 * functions are looked up by name at run time. Both entry points go through Loaded first and use
 * the shared table of function pointers only once it has succeeded. A failure comes back as a null
 * surface or false, with the reason in `error`.
 */
#include "platform/graphics/internal/ImageLibrary.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include "platform/core/internal/LoadableLibrary.h"

namespace kb::image_library {

namespace {

struct ImageApi {
  // Only the types come from the header; the addresses are filled in by Loaded.
  decltype(&::IMG_Init) init = nullptr;
  decltype(&::IMG_Load) load = nullptr;
  decltype(&::IMG_SavePNG) savePng = nullptr;
};

ImageApi imageApi;
LazyLibrary imageLibrary({"libSDL2_image-2.0.so.0", "libSDL2_image-2.0.so", "libSDL2_image.so",
                          "libSDL2_image-2.0.0.dylib", "SDL2_image.dll"},
                         "SDL_image");

bool Loaded(std::string& error) {
  return imageLibrary.Load(
      [](void* library) -> const char* {
        // Filled locally first, so a library lacking one of the functions leaves `imageApi` as it
        // was.
        ImageApi found;
        const char* missing = FindLibraryFunction(library, "IMG_Init", found.init);
        if (!missing) missing = FindLibraryFunction(library, "IMG_Load", found.load);
        if (!missing) missing = FindLibraryFunction(library, "IMG_SavePNG", found.savePng);
        if (missing) return missing;
        // Every kind it can read, so none is loaded in the middle of a frame later.
        found.init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_TIF | IMG_INIT_WEBP);
        imageApi = found;  // kept loaded for the rest of the run
        return nullptr;
      },
      error);
}

}  // namespace

// The caller owns the returned surface and must free it.
SDL_Surface* Load(const std::string& file, std::string& error) {
  if (!Loaded(error)) return nullptr;
  SDL_Surface* loaded = imageApi.load(file.c_str());
  if (!loaded) error = SDL_GetError();
  return loaded;
}

bool SavePng(SDL_Surface* surface, const std::string& file, std::string& error) {
  if (!Loaded(error)) return false;
  if (imageApi.savePng(surface, file.c_str()) == 0) return true;
  error = SDL_GetError();
  return false;
}

}  // namespace kb::image_library
