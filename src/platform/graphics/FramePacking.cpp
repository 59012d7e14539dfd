// The graphics service's sheets kept as their frames' visible boxes (see FramePacking.h).
// A sheet is packed when a sprite first draws one of its frames, before the sheet has a
// texture of its own, and only where it saves a quarter of the texels: a sheet that is
// also drawn some other way (tiled, as a panel) gets its whole texture then as well.

#include "platform/graphics/internal/FramePacking.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <numeric>
#include <tuple>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/SpriteSheet.h"
#include "platform/graphics/internal/OpacityParts.h"

namespace kb {

int PackBoxes(std::vector<PackedBox>& boxes, int& width, int gap) {
  for (const PackedBox& b : boxes) width = std::max(width, b.w + 2 * gap);
  std::vector<size_t> order(boxes.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return boxes[a].h > boxes[b].h; });
  int x = gap, y = gap, rowHeight = 0, height = 0;
  for (size_t i : order) {
    PackedBox& b = boxes[i];
    if (b.w <= 0 || b.h <= 0) {
      b.x = b.y = 0;
      continue;
    }
    if (x + b.w + gap > width) {  // a new row under the last
      y += rowHeight + gap;
      x = gap;
      rowHeight = 0;
    }
    b.x = x;
    b.y = y;
    x += b.w + gap;
    rowHeight = std::max(rowHeight, b.h);
    height = y + rowHeight + gap;
  }
  return height;
}

void VisibleBox(const std::uint8_t* rgba, int pitch, int w, int h, int& x0, int& y0, int& bw, int& bh) {
  int left = w, right = -1, top = h, bottom = -1;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* row = rgba + static_cast<size_t>(y) * static_cast<size_t>(pitch);
    for (int x = 0; x < w; ++x) {
      if (row[x * 4 + 3] == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = y;
    }
  }
  if (right < 0) {
    x0 = y0 = bw = bh = 0;
    return;
  }
  x0 = left;
  y0 = top;
  bw = right - left + 1;
  bh = bottom - top + 1;
}

bool Graphics::SpriteTexels(const std::shared_ptr<SpriteSheet>& sheet, int index, FrameTexels& out) {
  if (!sheet || index < 0 || index >= static_cast<int>(sheet->frames.size())) return false;
  if (sheet->packedOwner != this) PackSheet(sheet);
  if (sheet->packedTexture && index < static_cast<int>(sheet->packed.size()) && sheet->packedParts.empty()) {
    const SpriteSheet::PackedPlace& p = sheet->packed[static_cast<size_t>(index)];
    out = {sheet->packedTexture, p.x, p.y, p.w, p.h, p.left, p.top, sheet->packedWidth, sheet->packedHeight};
    return true;
  }
  SDL_Texture* tex = TextureOf(sheet);
  if (!tex) return false;
  const SpriteFrame& f = sheet->frames[static_cast<size_t>(index)];
  out = {tex, f.x, f.y, f.w, f.h, 0, 0, sheet->imageWidth, sheet->imageHeight};
  return true;
}

SDL_Texture* Graphics::NewPackedTexture(const std::shared_ptr<SpriteSheet>& sheet, int w, int h,
                                        const std::function<void(std::uint8_t*, std::size_t)>& fill) {
  SDL_Texture* tex = SDL_CreateTexture(renderer_, readableFormat_, SDL_TEXTUREACCESS_STREAMING, w, h);
  void* texels = nullptr;
  int pitch = 0;
  if (!tex || SDL_LockTexture(tex, nullptr, &texels, &pitch) != 0) {
    if (tex) SDL_DestroyTexture(tex);
    return nullptr;
  }
  auto* to = static_cast<std::uint8_t*>(texels);
  for (int y = 0; y < h; ++y)
    std::memset(to + static_cast<size_t>(y) * static_cast<size_t>(pitch), 0, static_cast<size_t>(w) * 4);
  fill(to, static_cast<std::size_t>(pitch));
  SDL_UnlockTexture(tex);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  textureIndex_[tex] = textures_.size();
  textures_.push_back({sheet, tex});
  textures_.back().packed = true;
  sheet->packedTexture = tex;
  sheet->packedWidth = w;
  sheet->packedHeight = h;
  return tex;
}

