#pragma once
// The ninja on a strip of ground with the level's shared sounds and one placed pickup of
// each kind, spread out along the strip; tests move the ninja onto one and back.

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/core/Assets.h"
#include "player/PlayerFixture.h"
#include "progression/PlayerInventory.h"
#include "progression/PlayerStats.h"

namespace kb::test {

inline constexpr float kAwayX = -16.0f;
inline constexpr float kCoinX = -10.0f;
inline constexpr float kBundleX = -5.0f;
inline constexpr float kPotionX = 10.0f;
inline constexpr float kShrineX = 5.0f;

inline std::string PickupEntities() {
  return R"({"template": "templates/level_audio.json"},
    {"template": "templates/sakura_coin.json", "position": [-10, 0.9]},
    {"template": "templates/shuriken_bundle.json", "position": [-5, 0.9]},
    {"template": "templates/health_potion.json", "position": [10, 0.9]},
    {"template": "templates/healing_shrine.json", "position": [5, 0]})";
}

class PickupFixture : public PlayerFixture {
 public:
  explicit PickupFixture(const std::string& extra = "")
      : PlayerFixture(PickupEntities() + (extra.empty() ? "" : "," + extra)) {
    MoveTo(kAwayX);
  }

  /// Puts the ninja at `x` on the ground and lets the contacts come in.
  void MoveTo(float x) {
    body->SetPosition({x, 0.68f});
    body->SetVelocity({0.0f, 0.0f});
    Step(3);
  }
  /// Touches the pickup at `x` and steps away again.
  void Touch(float x) {
    MoveTo(x);
    MoveTo(kAwayX);
  }

  PlayerInventory& Inventory() { return Asset<PlayerInventory>("data/PlayerInventory.json"); }
  PlayerStats& Stats() { return Asset<PlayerStats>("data/PlayerStats.json"); }
  bool Sounding(int sfx) {
    Entity* slot = game.Find("SFX " + std::to_string(sfx));
    return slot && slot->GetComponent<AudioSource>()->IsPlaying();
  }
  /// Lets every shared sound play out.
  void Quiet() { Step(150); }
  bool Present(const std::string& path) { return game->FindPath(path) != nullptr; }

 private:
  template <class T>
  T& Asset(const std::string& path) {
    std::string error;
    return *std::dynamic_pointer_cast<T>(game->assets().GetDataAsset(path, error));
  }
};

}  // namespace kb::test
