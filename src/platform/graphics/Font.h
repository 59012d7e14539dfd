#pragma once
// A TrueType font asset (content path of a .ttf), opened at any pixel size on demand.

#include <map>
#include <memory>
#include <string>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace kb {

class Engine;

class Font {
 public:
  ~Font();
  /// Reads the font file; nullptr with `error` when it is missing or not a font.
  static std::shared_ptr<Font> LoadAsset(Engine& engine, const std::string& contentPath, std::string& error);

  std::string path;
  /// Platform-internal: the font at a pixel size (1..512), opened on first use.
  TTF_Font* AtSize(int pixels);

 private:
  std::string file_;  // the font file, read as glyphs are drawn
  std::map<int, TTF_Font*> sizes_;
};

}  // namespace kb
