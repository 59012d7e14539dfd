#pragma once
// A headless game with real physics: a long strip of ground, the ninja at x = 0 and the
// enemies a test adds, plus a probe whose operations the enemies' event hooks can call.

#include <string>

#include "enemies/EnemyHealth.h"
#include "platform/core/Reflection.h"
#include "platform/physics/PhysicsBody.h"
#include "player/PlayerHealth.h"
#include "player/PlayerMovement.h"
#include "support/TestGame.h"

namespace kb::test {

/// Counts the calls that enemy hooks from scene data make, and what the enemy looked
/// like at the moment of each call.
class EnemyHookProbe : public Component {
 public:
  int hits = 0;
  int deaths = 0;
  void Hit() { ++hits; }
  void Died() { ++deaths; }
};

class EnemyFixture {
 public:
  /// `extraEntities`: more scene entities (JSON objects separated by commas).
  /// `sceneName`: the name the scene is loaded under ("Level 3" scales its enemies).
  explicit EnemyFixture(const std::string& extraEntities = "", const std::string& sceneName = "Test Scene",
                        TestGameOptions options = {})
      : game(options) {
    std::string scene = R"({"entities": [
      {"name": "Probe", "components": [{"type": "EnemyHookProbe"}]},
      {"name": "Ground", "layer": "Ground", "position": [0, -0.5],
       "components": [{"type": "BoxCollider", "size": [200, 1]}]},
      {"template": "templates/player.json", "position": [0, 0.68]})";
    if (!extraEntities.empty()) scene += "," + extraEntities;
    scene += "]}";
    game->LoadSceneFromText(scene, sceneName);
    probe = game.Find("Probe")->GetComponent<EnemyHookProbe>();
    player = game.Find("Player");
    playerHealth = player->GetComponent<PlayerHealth>();
    game.Step();
  }

  template <class T>
  T* Get(const std::string& entity) {
    Entity* e = game.Find(entity);
    return e ? e->GetComponent<T>() : nullptr;
  }
  /// Turns the ninja to face right (+1) or left (-1) without moving it.
  void FacePlayer(float sign) {
    Vec3 s = player->localScale();
    s.x = sign * std::abs(s.x);
    player->SetLocalScale(s);
  }
  void Step(int frames = 1) { game.Step(frames); }

  TestGame game;
  EnemyHookProbe* probe = nullptr;
  Entity* player = nullptr;
  PlayerHealth* playerHealth = nullptr;
};

}  // namespace kb::test
