/*
 * Loads sprite sheets, from a JSON description or from one whole image, and resolves "sheet#frame"
 * texts to a sheet and a frame index. Opening a PNG normally reads just its header: that size is
 * enough to check the frames, and the pixels are decoded when surface() first asks for them.
 * Sheets are fetched through the asset service. Load failures come back as null or false with a
 * reason for the caller, while a failure of the delayed decode is logged by the sheet itself.
 */
#include "platform/graphics/SpriteSheet.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "platform/core/ContentJson.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graphics/internal/ImageLibrary.h"
#include "platform/graphics/internal/PngDecode.h"

namespace kb {

namespace {

// The caller owns the returned surface, whose pixels are in ABGR8888: bytes in the order R, G, B,
// A on a little-endian machine. On null, error holds the reason.
SDL_Surface* DecodeRgba(const std::string& file, std::string& error) {
  // The game's own PNGs take the fast reader; anything else, and any damage, SDL_image.
  if (SDL_Surface* plain = DecodePlainPngFile(file)) return plain;
  std::string why;
  SDL_Surface* loaded = image_library::Load(file, why);
  if (!loaded) {
    error = file + ": cannot read the image (" + why + ")";
    return nullptr;
  }
  // PNGs with alpha come out of the decoder in this format already: no second copy then.
  if (loaded->format->format == SDL_PIXELFORMAT_ABGR8888 && !SDL_MUSTLOCK(loaded)) return loaded;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
  // The source is finished with whether or not the conversion worked.
  SDL_FreeSurface(loaded);
  if (!rgba) error = file + ": cannot convert the image (" + SDL_GetError() + ")";
  return rgba;
}

// Shared by all sheets and read when an image is opened, so changing it doesn't touch sheets
// already loaded.
bool decodeOnLoad = false;

// The largest image a sheet may have on either side: beyond what any renderer takes as
// one texture, and a header that claims more is broken (decoding it would ask for
// gigabytes before finding out).
constexpr std::uint32_t kLargestImageSide = 16384;

enum class PngHeader { NotPng, Sized, Unusable };

// The size a PNG declares in its header, read without decoding the image. NotPng for a
// file that is not a PNG (it is then decoded at once, as any image SDL_image reads);
// Unusable, with the reason in `error`, for a PNG that declares no pixels or more than
// a sheet may have.
PngHeader ReadPngSize(const std::string& file, int& width, int& height, std::string& error) {
  // Enough for the 8-byte signature, the first chunk's length and type (4 bytes each), then the
  // width at offset 16 and the height at 20.
  unsigned char head[24];
  std::FILE* f = std::fopen(file.c_str(), "rb");
  // A file that can't be opened also counts as NotPng, which leaves the error text to the full
  // decode.
  if (!f) return PngHeader::NotPng;
  const size_t n = std::fread(head, 1, sizeof head, f);
  std::fclose(f);
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (n != sizeof head || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0)
    return PngHeader::NotPng;
  // PNG numbers are big-endian: bytes 0, 0, 2, 128 give 2 * 256 + 128 = 640. Each byte is widened
  // to 32 unsigned bits first, since shifting a high byte by 24 could overflow an int.
  auto big = [&](int at) {
    return (std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) | (std::uint32_t{head[at + 2]} << 8) |
           std::uint32_t{head[at + 3]};
  };
  const std::uint32_t w = big(16), h = big(20);
  // Checked while still unsigned, so the casts to int below can't turn a huge value negative.
  if (w == 0 || h == 0 || w > kLargestImageSide || h > kLargestImageSide) {
    error = file + ": the image's header says " + std::to_string(w) + "x" + std::to_string(h) + " pixels; a sheet is 1x1 to " +
            std::to_string(kLargestImageSide) + "x" + std::to_string(kLargestImageSide);
    return PngHeader::Unusable;
  }
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return PngHeader::Sized;
}

}  // namespace

void SpriteSheet::DecodeImagesOnLoad(bool on) { decodeOnLoad = on; }

// Sets the image's size in every successful case, but leaves surface_ null when the header was
// enough. The frame checks rely on that size, so this has to run before them.
bool SpriteSheet::OpenImage(Engine& engine, const std::string& imagePath, std::string& error) {
  imageFile_ = engine.assets().Resolve(imagePath, &error);
  if (imageFile_.empty()) return false;
  switch (ReadPngSize(imageFile_, imageWidth, imageHeight, error)) {
    case PngHeader::Unusable: return false;
    case PngHeader::Sized:
      if (!decodeOnLoad) return true;
      break;
    case PngHeader::NotPng: break;
  }
  surface_ = DecodeRgba(imageFile_, error);
  if (!surface_) return false;
  // The decoded size wins over the header's, and for other formats it is the first size known.
  imageWidth = surface_->w;
  imageHeight = surface_->h;
  return true;
}

SpriteSheet::~SpriteSheet() {
  // The texture belongs to the graphics service, which frees it with its renderer.
  if (surface_) SDL_FreeSurface(surface_);
}

std::shared_ptr<SpriteSheet> SpriteSheet::LoadAsset(Engine& engine, const std::string& contentPath, std::string& error) {
  nlohmann::json doc;
  if (!engine.assets().ReadJson(contentPath, doc, error)) return nullptr;
  const std::string file = engine.assets().Resolve(contentPath);
  if (!doc.is_object()) {
    error = file + ": a sprite sheet is an object {\"image\", \"frames\"}";
    return nullptr;
  }
  auto sheet = std::make_shared<SpriteSheet>();
  sheet->path = contentPath;
  if (auto ppu = doc.find("pixelsPerUnit"); ppu != doc.end()) {
    std::string why;
    float value = 0.0f;
    // Zero is refused as well, because SpriteRef::WorldSize divides by this value.
    if (!JsonRead::Float(*ppu, value, why, 0.0f, 1e6f) || value <= 0.0f) {
      error = file + ": \"pixelsPerUnit\" must be a positive number, found " + DescribeJson(*ppu);
      return nullptr;
    }
    sheet->pixelsPerUnit = value;
  }
  auto image = doc.find("image");
  if (image == doc.end() || !image->is_string()) {
    error = file + ": \"image\" (the sheet's PNG beside it) is missing";
    return nullptr;
  }
  const size_t slash = contentPath.rfind('/');
  // The image's path is relative to the JSON file: "art/hero.json" with "hero.png" gives
  // "art/hero.png". A path without a slash gives an empty folder.
  const std::string folder = slash == std::string::npos ? "" : contentPath.substr(0, slash + 1);
  if (!sheet->OpenImage(engine, folder + image->get<std::string>(), error)) return nullptr;

  auto frames = doc.find("frames");
  if (frames == doc.end() || !frames->is_object()) {
    error = file + ": \"frames\" must map frame names to {\"rect\", \"pivot\"}";
    return nullptr;
  }
  // nlohmann::json keeps object keys sorted, so frame indices follow the names' order, not the
  // order in the file. Adding a frame can shift the indices after it; names are the stable
  // reference.
  for (auto it = frames->begin(); it != frames->end(); ++it) {
    const nlohmann::json& f = it.value();
    SpriteFrame frame;
    frame.name = it.key();
    // On a value that isn't an object, find returns end, so such a frame gets this same message.
    const auto rect = f.find("rect");
    if (rect == f.end() || !rect->is_array() || rect->size() != 4) {
      error = file + ": frame '" + frame.name + "' needs \"rect\": [x, y, w, h]";
      return nullptr;
    }
    // Each number inside the image, so no sum below can overflow.
    int* const parts[] = {&frame.x, &frame.y, &frame.w, &frame.h};
    const int limits[] = {sheet->imageWidth, sheet->imageHeight, sheet->imageWidth, sheet->imageHeight};
    std::string why;
    for (int k = 0; k < 4; ++k) {
      if (!JsonRead::Int((*rect)[static_cast<size_t>(k)], *parts[k], why, 0, limits[k])) {
        error = file + ": frame '" + frame.name + "': \"rect\" [x, y, w, h] lies outside the " +
                std::to_string(sheet->imageWidth) + "x" + std::to_string(sheet->imageHeight) + " image: " + why;
        return nullptr;
      }
    }
    // The single limits still let a sum run over: in an image 256 wide, x 200 and w 100 each pass,
    // but the frame would end at 300.
    if (frame.w <= 0 || frame.h <= 0 || frame.x + frame.w > sheet->imageWidth || frame.y + frame.h > sheet->imageHeight) {
      error = file + ": frame '" + frame.name + "' lies outside the image";
      return nullptr;
    }
    if (auto pivot = f.find("pivot"); pivot != f.end()) {
      float px = 0, py = 0;
      // The range is wider than 0..1, so a pivot may lie outside its frame. A frame without a
      // pivot keeps SpriteFrame's default.
      if (!pivot->is_array() || pivot->size() != 2 || !JsonRead::Float((*pivot)[0], px, why, -100.0f, 100.0f) ||
          !JsonRead::Float((*pivot)[1], py, why, -100.0f, 100.0f)) {
        error = file + ": frame '" + frame.name + "': \"pivot\" must be [x, y] (0..1 across the frame), found " +
                DescribeJson(*pivot);
        return nullptr;
      }
      frame.pivot = {px, py};
    }
    if (auto border = f.find("border"); border != f.end()) {
      int* const sides[] = {&frame.borderLeft, &frame.borderBottom, &frame.borderRight, &frame.borderTop};
      // Pairs with sides: left and right are limited by the frame's width, bottom and top by its
      // height.
      const int across[] = {frame.w, frame.h, frame.w, frame.h};
      bool ok = border->is_array() && border->size() == 4;
      for (int k = 0; ok && k < 4; ++k) ok = JsonRead::Int((*border)[static_cast<size_t>(k)], *sides[k], why, 0, across[k]);
      if (!ok) {
        error = file + ": frame '" + frame.name + "': \"border\" must be [left, bottom, right, top] pixels inside the frame, found " +
                DescribeJson(*border);
        return nullptr;
      }
    }
    // Has to come before the push: the current count is the index this frame is about to get, and
    // the move below gives its name away.
    sheet->index_[frame.name] = static_cast<int>(sheet->frames.size());
    sheet->frames.push_back(std::move(frame));
  }
  return sheet;
}

namespace {
// A sheet of one whole image, cached apart from the sheets described by a JSON file: the
// tile layers of a map share their tileset's image, and so its pixels and its texture.
struct WholeImageSheet : SpriteSheet {
  static std::shared_ptr<WholeImageSheet> LoadAsset(Engine& engine, const std::string& imagePath, std::string& error) {
    auto sheet = std::make_shared<WholeImageSheet>();
    sheet->path = imagePath;
    if (!sheet->OpenImage(engine, imagePath, error)) return nullptr;
    sheet->AddWholeImageFrame();
    return sheet;
  }
};
}  // namespace

void SpriteSheet::AddWholeImageFrame() {
  // The pivot is the image's centre, and the size must already be known from OpenImage.
  frames.push_back({"image", 0, 0, imageWidth, imageHeight, {0.5f, 0.5f}});
  index_["image"] = 0;
}

std::shared_ptr<SpriteSheet> SpriteSheet::FromImage(Engine& engine, const std::string& imagePath, std::string& error) {
  return engine.assets().Get<WholeImageSheet>(imagePath, &error);
}

SDL_Surface* SpriteSheet::surface() const {
  // Decodes on demand and keeps the result, so a const sheet may do slow work here on its first
  // call. The sheet keeps ownership of the pointer, which ReleaseSurface makes invalid.
  if (!surface_ && !imageFile_.empty() && !decodeFailed_) {
    std::string error;
    surface_ = DecodeRgba(imageFile_, error);
    // The frames were checked against the header's size, so with a different picture their
    // rectangles could reach outside the pixels.
    if (surface_ && (surface_->w != imageWidth || surface_->h != imageHeight)) {
      error = imageFile_ + ": the image is " + std::to_string(surface_->w) + "x" + std::to_string(surface_->h) +
              ", its header says " + std::to_string(imageWidth) + "x" + std::to_string(imageHeight);
      SDL_FreeSurface(surface_);
      surface_ = nullptr;
    }
    if (!surface_) {
      decodeFailed_ = true;  // reported once, not on every frame that would draw it
      Log::Error(error);
    }
  }
  return surface_;
}

bool SpriteSheet::DecodeInto(void* pixels, int pitch) const {
  // Writes to the caller's memory, with rows pitch bytes apart, and leaves surface_ alone. A
  // failure here doesn't set decodeFailed_, so surface() can still try.
  return CanDecodeInto() && DecodePlainPngInto(imageFile_, imageWidth, imageHeight, pixels, pitch);
}

void SpriteSheet::ReleaseSurface() {
  if (surface_) SDL_FreeSurface(surface_);
  // The null keeps the destructor from freeing the surface twice and lets surface() decode the
  // file again if the pixels are needed later.
  surface_ = nullptr;
}

int SpriteSheet::FrameIndex(std::string_view name) const {
  auto it = index_.find(std::string(name));
  return it == index_.end() ? -1 : it->second;
}

Vec2 SpriteRef::WorldSize() const {
  const SpriteFrame* f = Frame();
  if (!f) return {};
  // A frame 32 pixels wide at 16 pixels per unit is 2 world units wide.
  return {f->w / sheet->pixelsPerUnit, f->h / sheet->pixelsPerUnit};
}

std::string SpriteRef::Name() const {
  const SpriteFrame* f = Frame();
  // The same form that Parse reads; empty when there is no frame.
  return f ? sheet->path + "#" + f->name : std::string();
}

bool SpriteRef::Parse(Engine& engine, std::string_view text, SpriteRef& out, std::string& error) {
  // Cleared first, so a failed parse leaves no sprite rather than the previous one. Empty text is
  // valid and means no sprite.
  out = {};
  if (text.empty()) return true;
  const size_t hash = text.find('#');
  // Refuses a text without '#', and one with nothing before or after it, such as "#run" or
  // "hero.json#". The first '#' splits, so a frame name may contain another one but a sheet path
  // can't.
  if (hash == std::string_view::npos || hash == 0 || hash + 1 == text.size()) {
    error = "a sprite is \"sheet.json#frame\", found \"" + std::string(text) + "\"";
    return false;
  }
  const std::string sheetPath(text.substr(0, hash));
  auto sheet = engine.assets().Get<SpriteSheet>(sheetPath, &error);
  if (!sheet) return false;
  const int frame = sheet->FrameIndex(text.substr(hash + 1));
  if (frame < 0) {
    error = "the sheet " + sheetPath + " has no frame '" + std::string(text.substr(hash + 1)) + "'";
    return false;
  }
  // Both parts are set together, after the frame was found, so out never holds a sheet with an
  // unknown frame.
  out.sheet = std::move(sheet);
  out.frame = frame;
  return true;
}

bool FieldCodec<SpriteRef>::Load(SpriteRef& out, const nlohmann::json& v, LoadContext& ctx) {
  // Null clears the sprite, as an empty string does through Parse. A value of another type is
  // reported and leaves out unchanged.
  if (v.is_null()) {
    out = {};
    return true;
  }
  if (!v.is_string()) {
    ctx.Error("expected a sprite \"sheet.json#frame\", found " + codec_detail::Describe(v));
    return false;
  }
  std::string error;
  if (!SpriteRef::Parse(ctx.engine(), v.get<std::string>(), out, error)) {
    ctx.Error(error);
    return false;
  }
  return true;
}

}  // namespace kb
