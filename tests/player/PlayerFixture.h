#pragma once
// A headless game with real physics and input, the player template standing on a strip
// of ground, and short ways to press keys and run time.

#include <string>

#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsBody.h"
#include "player/PlayerHealth.h"
#include "player/PlayerMovement.h"
#include "support/TestGame.h"

namespace kb::test {

class PlayerFixture {
 public:
  /// `extraEntities`: more scene entities (JSON objects separated by commas).
  /// `groundLayer`: the layer of the ground strip under the start.
  explicit PlayerFixture(const std::string& extraEntities = "", const std::string& groundLayer = "Ground",
                         const std::string& dataDir = "")
      : game(TestGameOptions{.dataDir = dataDir}) {
    std::string scene = R"({"entities": [
      {"name": "Ground", "layer": ")" + groundLayer + R"(", "position": [0, -0.5],
       "components": [{"type": "BoxCollider", "size": [40, 1]}]},
      {"template": "templates/player.json", "position": [0, 0.68]})";
    if (!extraEntities.empty()) scene += "," + extraEntities;
    scene += "]}";
    game.LoadScene(scene);
    player = game.Find("Player");
    movement = player->GetComponent<PlayerMovement>();
    health = player->GetComponent<PlayerHealth>();
    body = player->GetComponent<PhysicsBody>();
    Step(30);  // first frames run and the player settles on the ground
  }

  void Key(KeyCode key, bool down) { game->input->QueueEvent(InputEvent::Key(key, down)); }
  /// Presses and releases a key over two frames.
  void Tap(KeyCode key) {
    Key(key, true);
    Step();
    Key(key, false);
    Step();
  }
  void Step(int frames = 1) { game.Step(frames); }
  /// Runs frames until the ground ray no longer reaches the ground (at most `limit`).
  void StepUntilAirborne(int limit = 60) {
    for (int i = 0; i < limit && movement->isOnGround; ++i) Step();
  }
  void StepUntilLanded(int limit = 240) {
    Step();
    for (int i = 0; i < limit && !movement->isOnGround; ++i) Step();
  }

  TestGame game;
  Entity* player = nullptr;
  PlayerMovement* movement = nullptr;
  PlayerHealth* health = nullptr;
  PhysicsBody* body = nullptr;
};

}  // namespace kb::test
