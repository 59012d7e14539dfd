#pragma once
// Libraries the game loads only when it first needs them (the sound mixer, the image
// reader for other kinds than its own PNGs, the font rasteriser), so a start does not pay
// for them.

#include <SDL2/SDL.h>

#include <functional>
#include <initializer_list>
#include <mutex>
#include <string>
#include <vector>

namespace kb {

/// A library opened on first need, once for the run: the first of its names the system
/// can load (a library's versioned name first, as the system's package installs it, then
/// the development link and the names on other systems), kept open to the end.
class LazyLibrary {
 public:
  /// `what` names the library in messages.
  LazyLibrary(std::initializer_list<const char*> names, const char* what) : names_(names), what_(what) {}

  /// True once the library is open and `bind(library)` found in it what the caller needs;
  /// `bind` runs once, and returns the name of a function the library lacks, or null.
  /// False, with `error` saying why, otherwise (the library is closed then, and not tried
  /// again).
  bool Load(const std::function<const char*(void* library)>& bind, std::string& error);

 private:
  std::vector<const char*> names_;
  const char* what_;
  std::once_flag once_;
  bool loaded_ = false;
  std::string error_;
};

/// The function `name` of `library` into `out`: null when found, else `name`.
template <class F>
const char* FindLibraryFunction(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(SDL_LoadFunction(library, name));
  return out ? nullptr : name;
}

}  // namespace kb
