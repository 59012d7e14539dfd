#pragma once
// Platform-internal: what a renderer gets while the frame is drawn. It maps world
// units to window pixels for the main camera and queues textured quads, which are
// sorted by (sorting layer, order in layer, creation order, submission order) and drawn
// in batches of one texture and blend mode each. Includes SDL; components' public
// headers never include it.

#include <SDL2/SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/graphics/SpriteSheet.h"

namespace kb {

class Graphics;
class Engine;

/// How a quad mixes with what is behind it.
enum class QuadBlend : std::uint8_t { Alpha, Additive };

/// How the queue reaches the renderer it draws on.
struct QueueTarget {
  SDL_Renderer* renderer = nullptr;
  /// Whole texels onto whole pixels through SDL_RenderCopy (SDL's software renderer,
  /// where that is the fastest path and exact); else batched geometry.
  bool exactTexels = false;
  /// The pixels drawn into (the clip rectangle); exact copies are cut to it.
  SDL_Rect bounds{0, 0, 0, 0};
  /// Mirror images of sheet textures, so mirrored sprites are plain copies too.
  Graphics* mirrors = nullptr;
  /// Large exact copies split by opacity (see OpacityParts.h).
  bool splitByOpacity = false;
};

/// Sorted, batched quads. Reused from frame to frame: no allocation once warm.
class RenderQueue {
 public:
  void Clear();
  /// Queues a quad of four corners (top-left, top-right, bottom-right, bottom-left).
  void Add(SDL_Texture* texture, const SDL_Vertex (&corners)[4], int layer, int order, std::uint32_t creation,
           QuadBlend blend);
  /// Queues an axis-aligned quad of whole texels `src` (of a texture of `texW` x
  /// `texH`) over the whole target pixels `dst`, mirrored as asked, in one colour.
  void AddPlain(SDL_Texture* texture, int texW, int texH, const SDL_Rect& src, const SDL_Rect& dst, SDL_Color color,
                bool flipX, bool flipY, int layer, int order, std::uint32_t creation, QuadBlend blend);
  /// Sorts and draws everything queued.
  void Flush(const QueueTarget& target);
  size_t Size() const { return entries_.size(); }
  /// Number of draw calls the last Flush made.
  int LastBatchCount() const { return batches_; }
  /// Number of copies the last Flush split by opacity.
  int LastSplitCount() const { return splits_; }

  /// Texels sampled inside a plain quad's edges on renderers that draw geometry: nearest
  /// sampling exactly on an edge can pick the atlas cell beyond it and show a seam.
  /// Small enough that a 1:1 quad still samples every texel at its centre.
  static constexpr float kGeometryTexelInset = 0.02f;

 private:
  struct Entry {
    std::uint64_t key;
    std::uint32_t index;
  };
  struct Quad {
    SDL_Texture* texture;
    QuadBlend blend;
    bool plain;
    bool flipX, flipY;
    int texW, texH;
    SDL_Rect src, dst;  // plain quads
    SDL_Color color;    // plain quads
    SDL_Vertex v[4];    // the others
  };
  void Push(const Quad& quad, int layer, int order, std::uint32_t creation);
  static void Corners(const Quad& q, SDL_Vertex (&out)[4]);
  void DrawGeometry(SDL_Renderer* renderer, SDL_Texture* texture, QuadBlend blend);
  /// A plain 1:1 copy of a sheet's texels in parts by opacity (see OpacityParts.h): clear
  /// blocks skipped, the others blended. A small copy is split only when it is clear all
  /// through (nothing is drawn). False (nothing drawn) otherwise, or when the texels
  /// cannot be read.
  static bool CopySplit(SDL_Renderer* renderer, Graphics& graphics, SDL_Texture* texture, const SDL_Rect& src,
                        const SDL_Rect& dst);
  /// Copies of at least this many texels are split into parts by opacity: below it the
  /// extra copies cost more than the blending they save.
  static constexpr int kSplitArea = 128 * 128;

  std::vector<Entry> entries_;
  std::vector<Quad> quads_;
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  int batches_ = 0;
  int splits_ = 0;
  bool flushGeometry_ = false;
};

class RenderContext {
 public:
  RenderContext(Graphics& graphics, SDL_Renderer* renderer, RenderQueue& queue) : graphics_(graphics), renderer_(renderer), queue_(queue) {}

  Graphics& graphics() const { return graphics_; }
  Engine& engine() const;
  SDL_Renderer* renderer() const { return renderer_; }

  /// The world rectangle the main camera shows.
  Rect view;
  /// The window-pixel rectangle the world is drawn into (letterboxed).
  SDL_FRect viewport{0, 0, 0, 0};
  /// Interpolation between the last two physics steps, for drawing bodies.
  float alpha = 0.0f;

  /// Window pixels per world unit.
  float PixelsPerUnit() const { return viewport.h / view.h; }
  /// A world point in window pixels.
  SDL_FPoint ToWindow(Vec2 world) const {
    return {viewport.x + (world.x - view.x) * viewport.w / view.w,
            viewport.y + (view.y + view.h - world.y) * viewport.h / view.h};
  }

  /// The texture of a sheet for this renderer (made on first use).
  SDL_Texture* TextureOf(const std::shared_ptr<SpriteSheet>& sheet);

  /// Queues a sprite frame placed at `position` around its pivot, rotated by `degrees`
  /// (counter-clockwise), scaled (a negative x mirrors it), tinted.
  void Sprite(const SpriteRef& sprite, Vec2 position, float degrees, Vec2 scale, Color color, bool flipX, bool flipY,
              int layer, int order, std::uint32_t creation, QuadBlend blend = QuadBlend::Alpha);
  /// Queues part of a texture (pixel rect u0,v0..u1,v1) over a world rectangle.
  void Region(SDL_Texture* texture, float texW, float texH, float u0, float v0, float u1, float v1, Rect world,
              Color color, int layer, int order, std::uint32_t creation, bool flipX = false, bool flipY = false);
  /// The same with the destination already in window pixels: `left`/`top` inclusive,
  /// `right`/`bottom` exclusive (tile maps place whole cells on a shared pixel grid, so
  /// neighbouring cells meet without gaps or overlaps).
  void RegionPixels(SDL_Texture* texture, float texW, float texH, float u0, float v0, float u1, float v1,
                    float left, float top, float right, float bottom, Color color, int layer, int order,
                    std::uint32_t creation, bool flipX = false, bool flipY = false,
                    bool diagonal = false);
  /// Queues a quad of four world corners with one colour and no texture detail (lines).
  void Solid(const Vec2 (&corners)[4], Color c0, Color c1, int layer, int order, std::uint32_t creation);

  RenderQueue& queue() { return queue_; }

 private:
  Graphics& graphics_;
  SDL_Renderer* renderer_;
  RenderQueue& queue_;
};

inline SDL_Color ToSdl(Color c) { return {Color::ToByte(c.r), Color::ToByte(c.g), Color::ToByte(c.b), Color::ToByte(c.a)}; }

}  // namespace kb