bool Graphics::PackedStrip(const std::shared_ptr<SpriteSheet>& sheet) {
  if (!sheet || sheet->frames.size() != 1) return false;
  if (sheet->packedOwner == this) return sheet->packedTexture && !sheet->packedParts.empty();
  sheet->packedOwner = this;  // tried once
  sheet->packedTexture = nullptr;
  sheet->packedParts.clear();
  const int iw = sheet->imageWidth, ih = sheet->imageHeight;
  const SpriteFrame& f = sheet->frames[0];
  if (!renderer_ || !exactTexels_ || readableFormat_ != SDL_PIXELFORMAT_ABGR8888 ||
      (sheet->texture && sheet->textureOwner == this) || !sheet->CanDecodeInto() || iw <= 0 || ih <= 0 ||
      f.borderLeft || f.borderRight || f.borderTop || f.borderBottom || f.x < 0 || f.y < 0 || f.w <= 0 || f.h <= 0 ||
      f.x + f.w > iw || f.y + f.h > ih)
    return false;
  std::vector<std::uint8_t> image(static_cast<size_t>(iw) * static_cast<size_t>(ih) * 4);
  if (!sheet->DecodeInto(image.data(), iw * 4)) return false;  // the whole texture reports it
  // The blocks that show (runs of them merged into rectangles); the clear ones are left out.
  std::vector<OpacityPart> parts;
  SplitByOpacity(image.data(), iw * 4, 0xFF000000u, {f.x, f.y, f.w, f.h}, parts);
  std::vector<PackedBox> boxes;
  for (const OpacityPart& p : parts) boxes.push_back({p.src.w, p.src.h, 0, 0});
  int width = iw;
  const int height = PackBoxes(boxes, width, 1);
  if (height <= 0 || static_cast<long long>(width) * height * 4 > static_cast<long long>(iw) * ih * 3) return false;
  std::vector<SpriteSheet::PackedPlace> places;
  SDL_Texture* tex = NewPackedTexture(sheet, width, height, [&](std::uint8_t* to, std::size_t pitch) {
    for (size_t i = 0; i < parts.size(); ++i) {
      const SDL_Rect& r = parts[i].src;
      const PackedBox& b = boxes[i];
      for (int row = 0; row < r.h; ++row)
        std::memcpy(to + static_cast<size_t>(b.y + row) * pitch + static_cast<size_t>(b.x) * 4,
                    image.data() + (static_cast<size_t>(r.y + row) * static_cast<size_t>(iw) + static_cast<size_t>(r.x)) * 4,
                    static_cast<size_t>(r.w) * 4);
      places.push_back({b.x, b.y, r.w, r.h, r.x - f.x, r.y - f.y});
    }
  });
  if (!tex) return false;
  sheet->packedParts = std::move(places);
  for (const SpriteSheet::PackedPlace& p : sheet->packedParts) OpacityPartsOf(tex, {p.x, p.y, p.w, p.h});
  return true;
}

void Graphics::PackSheet(const std::shared_ptr<SpriteSheet>& sheet) {
  sheet->packedOwner = this;  // tried once
  sheet->packedTexture = nullptr;
  sheet->packed.clear();
  const int iw = sheet->imageWidth, ih = sheet->imageHeight;
  // A sheet already drawn whole keeps its texture; a nine-slice panel is drawn in parts.
  if (!renderer_ || !exactTexels_ || readableFormat_ != SDL_PIXELFORMAT_ABGR8888 ||
      (sheet->texture && sheet->textureOwner == this) || sheet->frames.size() < 2 || !sheet->CanDecodeInto() ||
      iw <= 0 || ih <= 0)
    return;
  for (const SpriteFrame& f : sheet->frames) {
    if (f.borderLeft || f.borderRight || f.borderTop || f.borderBottom || f.x < 0 || f.y < 0 || f.w <= 0 ||
        f.h <= 0 || f.x + f.w > iw || f.y + f.h > ih)
      return;
  }
  std::vector<std::uint8_t> image(static_cast<size_t>(iw) * static_cast<size_t>(ih) * 4);
  if (!sheet->DecodeInto(image.data(), iw * 4)) return;  // the whole texture reports it
  // Each frame's visible box; frames of the same cell share one.
  std::vector<PackedBox> boxes;
  std::vector<size_t> boxOf(sheet->frames.size());
  std::vector<size_t> measured;  // per box: the frame whose cell it is
  std::vector<SpriteSheet::PackedPlace> places(sheet->frames.size());
  std::map<std::tuple<int, int, int, int>, size_t> byCell;
  for (size_t i = 0; i < sheet->frames.size(); ++i) {
    const SpriteFrame& f = sheet->frames[i];
    auto [it, added] = byCell.try_emplace({f.x, f.y, f.w, f.h}, boxes.size());
    boxOf[i] = it->second;
    if (!added) continue;
    measured.push_back(i);
    int x0, y0, bw, bh;
    VisibleBox(image.data() + (static_cast<size_t>(f.y) * static_cast<size_t>(iw) + static_cast<size_t>(f.x)) * 4,
               iw * 4, f.w, f.h, x0, y0, bw, bh);
    boxes.push_back({bw, bh, 0, 0});
    places[i] = {0, 0, bw, bh, x0, y0};
  }
  // A clear texel between boxes, as there is between cells: geometry sampled at a box's
  // edge finds nothing of the next frame.
  int width = iw;
  const int height = PackBoxes(boxes, width, 1);
  if (height <= 0 || static_cast<long long>(width) * height * 4 > static_cast<long long>(iw) * ih * 3) return;
  SDL_Texture* tex = NewPackedTexture(sheet, width, height, [&](std::uint8_t* to, std::size_t pitch) {
    for (size_t box = 0; box < boxes.size(); ++box) {
      const PackedBox& b = boxes[box];
      const SpriteFrame& f = sheet->frames[measured[box]];
      const SpriteSheet::PackedPlace& in = places[measured[box]];
      for (int row = 0; row < b.h; ++row)
        std::memcpy(to + static_cast<size_t>(b.y + row) * pitch + static_cast<size_t>(b.x) * 4,
                    image.data() + (static_cast<size_t>(f.y + in.top + row) * static_cast<size_t>(iw) +
                                    static_cast<size_t>(f.x + in.left)) *
                                       4,
                    static_cast<size_t>(b.w) * 4);
    }
  });
  if (!tex) return;
  for (size_t i = 0; i < sheet->frames.size(); ++i) {
    places[i] = places[measured[boxOf[i]]];
    places[i].x = boxes[boxOf[i]].x;
    places[i].y = boxes[boxOf[i]].y;
  }
  sheet->packed = std::move(places);
  // Every frame's opacity now, not when it is first drawn in the middle of play.
  for (const SpriteSheet::PackedPlace& p : sheet->packed)
    if (p.w > 0) OpacityPartsOf(tex, {p.x, p.y, p.w, p.h});
}

}  // namespace kb
