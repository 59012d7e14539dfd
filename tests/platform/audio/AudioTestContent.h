#pragma once
// A content folder for audio tests: the game's project settings and a few sounds of known
// length written by the test itself, plus a test game on it with or without a sound
// device (the dummy SDL audio driver stands in for a real one).

#include <cstdint>
#include <memory>
#include <string>

#include "support/TestGame.h"

namespace kb {
class AudioSystem;
}

namespace kb::test {

/// Writes a WAV file of a quiet sine tone: PCM at 8 or 16 bits, or 32-bit float.
void WriteToneWav(const std::string& path, double seconds, int frequency, int channels, int bits,
                  bool floatSamples = false);

class AudioTestContent {
 public:
  /// Sounds: "sounds/half.wav" (0.5 s, 22050 Hz mono 16-bit), "sounds/second.wav" (1 s),
  /// "sounds/half.ogg" (0.5 s Ogg Vorbis).
  AudioTestContent();
  const std::string& dir() const { return dir_.path(); }
  std::string File(const std::string& contentPath) const { return dir_.File(contentPath); }

  /// A game on this content; with `device`, the audio service opens the (dummy) device.
  std::unique_ptr<TestGame> MakeGame(bool device) const;
  /// A game on this content whose audio service (`audio`) opens the (dummy) device only
  /// when a sound first needs it, or in the background when told to.
  std::unique_ptr<TestGame> MakeGameOpeningLater(AudioSystem*& audio) const;

 private:
  TempDir dir_;
};

}  // namespace kb::test
