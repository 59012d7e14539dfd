#pragma once
// The graphics service: the window (or an offscreen software surface when headless),
// the renderer, the cameras, and everything drawn.
//
// The world is drawn through the main camera into a view of art pixels that fills the
// window (see ViewLayout): 640x360 pixels on a 16:9 window, 32 pixels per world unit (20 x
// 11.25 units at orthographic size 5.625), more world at the sides of a wider window and
// above and below a tall one, at a whole number of window pixels per art pixel. Textures are sampled nearest, so
// pixel art stays crisp; sprite positions keep the precision of window pixels, so motion
// stays smooth on any refresh rate. Without a graphics device the window draws with SDL's
// software renderer, and the world is then drawn at the logical size and scaled up once
// (sprites move in whole art pixels), which keeps a frame well under one core; headless
// runs draw the same way. On the software renderer unrotated sprites are copies of whole
// texels (a 1:1 sprite shows its source image exactly); renderers that draw geometry
// sample a hair inside each frame instead, against seams.
// project.json may override the view:
//   "graphics": {"logicalWidth": 640, "logicalHeight": 360, "minWidth": 320, "minHeight": 288}
// (the designed view, and the smallest view a window of any shape still shows).
//
// Frame order of a render: the main camera's background colour; every renderer by
// sorting layer, order in layer, creation order (backgrounds are renderers in the first
// sorting layers); the light map (global light times the scene, point lights added);
// then the screen-space overlay (see ScreenOverlay).
//
// The service is spread over a few files, one purpose each: Graphics.cpp (registries,
// textures, the frame), GraphicsSetup.cpp (window and renderer), GraphicsView.cpp (the
// view, laid out by ViewLayout), WorldUpscale.cpp (the world scaled into the window),
// PrescaledCopy.cpp (scaled copies made once), FramePacking.cpp (sheets kept as their
// frames' visible boxes),
// FullscreenKeys.cpp, Screenshot.cpp, and the helpers LightPass, VisibilityTracker and
// VsyncProbe.
//
// Platform-internal: game code uses the components (Camera, SpriteRenderer, ...), never
// this header.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/SdlEventListener.h"
#include "platform/core/EngineService.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/graphics/ViewLayout.h"
#include "platform/graphics/VsyncProbe.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;

namespace kb {

class Engine;
class Entity;
class Renderer;
class Camera;
class Light2D;
class SpriteSheet;
class ScreenOverlay;
class RenderQueue;
class LightPass;
class VisibilityTracker;
struct OpacityPart;

struct GraphicsOptions {
  bool headless = true;
  int width = 1280;
  int height = 720;
  bool fullscreen = false;
};

/// Counters of the last rendered frame.
struct RenderStats {
  int quads = 0;
  int batches = 0;
  int renderers = 0;
  int splitCopies = 0;        ///< large copies drawn in parts by opacity
  int prescaledCopies = 0;    ///< scaled copies drawn 1:1 from a copy scaled once
  bool scaledByHand = false;  ///< the world scaled into the window without SDL's scaled copy
};

class Graphics : public EngineService, public SdlEventListener {
 public:
  Graphics(Engine& engine, const GraphicsOptions& options);
  ~Graphics() override;

  /// False when the window or renderer could not be created.
  bool Ok() const { return ok_; }
  /// Draws the current frame (and presents it in a window).
  void Render();
  /// Writes the last rendered frame as a PNG. Returns false (logged) on failure.
  bool SaveScreenshot(const std::string& path);
  /// True when presenting waits for the display (no frame cap needed). Turns false when
  /// presents turn out not to wait (some drivers report vsync they do not do).
  bool HasVsync() const { return vsync_.Waits(); }
  /// The display's refresh rate in Hz (60 when unknown).
  int RefreshRate() const { return vsync_.RefreshRate(); }
  /// True when sprites are drawn as copies of whole texels (SDL's software renderer).
  bool ExactTexels() const { return exactTexels_; }
  /// True when the world is drawn at the logical size and scaled to the window once.
  bool DrawsAtLogicalSize() const { return drawAtLogicalSize_; }

  Engine& engine() const { return engine_; }

