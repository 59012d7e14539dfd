/*
 * Owns the renderer-side textures and draws each frame. Renderers, cameras and lights register
 * themselves as raw pointers; Render walks the renderers, lets those in view fill the shared
 * queue, flushes it, lays the light over the result, scales it to the window where needed and
 * draws the overlay last. Textures are made once per sheet and recorded in textures_, with
 * textureIndex_ leading from an SDL texture back to its record; mirrored or tinted copies and
 * opacity splits are found through that record. LateFrame's visibility pass uses the same camera
 * and renderer lists. All textures belong to the one renderer, so they must be freed before it is.
 */
#include "platform/graphics/Graphics.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/internal/LightPass.h"
#include "platform/graphics/internal/OpacityParts.h"
#include "platform/graphics/ProcessClock.h"
#include "platform/graphics/internal/RenderContext.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/ScreenOverlay.h"
#include "platform/graphics/SpriteSheet.h"
#include "platform/graphics/internal/TextCache.h"
#include "platform/graphics/Visibility.h"

namespace kb {

namespace {

// Rows of 32-bit pixels copied, mirrored left-right and/or upside down as asked.
void MirrorRows(const void* fromPixels, int fromPitch, void* toPixels, int toPitch, int w, int h, bool flipX, bool flipY) {
  // The source is read top-down and flipY only changes the row written: with h = 3, source row 0
  // lands in row 2. The two buffers must not overlap, since unmirrored rows go through memcpy.
  // Each side keeps its own pitch, because rows may be padded differently.
  for (int y = 0; y < h; ++y) {
    const auto* from = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(fromPixels) + y * fromPitch);
    auto* to = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(toPixels) + (flipY ? h - 1 - y : y) * toPitch);
    if (flipX) {
      // With w = 4, texel 0 goes to 3 and texel 1 to 2.
      for (int x = 0; x < w; ++x) to[w - 1 - x] = from[x];
    } else {
      std::memcpy(to, from, static_cast<size_t>(w) * 4);
    }
  }
}

}  // namespace

// When opening fails the object still exists with ok_ false: the queue, overlay and visibility
// tracker are already made, so registering and destroying work, while lightPass_ and white_ stay
// null.
Graphics::Graphics(Engine& engine, const GraphicsOptions& options)
    : engine_(engine), options_(options), queue_(std::make_unique<RenderQueue>()) {
  engine_.graphics = this;
  const nlohmann::json& settings = engine_.project().raw;
  if (auto g = settings.find("graphics"); g != settings.end() && g->is_object()) {
    // Anything below 16 is raised to 16, so a zero or negative size in the project cannot reach
    // the view's divisions.
    view_.designWidth = std::max(16, g->value("logicalWidth", view_.designWidth));
    view_.designHeight = std::max(16, g->value("logicalHeight", view_.designHeight));
    // The default minimum is capped by the designed size just read: a project that sets only
    // logicalWidth to 200 gets a minimum of at most 200. A minWidth written in the project is
    // taken as it stands.
    view_.minWidth = g->value("minWidth", std::min(view_.minWidth, view_.designWidth));
    view_.minHeight = g->value("minHeight", std::min(view_.minHeight, view_.designHeight));
  }
  overlay_ = std::make_unique<ScreenOverlay>(*this);
  visibility_ = std::make_unique<VisibilityTracker>();
  // The hints come before the window and renderer are opened, because SDL reads the batching hint
  // when it creates a renderer.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  // Alt-tab away from fullscreen keeps the window where it is.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");

  const int w = std::max(1, options_.width), h = std::max(1, options_.height);
  const bool opened = options_.headless ? OpenOffscreen(w, h) : OpenWindow(w, h);
  if (!opened) {
    if (!window_ && !options_.headless) {
      ok_ = false;
      return;
    }
    if (!renderer_) Log::Error(std::string("cannot create the renderer: ") + SDL_GetError());
    ok_ = false;
    return;
  }
  // Needs the renderer, so it is made only after opening has succeeded.
  lightPass_ = std::make_unique<LightPass>(renderer_);
  SDL_Surface* white = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ABGR8888);
  if (white) {
    // Every byte is 0xFF, which is opaque white whatever the order of the channels.
    SDL_FillRect(white, nullptr, 0xFFFFFFFFu);
    white_ = SDL_CreateTextureFromSurface(renderer_, white);
    SDL_FreeSurface(white);
  }
}

