#include "platform/graphics/internal/ImageLibrary.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <mutex>

#include "platform/core/internal/LoadableLibrary.h"

namespace kb::image_library {

namespace {

struct ImageApi {
  decltype(&::IMG_Init) init = nullptr;
  decltype(&::IMG_Load) load = nullptr;
  decltype(&::IMG_SavePNG) savePng = nullptr;
};

ImageApi imageApi;
bool imageLoaded = false;
std::string imageLoadError;
std::once_flag imageLoadOnce;

template <class F>
bool FindImageFunction(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(SDL_LoadFunction(library, name));
  return out != nullptr;
}

void LoadImageLibrary() {
  void* library = LoadFirstLibrary({"libSDL2_image-2.0.so.0", "libSDL2_image-2.0.so", "libSDL2_image.so",
                                    "libSDL2_image-2.0.0.dylib", "SDL2_image.dll"},
                                   "SDL_image", imageLoadError);
  if (!library) return;
  ImageApi found;
  if (!FindImageFunction(library, "IMG_Init", found.init) || !FindImageFunction(library, "IMG_Load", found.load) ||
      !FindImageFunction(library, "IMG_SavePNG", found.savePng)) {
    imageLoadError = "SDL_image lacks IMG_Init, IMG_Load or IMG_SavePNG";
    SDL_UnloadObject(library);
    return;
  }
  // Every kind it can read, so none is loaded in the middle of a frame later.
  found.init(IMG_INIT_PNG | IMG_INIT_JPG | IMG_INIT_TIF | IMG_INIT_WEBP);
  imageApi = found;  // kept loaded for the rest of the run
  imageLoaded = true;
}

bool Loaded(std::string& error) {
  std::call_once(imageLoadOnce, LoadImageLibrary);
  if (!imageLoaded) error = imageLoadError;
  return imageLoaded;
}

}  // namespace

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