  // ---- the view --------------------------------------------------------------------
  /// The view of this frame's window: its size in art pixels, its scale and place.
  ViewLayout View() const;
  /// The view's size in art pixels now.
  int LogicalWidth() const { return View().width; }
  int LogicalHeight() const { return View().height; }
  /// The designed view's height in art pixels (what a camera's orthographicSize spans).
  int DesignHeight() const { return view_.designHeight; }
  /// The view's width / height: the aspect of every camera's view.
  float Aspect() const {
    const ViewLayout v = View();
    return static_cast<float>(v.width) / static_cast<float>(v.height);
  }
  /// The window's size in window coordinates (what mouse and touch events report); the
  /// offscreen surface's size when headless.
  Vec2 WindowSize() const;
  /// The rectangle the world view is drawn into, in window coordinates (top-left origin);
  /// it covers the window and may overhang it by less than one art pixel.
  Rect GameViewport() const;
  bool IsFullscreen() const;
  /// Desktop fullscreen on the window's own monitor (the video mode is never changed).
  /// Leaving it puts the window back at the size and place it had, also where no window
  /// manager does that (a bare X server keeps the desktop-sized window, partly off screen).
  void SetFullscreen(bool on);
  void ToggleFullscreen() { SetFullscreen(!IsFullscreen()); }

  /// The screen-space overlay of the current frame (filled by the user interface).
  ScreenOverlay& overlay() { return *overlay_; }
  const RenderStats& Stats() const { return stats_; }

  // ---- service hooks ---------------------------------------------------------------
  void BeginFrame() override;
  /// Computes which entities any camera sees and calls OnBecameVisible/Invisible.
  void LateFrame() override;
  void HandleSdlEvent(const SDL_Event& event) override;

  // ---- platform-internal -----------------------------------------------------------
  void RegisterRenderer(Renderer& r);
  void UnregisterRenderer(Renderer& r);
  void RegisterCamera(Camera& c);
  void UnregisterCamera(Camera& c);
  void RegisterLight(Light2D& l);
  void UnregisterLight(Light2D& l);
  const std::vector<Camera*>& cameras() const { return cameras_; }
  const std::vector<Renderer*>& renderers() const { return renderers_; }
  /// The texture of a sheet on this renderer, made on first use.
  SDL_Texture* TextureOf(const std::shared_ptr<SpriteSheet>& sheet);
  /// Where frame `index` of `sheet` is drawn from as a sprite: a texture, the texels of
  /// it, and how many texels of the frame are left out (clear) at its left and top. On
  /// SDL's software renderer a sheet of frames first drawn as sprites keeps only each
  /// frame's visible box, packed (see FramePacking.h); else it is the sheet's texture and
  /// the frame whole. False when the sheet has no texture.
  struct FrameTexels {
    SDL_Texture* texture = nullptr;
    int x = 0, y = 0, w = 0, h = 0;  ///< texels of `texture` (w, h 0: nothing shows)
    int left = 0, top = 0;           ///< texels of the frame left out
    int textureWidth = 0, textureHeight = 0;
  };
  bool SpriteTexels(const std::shared_ptr<SpriteSheet>& sheet, int index, FrameTexels& out);
  /// Whether a one-frame sheet drawn as a background strip keeps only its blocks that are
  /// not clear, packed (SDL's software renderer, where that saves a quarter of its texels):
  /// the strip is then drawn 1:1 as `sheet->packedParts` from `sheet->packedTexture`.
  /// Tried when first asked, before the sheet has a texture of its own.
  bool PackedStrip(const std::shared_ptr<SpriteSheet>& sheet);
  /// How a copy of a sheet's texture is made, for TextureVariant.
  struct CopyKind {
    bool flipX = false, flipY = false;
    bool colored = false;      ///< colour other than white
    bool translucent = false;  ///< alpha below 1
    bool scaled = false;       ///< not 1:1
  };
  /// A texture of the texels `src` of a sheet's texture for one kind of copy (see
  /// CopyKind), made on first use, with `src` set to the texels to copy from it (the whole
  /// of it); the texture itself, `src` as it is, for a plain copy; null (`src` as it is)
  /// for a texture that is not a sheet's. On the software renderer a texture copied in
  /// two kinds of ways (tinted and plain, scaled and 1:1) is set up anew, an allocation, at
  /// every switch between them, so each kind has its own; a mirror image turns a mirrored
  /// copy into a plain one. Only the frames drawn so are copied, not the whole sheet.
  SDL_Texture* TextureVariant(SDL_Texture* texture, const CopyKind& kind, SDL_Rect& src);
  /// A texture of the texels `src` of a sheet's texture (mirrored as `kind` says) scaled
  /// to `w` x `h`, for a panel drawn at that size frame after frame (see PrescaledCopy.cpp);
  /// null where there is none (yet): the scaled copy is drawn then.
  SDL_Texture* PrescaledCopy(SDL_Texture* texture, const CopyKind& kind, const SDL_Rect& src, int w, int h);
  /// The texels `src` of a sheet's texture split by opacity (see OpacityParts.h), worked
  /// out on first use; null for a texture whose texels cannot be read.
  const std::vector<OpacityPart>* OpacityPartsOf(SDL_Texture* texture, const SDL_Rect& src);
  /// The light pass (for tests).
  const LightPass& lightPass() const { return *lightPass_; }
  /// Whether the software renderer's shortcuts are taken: large copies split by opacity,
  /// dim parts of light gradients left out, the world scaled up by hand. They draw the
  /// same picture as plain SDL calls; tests turn them off to compare the two.
  void UseDrawingShortcuts(bool on);
  bool DrawingShortcuts() const { return shortcuts_; }
  SDL_Texture* WhiteTexture() const { return white_; }
  SDL_Renderer* sdlRenderer() const { return renderer_; }