// Teardown runs from what depends on the renderer to what the renderer depends on: textures, then
// the renderer, then its surface or window. The overlay and light pass are members that would
// otherwise outlive this body, so the overlay's text cache and the light pass are emptied here
// while the renderer still exists.
Graphics::~Graphics() {
  overlay_->textCache().Reset();
  for (SheetTexture& t : textures_) {
    if (auto sheet = t.sheet.lock()) {
      // A sheet can outlive this service, so pointers to textures about to be destroyed are
      // cleared in it. The comparison leaves alone a texture that another Graphics has since given
      // the sheet.
      if (sheet->texture == t.texture) {
        sheet->texture = nullptr;
        sheet->textureOwner = nullptr;
      }
      if (sheet->packedTexture == t.texture) {
        sheet->packedTexture = nullptr;
        sheet->packed.clear();
        sheet->packedParts.clear();
      }
      if (sheet->packedOwner == this) sheet->packedOwner = nullptr;
    }
    SDL_DestroyTexture(t.texture);
    // Slot 0 of the variants stays null, since TextureVariant returns the sheet's texture itself
    // for a plain copy; nothing is destroyed twice here.
    for (auto& [rect, kinds] : t.variants)
      for (SDL_Texture* v : kinds.texture)
        if (v) SDL_DestroyTexture(v);
  }
  lightPass_.reset();
  for (const Prescaled& p : prescaled_)
    if (p.texture) SDL_DestroyTexture(p.texture);
  if (worldTarget_) SDL_DestroyTexture(worldTarget_);
  if (white_) SDL_DestroyTexture(white_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (surface_) SDL_FreeSurface(surface_);
  if (window_) SDL_DestroyWindow(window_);
  // A newer Graphics may have taken the engine's pointer; it is then left in place.
  if (engine_.graphics == this) engine_.graphics = nullptr;
}

// ---- registries -----------------------------------------------------------------------

void Graphics::RegisterRenderer(Renderer& r) {
  // A registryIndex of -1 means not registered; otherwise it is the renderer's position in
  // renderers_. Registering twice does nothing.
  if (r.registryIndex >= 0) return;
  r.registryIndex = static_cast<int>(renderers_.size());
  renderers_.push_back(&r);
  visibility_->Add(r);
}

// Removes in constant time by moving the last renderer into the gap: taking A out of [A, B, C]
// leaves [C, B]. The list therefore does not keep creation order, and nothing may rely on its
// order or hold an index across a removal.
void Graphics::UnregisterRenderer(Renderer& r) {
  if (r.registryIndex < 0) return;
  const size_t i = static_cast<size_t>(r.registryIndex);
  renderers_[i] = renderers_.back();
  renderers_[i]->registryIndex = static_cast<int>(i);
  renderers_.pop_back();
  // Must follow the index update above: when r is itself the last entry, that update writes its
  // old index back into it.
  r.registryIndex = -1;
  visibility_->Remove(r);
}

// Cameras carry no index, so duplicates are found by searching. The pointer is not owned and has
// to be unregistered before the camera goes away.
void Graphics::RegisterCamera(Camera& c) {
  if (std::find(cameras_.begin(), cameras_.end(), &c) == cameras_.end()) cameras_.push_back(&c);
}
void Graphics::UnregisterCamera(Camera& c) { std::erase(cameras_, &c); }
void Graphics::RegisterLight(Light2D& l) {
  if (std::find(lights_.begin(), lights_.end(), &l) == lights_.end()) lights_.push_back(&l);
}
void Graphics::UnregisterLight(Light2D& l) { std::erase(lights_, &l); }

// ---- textures -------------------------------------------------------------------------

SDL_Texture* Graphics::TextureOf(const std::shared_ptr<SpriteSheet>& sheet) {
  // The ways to make a texture are tried from least to most memory: decoding straight into it,
  // then a lockable texture filled from the decoded surface, then a plain SDL texture. The last
  // cannot be locked, so its copies have to come from the sheet's image.
  if (!sheet || !renderer_) return nullptr;
  // A texture works only with the renderer that made it, so one owned by another Graphics is not
  // reused.
  if (sheet->texture && sheet->textureOwner == this) return sheet->texture;
  SDL_Texture* tex = DecodedTexture(*sheet);
  if (!tex) {
    SDL_Surface* pixels = sheet->surface();
    if (!pixels) return nullptr;
    tex = ReadableTexture(pixels);
    if (!tex) tex = SDL_CreateTextureFromSurface(renderer_, pixels);
  }
  if (!tex) {
    Log::Error("cannot make a texture of " + sheet->path + ": " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  sheet->texture = tex;
  sheet->textureOwner = this;
  // The pixels now live in the texture; the decoded image is let go and must be asked for again
  // through surface().
  sheet->ReleaseSurface();
  // The index is taken before the push, when the size equals the new entry's position.
  textureIndex_[tex] = textures_.size();
  textures_.push_back({sheet, tex});
  // Every frame's opacity now, not when it is first drawn in the middle of play.
  if (exactTexels_)
    for (const SpriteFrame& f : sheet->frames) OpacityPartsOf(tex, {f.x, f.y, f.w, f.h});
  return tex;
}

SDL_Texture* Graphics::ReadableTexture(SDL_Surface* pixels) {
  // Only on the software renderer, where a streaming texture's pixels are the ones it
  // draws (elsewhere a streaming texture would keep a second copy in memory).
  if (!exactTexels_ || readableFormat_ == 0 || pixels->format->format != SDL_PIXELFORMAT_ABGR8888) return nullptr;
  SDL_Texture* tex = SDL_CreateTexture(renderer_, readableFormat_, SDL_TEXTUREACCESS_STREAMING, pixels->w, pixels->h);
  if (!tex) return nullptr;
  void* texels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(tex, nullptr, &texels, &pitch) != 0 ||
      SDL_ConvertPixels(pixels->w, pixels->h, pixels->format->format, pixels->pixels, pixels->pitch, readableFormat_,
                        texels, pitch) != 0) {
    SDL_DestroyTexture(tex);
    return nullptr;
  }
  SDL_UnlockTexture(tex);
  return tex;
}

SDL_Texture* Graphics::DecodedTexture(const SpriteSheet& sheet) {
  // Only this format will do: its bytes lie as red, green, blue, alpha in memory on a
  // little-endian machine, and OpaqueTexture reads the fourth byte as alpha.
  if (!exactTexels_ || readableFormat_ != SDL_PIXELFORMAT_ABGR8888 || !sheet.CanDecodeInto()) return nullptr;
  SDL_Texture* tex =
      SDL_CreateTexture(renderer_, readableFormat_, SDL_TEXTUREACCESS_STREAMING, sheet.imageWidth, sheet.imageHeight);
  if (!tex) return nullptr;
  void* texels = nullptr;
  int pitch = 0;
  const bool decoded = SDL_LockTexture(tex, nullptr, &texels, &pitch) == 0 && sheet.DecodeInto(texels, pitch);
  // Runs while the texture is still locked, as it reads the decoded texels through the locked
  // pointer.
  SDL_Texture* opaque = decoded ? OpaqueTexture(texels, pitch, sheet.imageWidth, sheet.imageHeight) : nullptr;
  if (texels) SDL_UnlockTexture(tex);
  // The decoded texture is kept only for an image with some transparency. An opaque image is
  // returned in its alpha-free copy and this one is dropped; after a failed decode, opaque is null
  // and the caller falls back to the surface.
  if (!decoded || opaque) {
    SDL_DestroyTexture(tex);
    return opaque;
  }
  return tex;
}

SDL_Texture* Graphics::OpaqueTexture(const void* rgba, int pitch, int w, int h) {
  // The world's format, its alpha left out (the offscreen world of a headless run has
  // alpha): copied onto the world, a texel's colour is then moved as it is.
  Uint32 format = WorldFormat();
  if (format == SDL_PIXELFORMAT_ARGB8888) format = SDL_PIXELFORMAT_RGB888;
  if (format == SDL_PIXELFORMAT_ABGR8888) format = SDL_PIXELFORMAT_BGR888;
  // Both formats swapped in above still take 4 bytes a texel. Any other world format that is not
  // 32 bits, or that has alpha, gives null and the image keeps its alpha texture.
  if (SDL_BYTESPERPIXEL(format) != 4 || SDL_ISPIXELFORMAT_ALPHA(format)) return nullptr;
  for (int y = 0; y < h; ++y) {
    const auto* row = static_cast<const std::uint8_t*>(rgba) + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    // One texel with alpha 254 is enough to refuse the image, and the scan stops there.
    for (int x = 0; x < w; ++x)
      if (row[x * 4 + 3] != 255) return nullptr;
  }
  SDL_Texture* tex = SDL_CreateTexture(renderer_, format, SDL_TEXTUREACCESS_STREAMING, w, h);
  void* to = nullptr;
  int toPitch = 0;
  const bool written = tex && SDL_LockTexture(tex, nullptr, &to, &toPitch) == 0 &&
                       SDL_ConvertPixels(w, h, readableFormat_, rgba, pitch, format, to, toPitch) == 0;
  // `to` is set only by a successful lock, so it tells whether there is something to unlock, also
  // when the conversion failed.
  if (to) SDL_UnlockTexture(tex);
  if (tex && !written) {
    SDL_DestroyTexture(tex);
    tex = nullptr;
  }
  return tex;
}

namespace {

// Makes a map key of four 16-bit fields, x lowest: {1, 2, 3, 4} becomes 0x0004000300020001. Fields
// beyond 65535 would wrap onto other keys, which is why OpacityPartsOf refuses larger textures.
std::uint64_t PackedRect(const SDL_Rect& r) {
  const auto field = [](int v) { return static_cast<std::uint64_t>(static_cast<std::uint16_t>(v)); };
  return field(r.x) | field(r.y) << 16 | field(r.w) << 32 | field(r.h) << 48;
}

// Rows of 32-bit pixels mirrored where they are, left-right and/or upside down as asked.
void MirrorInPlace(void* pixels, int pitch, int w, int h, bool flipX, bool flipY) {
  auto* bytes = static_cast<std::uint8_t*>(pixels);
  // Swapping stops at half the height: with h = 5, rows 0 and 4 and rows 1 and 3 change places and
  // row 2 stays. Going further would swap them back.
  if (flipY)
    for (int y = 0; y < h / 2; ++y)
      std::swap_ranges(bytes + y * pitch, bytes + y * pitch + w * 4, bytes + (h - 1 - y) * pitch);
  if (flipX)
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(bytes + y * pitch);
      std::reverse(row, row + w);
    }
}

}  // namespace

SDL_Texture* Graphics::CopyOfTexels(SDL_Texture* texture, const SDL_Rect& src, bool flipX, bool flipY) {
  Uint32 format = 0;
  int w = 0, h = 0;
  // The rectangle must lie wholly inside the texture, since the code below computes addresses from
  // it directly. Null here makes TextureVariant try the sheet's image, unless the sheet is packed.
  if (readableFormat_ == 0 || SDL_QueryTexture(texture, &format, nullptr, &w, &h) != 0 ||
      SDL_BYTESPERPIXEL(format) != 4 || src.x < 0 || src.y < 0 || src.w <= 0 || src.h <= 0 || src.x + src.w > w ||
      src.y + src.h > h)
    return nullptr;
  void* texels = nullptr;
  int pitch = 0;
  // Locking fails for textures without streaming access.
  if (SDL_LockTexture(texture, nullptr, &texels, &pitch) != 0) return nullptr;
  // With a pitch of 256 bytes, a rectangle at (8, 2) starts at byte 2 * 256 + 8 * 4 = 544.
  const void* from = static_cast<const std::uint8_t*>(texels) + static_cast<size_t>(src.y) * static_cast<size_t>(pitch) +
                     static_cast<size_t>(src.x) * 4;
  // Copies are blended, tinted or faded: with alpha, also of an image kept without it.
  SDL_Texture* tex = SDL_CreateTexture(renderer_, readableFormat_, SDL_TEXTUREACCESS_STREAMING, src.w, src.h);
  void* to = nullptr;
  int toPitch = 0;
  bool written = tex && SDL_LockTexture(tex, nullptr, &to, &toPitch) == 0;
  // In the same format, copying and mirroring take one pass. SDL's conversion cannot mirror, so an
  // image kept without alpha is converted first and then mirrored within the new texture.
  if (written && format == readableFormat_) {
    MirrorRows(from, pitch, to, toPitch, src.w, src.h, flipX, flipY);
  } else if (written) {
    written = SDL_ConvertPixels(src.w, src.h, format, from, pitch, readableFormat_, to, toPitch) == 0;
    if (written) MirrorInPlace(to, toPitch, src.w, src.h, flipX, flipY);
  }
  if (to) SDL_UnlockTexture(tex);
  SDL_UnlockTexture(texture);
  if (tex && !written) {
    SDL_DestroyTexture(tex);
    tex = nullptr;
  }
  return tex;
}

SDL_Texture* Graphics::TextureVariant(SDL_Texture* texture, const CopyKind& kind, SDL_Rect& src) {
  // Each property has its own bit, giving 0 to 31: mirrored left-right and tinted is 1 | 4 = 5.
  // The values index the arrays of FrameVariants, so a new property needs larger arrays.
  const int which = (kind.flipX ? 1 : 0) | (kind.flipY ? 2 : 0) | (kind.colored ? 4 : 0) | (kind.translucent ? 8 : 0) |
                    (kind.scaled ? 16 : 0);
  if (which == 0) return texture;
  auto it = textureIndex_.find(texture);
  if (it == textureIndex_.end()) return nullptr;
  SheetTexture& t = textures_[it->second];
  // Keyed by the rectangle as the caller gave it, before it is rewritten at the end.
  SheetTexture::FrameVariants& frame = t.variants[PackedRect(src)];
  SDL_Texture* tex = frame.texture[which];
  if (!tex && !frame.failed[which]) {
    // Set before any attempt so that each early return below leaves it set; success clears it
    // again.
    frame.failed[which] = true;  // tried once; a failure is not tried again every frame
    tex = CopyOfTexels(texture, src, kind.flipX, kind.flipY);
    if (!tex && t.packed) return nullptr;  // its texels lie elsewhere in the sheet's image
    if (!tex) {
      // A texture whose texels cannot be read: the frame from the sheet's image.
      auto sheet = t.sheet.lock();
      SDL_Surface* source = sheet ? sheet->surface() : nullptr;
      // The sheet's image is read by raw address, so its size is checked separately from the
      // texture's.
      if (!source || source->format->BytesPerPixel != 4 || src.x < 0 || src.y < 0 || src.x + src.w > source->w ||
          src.y + src.h > source->h)
        return nullptr;
      releaseAfterFrame_.push_back(sheet);
      SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, src.w, src.h, 32, source->format->format);
      if (!copy) return nullptr;
      MirrorRows(static_cast<const std::uint8_t*>(source->pixels) + static_cast<size_t>(src.y) * source->pitch +
                     static_cast<size_t>(src.x) * 4,
                 source->pitch, copy->pixels, copy->pitch, src.w, src.h, kind.flipX, kind.flipY);
      tex = SDL_CreateTextureFromSurface(renderer_, copy);
      SDL_FreeSurface(copy);
      if (!tex) return nullptr;
    }
    SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
    frame.texture[which] = tex;
    frame.failed[which] = false;
  }
  // The copy holds just this frame, so its texels start at 0, 0. When there is no copy, src stays
  // as it was and the caller can still use it with the original texture.
  if (tex) src = {0, 0, src.w, src.h};
  return tex;
}

