#pragma once
// A TrueType font asset (content path of a .ttf), opened at any pixel size on demand.

#include <map>
#include <memory>
#include <string>
#include <string_view>

struct SDL_Surface;
struct FT_FaceRec_;

namespace kb {

class Engine;

class Font {
 public:
  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;
  /// Loads and starts the font renderer now, on any thread, so that the first font opened
  /// does not wait for it (the start does this while the window opens).
  static void StartRenderer();
  /// Reads the font file; nullptr with `error` when it is missing or not a font.
  static std::shared_ptr<Font> LoadAsset(Engine& engine, const std::string& contentPath, std::string& error);

  std::string path;

  /// Platform-internal: the font at a pixel size (1..512), opened on first use; nullptr
  /// when it cannot be.
  struct Face;
  Face* AtSize(int pixels);
  /// Platform-internal: the size in pixels of a line of UTF-8 text at `pixels`: its width
  /// and the font's line height. False when the font cannot be opened at that size.
  bool Measure(int pixels, std::string_view text, int& w, int& h);
  /// Platform-internal: the line drawn white on a new ARGB surface, its coverage in the
  /// alpha channel (the caller frees it); nullptr for a failure.
  SDL_Surface* RenderLine(int pixels, std::string_view text);

 private:
  std::string file_;  // the font file, read as glyphs are drawn
  FT_FaceRec_* face_ = nullptr;  // opened once; each size is a scale of it
  std::string openError_;        // why the font could not be opened
  std::map<int, std::unique_ptr<Face>> sizes_;
};

}  // namespace kb