 private:
  // GraphicsSetup.cpp
  bool OpenOffscreen(int w, int h);
  bool OpenWindow(int w, int h);
  void ReadRendererInfo();
  // Graphics.cpp
  void DrawFrame();
  /// A sheet's texture whose pixels can be read back for its copies (software renderer).
  SDL_Texture* ReadableTexture(SDL_Surface* pixels);
  /// A readable texture with the sheet's image decoded straight into it (no decoded copy
  /// in between), or null where that cannot be done (then the sheet's surface is used).
  /// An image opaque all through is kept in the world's own format instead (see
  /// OpaqueTexture).
  SDL_Texture* DecodedTexture(const SpriteSheet& sheet);
  /// The decoded texels of `rgba` (locked, `pitch` bytes a row) in a texture of the world's
  /// format without alpha: an image whose every texel is opaque then needs one texture,
  /// copied as plain rows onto the world and the window. Null when the image has a texel
  /// that is not opaque.
  SDL_Texture* OpaqueTexture(const void* rgba, int pitch, int w, int h);
  /// A texture of the texels `src` of `texture` (which can be locked) mirrored as asked,
  /// in the readable format; null when it cannot be made.
  SDL_Texture* CopyOfTexels(SDL_Texture* texture, const SDL_Rect& src, bool flipX, bool flipY);
  SDL_Texture* WorldTarget(int w, int h);
  /// The pixel format of the world target: the window's (a copy between the two is then
  /// a plain copy of rows).
  std::uint32_t WorldFormat() const;
  // FramePacking.cpp
  /// Packs the visible boxes of the sheet's frames into a texture of their own where that
  /// saves memory (tried once).
  void PackSheet(const std::shared_ptr<SpriteSheet>& sheet);
  /// A texture of `w` x `h` clear texels into which `fill` copies the packed boxes (given
  /// the texels and their pitch), kept as the sheet's packed texture; null when it cannot
  /// be made.
  SDL_Texture* NewPackedTexture(const std::shared_ptr<SpriteSheet>& sheet, int w, int h,
                                const std::function<void(std::uint8_t*, std::size_t)>& fill);
  // PrescaledCopy.cpp
  SDL_Texture* MakePrescaled(SDL_Texture* texture, bool flipX, bool flipY, bool translucent, const SDL_Rect& src,
                             int w, int h);
  void FreeUnusedPrescaled();
  // WorldUpscale.cpp
  /// Scales the world target up into `dst` of the window by a whole factor, by hand;
  /// false (nothing done) where that does not apply.
  bool UpscaleWorld(SDL_Texture* world, const SDL_Rect& dst);
  /// Whether the world may be drawn at its `w` x `h` art pixels into the output's top-left
  /// corner and scaled up there onto `dst` by a whole factor (the shortcuts on, the
  /// software renderer, the output at least that large and in 32-bit pixels).
  bool CanUpscaleInPlace(int w, int h, const SDL_Rect& dst) const;
  /// Scales the world drawn into the output's top-left corner up onto `dst`, where it lies.
  void UpscaleInPlace(int w, int h, const SDL_Rect& dst);
  // GraphicsView.cpp
  void OutputSize(int& w, int& h) const;

