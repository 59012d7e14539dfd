#pragma once
// Short notices to the player over everything else on screen: a line of text in a dark
// box at the bottom centre that fades out after a few seconds. The platform raises them
// itself for faults the player must know of, such as progress that cannot be saved.
// Notices run on real time, so they show and fade while the game is paused too.

#include <memory>
#include <string>

#include "platform/core/EngineService.h"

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

 private:
  void OnSaveFailed();
  double Now() const;

  Engine& engine_;
  std::string text_;
  double shownAt_ = 0.0;
  double until_ = -1.0;
  double lastSaveNotice_ = -1e9;
  std::shared_ptr<Font> font_;
  bool fontTried_ = false;
};

}  // namespace kb