// The result points into the record's splits. A later call that adds a split may move them, so use
// it before asking for another rectangle. Failures are not remembered and are checked again on the
// next call.
const std::vector<OpacityPart>* Graphics::OpacityPartsOf(SDL_Texture* texture, const SDL_Rect& src) {
  auto it = textureIndex_.find(texture);
  if (it == textureIndex_.end()) return nullptr;
  SheetTexture& t = textures_[it->second];
  const std::uint64_t key = PackedRect(src);
  if (auto found = t.splitIndex.find(key); found != t.splitIndex.end()) return &t.splits[found->second];
  Uint32 format = 0;
  int w = 0, h = 0, bpp = 0;
  Uint32 r, g, b, a = 0;
  // An image kept without alpha stops here, as its format differs from the readable one: it has no
  // opacity to split by.
  if (SDL_QueryTexture(texture, &format, nullptr, &w, &h) != 0 || readableFormat_ == 0 || format != readableFormat_ ||
      !SDL_PixelFormatEnumToMasks(format, &bpp, &r, &g, &b, &a) || bpp != 32 || a == 0 || src.x < 0 || src.y < 0 ||
      src.w <= 0 || src.h <= 0 || src.x + src.w > w || src.y + src.h > h || w > 65535 || h > 65535)
    return nullptr;
  void* texels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture, nullptr, &texels, &pitch) != 0) return nullptr;
  std::vector<OpacityPart> parts;
  SplitByOpacity(texels, pitch, a, src, parts);
  SDL_UnlockTexture(texture);
  // The position is noted before the push, while the size still equals it.
  t.splitIndex.emplace(key, static_cast<std::uint32_t>(t.splits.size()));
  t.splits.push_back(std::move(parts));
  return &t.splits.back();
}