  Engine& engine_;
  GraphicsOptions options_;
  bool ok_ = true;
  VsyncProbe vsync_;
  ViewSettings view_;
  int targetWidth_ = 0, targetHeight_ = 0;  // of worldTarget_

  SDL_Window* window_ = nullptr;
  struct WindowedPlace {
    int x = 0, y = 0, w = 0, h = 0;
    bool known = false;
  } windowed_;  // where the window was before it went fullscreen
  SDL_Renderer* renderer_ = nullptr;
  SDL_Surface* surface_ = nullptr;  // headless target
  SDL_Texture* white_ = nullptr;
  // SDL's software renderer draws the world at the logical size into this and scales it
  // up once: a quarter of the blending at 2x.
  bool drawAtLogicalSize_ = false;
  bool exactTexels_ = false;
  bool shortcuts_ = true;
  // The format the renderer gives textures made from our decoded images, kept for the
  // readable ones so they draw exactly as those would (0: none).
  std::uint32_t readableFormat_ = 0;
  SDL_Texture* worldTarget_ = nullptr;
  std::vector<std::uint32_t> worldPixels_;  // rows of the world target read back for the upscale
  std::vector<std::uint32_t> upscaledRow_;  // one window row of the world scaled in place
  bool firstFrameLogged_ = false;

  std::unique_ptr<RenderQueue> queue_;
  std::unique_ptr<ScreenOverlay> overlay_;
  std::unique_ptr<LightPass> lightPass_;
  std::unique_ptr<VisibilityTracker> visibility_;
  RenderStats stats_;

  std::vector<Renderer*> renderers_;
  std::vector<Camera*> cameras_;
  std::vector<Light2D*> lights_;
  struct SheetTexture {
    std::weak_ptr<SpriteSheet> sheet;
    SDL_Texture* texture;
    // Copies of frames for kinds of copy, found by the frame's packed rectangle; by the
    // bits of CopyKind in its order ([0], the plain copy, is `texture` itself).
    struct FrameVariants {
      SDL_Texture* texture[32] = {};
      bool failed[32] = {};
    };
    std::unordered_map<std::uint64_t, FrameVariants> variants;
    bool packed = false;  // the frames' visible boxes packed: not laid out as the sheet's image
    // Source rectangles of copies, split by opacity, found by their packed rectangle.
    std::vector<std::vector<OpacityPart>> splits;
    std::unordered_map<std::uint64_t, std::uint32_t> splitIndex;
  };
  std::vector<SheetTexture> textures_;
  struct Prescaled {
    SDL_Texture* from;  // the sheet's texture
    int kind;           // the bits of CopyKind but the scale
    struct {
      int x, y, w, h;
    } src;
    int w, h;
    SDL_Texture* texture;  // null until asked for long enough
    std::uint64_t lastUse;
    int run;  // frames running it has been asked for
    bool failed;  // could not be made: the scaled copy is drawn
  };
  std::vector<Prescaled> prescaled_;
  std::uint64_t frame_ = 0;  // frames rendered
  std::unordered_map<SDL_Texture*, size_t> textureIndex_;  // into textures_
  // Sheets decoded again for a flipped or tinted copy: the image is freed once the frame is
  // drawn, so the other copies that frame asks for are made without decoding it again.
  std::vector<std::shared_ptr<SpriteSheet>> releaseAfterFrame_;
};

}  // namespace kb
