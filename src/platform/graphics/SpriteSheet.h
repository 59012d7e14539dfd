#pragma once
// Sprite sheets (atlases) and references to one of their frames.
//
// A sheet is `<sheet>.json` beside its image:
//   {"image": "ninja.png", "pixelsPerUnit": 32,
//    "frames": {"idle_0": {"rect": [x, y, w, h], "pivot": [px, py], "border": [l, b, r, t]}}}
// `rect` is in pixels from the image's top-left; `pivot` is normalised from the frame's
// bottom-left (0.5, 0 = bottom centre); `border` (optional) gives nine-slice borders in
// pixels. Frames of one sheet may differ in size.
//
// A sprite reference in scene data is "content/path/of/sheet.json#frameName", for
// example "sprites/ninja.json#idle_0".

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

struct SDL_Surface;
struct SDL_Texture;

namespace kb {

class Engine;

/// One frame of a sheet.
struct SpriteFrame {
  std::string name;
  int x = 0, y = 0, w = 0, h = 0;  ///< pixels, from the image's top-left
  Vec2 pivot{0.5f, 0.5f};           ///< normalised, from the frame's bottom-left
  int borderLeft = 0, borderBottom = 0, borderRight = 0, borderTop = 0;  ///< nine-slice
};

class SpriteSheet {
 public:
  ~SpriteSheet();
  /// Loads the sheet JSON and its image; nullptr with `error` on failure.
  static std::shared_ptr<SpriteSheet> LoadAsset(Engine& engine, const std::string& contentPath, std::string& error);
  /// A sheet of one frame covering a whole image (tileset images, the font atlas).
  static std::shared_ptr<SpriteSheet> FromImage(Engine& engine, const std::string& imagePath, std::string& error);

  std::string path;
  float pixelsPerUnit = 32.0f;
  int imageWidth = 0, imageHeight = 0;
  std::vector<SpriteFrame> frames;

  /// Index of a frame by name, or -1.
  int FrameIndex(std::string_view name) const;

  /// Loading a sheet reads only its PNG's header (the size); the pixels are decoded when
  /// first drawn. With this on (the content check), every image is decoded as it loads,
  /// so a broken one is reported there.
  static void DecodeImagesOnLoad(bool on);

  /// Platform-internal: the decoded image, decoded from its file on first use and again
  /// after it was released; null when that fails (logged once).
  SDL_Surface* surface() const;
  /// Platform-internal: frees the decoded image once a texture holds it (the pixels would
  /// otherwise be in memory twice).
  void ReleaseSurface();
  /// Platform-internal: whether DecodeInto may work (the image is not decoded already and
  /// did not fail to decode).
  bool CanDecodeInto() const { return !surface_ && !decodeFailed_ && !imageFile_.empty(); }
  /// Platform-internal: decodes the image straight into RGBA rows `pitch` bytes apart (a
  /// texture's pixels), for the PNGs the fast reader takes. False (the pixels undefined)
  /// otherwise; the sheet's surface then decodes it, and reports what is wrong with it.
  bool DecodeInto(void* pixels, int pitch) const;
  /// Platform-internal: the texture the graphics service made for this sheet, or null.
  SDL_Texture* texture = nullptr;
  /// Which graphics service made `texture` (textures belong to one renderer).
  const void* textureOwner = nullptr;
  /// Platform-internal: where each frame's visible texels lie when the graphics service
  /// keeps only those, packed into a texture of their own (see Graphics::SpriteTexels).
  struct PackedPlace {
    int x = 0, y = 0, w = 0, h = 0;  ///< texels of `packedTexture` (w, h 0: nothing shows)
    int left = 0, top = 0;           ///< texels of the frame left out at its left and top
  };
  std::vector<PackedPlace> packed;
  /// Platform-internal: for a one-frame sheet drawn as a background strip, its blocks that
  /// are not clear, packed (see Graphics::PackedStrip); `packed` is empty then.
  std::vector<PackedPlace> packedParts;
  SDL_Texture* packedTexture = nullptr;
  int packedWidth = 0, packedHeight = 0;
  const void* packedOwner = nullptr;  ///< the graphics service that tried to pack it

 protected:
  bool OpenImage(Engine& engine, const std::string& imagePath, std::string& error);
  void AddWholeImageFrame();

 private:
  mutable SDL_Surface* surface_ = nullptr;
  mutable bool decodeFailed_ = false;
  std::string imageFile_;  // the image's file, to decode it again
  std::unordered_map<std::string, int> index_;
};

/// A frame of a sheet, as scene data names it ("sprites/ninja.json#idle_0").
struct SpriteRef {
  std::shared_ptr<SpriteSheet> sheet;
  int frame = -1;

  bool Valid() const { return sheet && frame >= 0 && frame < static_cast<int>(sheet->frames.size()); }
  /// The frame, or nullptr when the reference is empty.
  const SpriteFrame* Frame() const { return Valid() ? &sheet->frames[static_cast<size_t>(frame)] : nullptr; }
  /// Size in world units (0, 0 when empty).
  Vec2 WorldSize() const;
  /// "sheet#frame", or "" when empty.
  std::string Name() const;
  bool operator==(const SpriteRef& o) const { return sheet == o.sheet && frame == o.frame; }

  /// Reads "sheet.json#frame" through the engine's asset cache. False with `error` when
  /// the sheet cannot be loaded or has no such frame. "" gives an empty reference.
  static bool Parse(Engine& engine, std::string_view text, SpriteRef& out, std::string& error);
};

template <>
struct FieldCodec<SpriteRef> {
  static bool Load(SpriteRef& out, const nlohmann::json& v, LoadContext& ctx);
};

}  // namespace kb