std::uint32_t Graphics::WorldFormat() const {
  // A headless run has no window and gets ARGB8888, as does a window whose format SDL cannot tell.
  Uint32 format = window_ ? SDL_GetWindowPixelFormat(window_) : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
  return format == SDL_PIXELFORMAT_UNKNOWN ? static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888) : format;
}

SDL_Texture* Graphics::WorldTarget(int w, int h) {
  if (worldTarget_ && (targetWidth_ != w || targetHeight_ != h)) {
    // The window changed shape: a target of the new view's size.
    SDL_DestroyTexture(worldTarget_);
    worldTarget_ = nullptr;
  }
  if (!worldTarget_) {
    targetWidth_ = w;
    targetHeight_ = h;
    worldTarget_ = SDL_CreateTexture(renderer_, WorldFormat(), SDL_TEXTUREACCESS_TARGET, w, h);
    if (!worldTarget_) {
      Log::Error(std::string("cannot make the world target, drawing at the window's size: ") + SDL_GetError());
      // The frames after this one draw straight into the window instead of asking for the target
      // again.
      drawAtLogicalSize_ = false;
      return nullptr;
    }
    // The finished world replaces what lies under it, so copying it to the window needs no
    // blending.
    SDL_SetTextureBlendMode(worldTarget_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(worldTarget_, SDL_ScaleModeNearest);
  }
  return worldTarget_;
}

void Graphics::UseDrawingShortcuts(bool on) {
  shortcuts_ = on;
  // The light pass is missing when opening failed.
  if (lightPass_) lightPass_->SetTrimming(on);
}

// ---- frames ---------------------------------------------------------------------------

void Graphics::BeginFrame() { overlay_->Clear(); }

void Graphics::LateFrame() { visibility_->Update(cameras_, renderers_); }

void Graphics::Render() {
  if (!renderer_) return;
  FreeUnusedPrescaled();
  DrawFrame();
  // Released only after the whole frame is drawn, then the list is emptied, which also drops its
  // hold on the sheets.
  for (const auto& sheet : releaseAfterFrame_) sheet->ReleaseSurface();
  releaseAfterFrame_.clear();
  if (window_) {
    SDL_RenderPresent(renderer_);
    // Called directly after the present, since HasVsync depends on whether presents turn out to
    // wait.
    vsync_.Presented();
    if (!firstFrameLogged_) {
      firstFrameLogged_ = true;
      Log::Info("first frame presented after " + std::to_string(MillisecondsSinceStart()) + " ms");
    }
  } else {
    // Offscreen: draw the queued work now, not at the start of the next frame.
    SDL_RenderFlush(renderer_);
  }
}

void Graphics::DrawFrame() {
  const ViewLayout layout = View();
  const float vx = layout.x, vy = layout.y, vw = layout.w, vh = layout.h;
  int ow, oh;
  OutputSize(ow, oh);
  Camera* camera = Camera::Main(engine_);
  // The world's picture, scaled up from its own target, covers the window whole (it may
  // overhang it): then nothing of the window needs clearing first.
  const SDL_Rect picture{static_cast<int>(vx), static_cast<int>(vy), static_cast<int>(vw), static_cast<int>(vh)};
  // A picture at (-1, -4) of 1282 x 728 covers a 1280 x 720 window: it reaches 1281 and 724.
  // Without a camera nothing covers the window and it is cleared to black.
  const bool covered = camera && drawAtLogicalSize_ && picture.x <= 0 && picture.y <= 0 &&
                       picture.x + picture.w >= ow && picture.y + picture.h >= oh;
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_RenderSetClipRect(renderer_, nullptr);
  // Fills must overwrite what is there, not blend with it.
  SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  if (!covered) SDL_RenderClear(renderer_);
  stats_ = {};

  if (camera) {
    // The world goes into the letterboxed viewport, or into a target of the logical size
    // scaled into it at the end: on the software renderer the window's own top-left
    // corner, scaled up where it lies (no picture of the world held besides the window's).
    const bool inPlace = drawAtLogicalSize_ && covered && CanUpscaleInPlace(layout.width, layout.height, picture);
    // Three ways remain: in place in the window's corner, into a separate target, or, with both
    // off, straight into the window at its own scale.
    SDL_Texture* target = drawAtLogicalSize_ && !inPlace ? WorldTarget(layout.width, layout.height) : nullptr;
    const bool logical = target || inPlace;
    // A logical-size world starts at 0, 0 of its target or corner; only direct drawing uses the
    // view's place in the window.
    const float wx = logical ? 0.0f : vx, wy = logical ? 0.0f : vy;
    const float ww = logical ? static_cast<float>(layout.width) : vw, wh = logical ? static_cast<float>(layout.height) : vh;
    if (target) SDL_SetRenderTarget(renderer_, target);
    // Drawn straight into the window, the view's overhang is cut at the window's edges.
    const Rect cut = logical ? Rect{0.0f, 0.0f, ww, wh} : layout.Picture(ow, oh);
    const SDL_Rect clip{static_cast<int>(cut.x), static_cast<int>(cut.y), static_cast<int>(cut.w), static_cast<int>(cut.h)};
    const SDL_Color bg = ToSdl(camera->backgroundColor);
    SDL_SetRenderDrawColor(renderer_, bg.r, bg.g, bg.b, 255);
    SDL_RenderFillRect(renderer_, &clip);
    SDL_RenderSetClipRect(renderer_, &clip);

    RenderContext ctx(*this, renderer_, *queue_);
    ctx.view = camera->ViewRect();  // once per frame: every renderer tests against this
    ctx.viewport = {wx, wy, ww, wh};
    ctx.alpha = engine_.time().physicsAlpha;
    for (Renderer* r : renderers_) {
      Rect bounds;
      // Renderers without bounds or outside the view are skipped before they queue anything, and
      // are not counted.
      if (!r->WorldBounds(bounds) || !bounds.Overlaps(ctx.view)) continue;
      r->Draw(ctx);
      ++stats_.renderers;
    }
    stats_.quads = static_cast<int>(queue_->Size());
    queue_->Flush({renderer_, exactTexels_, clip, this, shortcuts_});
    stats_.batches = queue_->LastBatchCount();
    stats_.splitCopies = queue_->LastSplitCount();
    const SDL_Rect lit{static_cast<int>(wx), static_cast<int>(wy), static_cast<int>(ww), static_cast<int>(wh)};
    // Lit after the sprites and before scaling, so the light is scaled with the world, and the
    // overlay, drawn later, stays unlit.
    lightPass_->Draw(lights_, ctx.view, lit, layout.width, layout.height, target, ctx.alpha);
    // The clip spans only the world's picture; left on, it would also cut the overlay when the
    // world was drawn in place.
    SDL_RenderSetClipRect(renderer_, nullptr);
    if (inPlace) {
      UpscaleInPlace(layout.width, layout.height, picture);
      stats_.scaledByHand = true;
    } else if (target) {
      SDL_SetRenderTarget(renderer_, nullptr);
      stats_.scaledByHand = UpscaleWorld(target, picture);
      // SDL's scaled copy is the fallback for a picture that UpscaleWorld declined.
      if (!stats_.scaledByHand) SDL_RenderCopy(renderer_, target, nullptr, &picture);
    } else if (covered) {
      // No world target after all (it could not be made): the window was not cleared.
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
      SDL_RenderFillRect(renderer_, nullptr);
    }
  }
  // Drawn with the window as target and after scaling, so it keeps the window's resolution; it
  // appears even without a camera.
  overlay_->Draw(renderer_);
}

}  // namespace kb
