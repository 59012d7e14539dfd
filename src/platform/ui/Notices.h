#pragma once
// Short notices to the player over everything else on screen: a line of text in a dark
// box at the bottom centre that fades out after a few seconds. The platform raises them
// itself for faults the player must know of, such as progress that cannot be saved.
// Notices run on real time, so they show and fade while the game is paused too.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/Math.h"

namespace kb {

class Engine;
class Font;

class Notices : public EngineService {
 public:
  /// What the player reads when the store cannot be written.
  static constexpr const char* kSaveFailedText = "Progress is not being saved: the save file cannot be written";
  /// How long a notice stays, in real seconds (the last half second fades).
  static constexpr double kShowSeconds = 5.0;
  /// A save that keeps failing brings the notice back at most this often, in real seconds.
  static constexpr double kSaveFailedRepeatSeconds = 60.0;

  /// Listens to the engine's store for failed saves.
  explicit Notices(Engine& engine);
  ~Notices() override;

  /// Shows `text` now, replacing any notice on screen.
  void Show(std::string text, double seconds = kShowSeconds);
  /// The notice on screen, or "" when none shows.
  const std::string& Current() const;

  /// Queues the notice on the graphics overlay, above the user interface.
  void EndFrame() override;

  /// The notice as last laid out on screen: its lines (a text wider than the screen, on
  /// a phone held upright, breaks between words) and its box, in the overlay's reference
  /// pixels. Empty before a notice was drawn.
  const std::vector<std::string>& Lines() const { return lines_; }
  Rect Box() const { return box_; }

 private:
  void OnSaveFailed();
  double Now() const;
  /// Breaks text_ into lines no wider than `width`; sets textSize_ smaller only when a
  /// single word is wider still.
  void Layout(float width);

  Engine& engine_;
  std::string text_;
  double shownAt_ = 0.0;
  double until_ = -1.0;
  double lastSaveNotice_ = -1e9;
  std::shared_ptr<Font> font_;
  bool fontTried_ = false;
  // The layout of the notice on screen, made again when the text or the width changes.
  std::vector<std::string> lines_;
  std::string laidOutText_;
  float laidOutWidth_ = -1.0f;
  float textSize_ = 0.0f;
  float lineWidth_ = 0.0f;   // the widest line
  float lineHeight_ = 0.0f;
  Rect box_{};
};

}  // namespace kb
