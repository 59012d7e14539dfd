#pragma once
// A headless game with real physics and input, the player template standing on a strip
// of ground, and short ways to press keys and run time.

#include <string>

#include "platform/physics/PhysicsBody.h"
#include "player/NinjaFixture.h"
#include "player/PlayerHealth.h"
#include "player/PlayerMovement.h"

namespace kb::test {

class PlayerFixture : public NinjaFixture {
 public:
  /// `extraEntities`: more scene entities (JSON objects separated by commas).
  /// `groundLayer`: the layer of the ground strip under the start.
  explicit PlayerFixture(const std::string& extraEntities = "", const std::string& groundLayer = "Ground",
                         const std::string& dataDir = "")
      : NinjaFixture(dataDir) {
    player = LoadNinjaScene("", groundLayer, 40, "", extraEntities);
    movement = player->GetComponent<PlayerMovement>();
    health = player->GetComponent<PlayerHealth>();
    body = player->GetComponent<PhysicsBody>();
    Step(30);  // first frames run and the player settles on the ground
  }

  /// Runs frames until the ground ray no longer reaches the ground (at most `limit`).
  void StepUntilAirborne(int limit = 60) {
    for (int i = 0; i < limit && movement->isOnGround; ++i) Step();
  }
  void StepUntilLanded(int limit = 240) {
    Step();
    for (int i = 0; i < limit && !movement->isOnGround; ++i) Step();
  }

  Entity* player = nullptr;
  PlayerMovement* movement = nullptr;
  PlayerHealth* health = nullptr;
  PhysicsBody* body = nullptr;
};

}  // namespace kb::test
