#pragma once
// A headless game for fights: ground, the ninja, a sound manager whose effect slots are
// left empty so that every effect played leaves its number in the log (in order), real
// sword swings, and whatever targets a test adds.

#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/ParticleEffect.h"
#include "platform/physics/PhysicsBody.h"
#include "player/NinjaFixture.h"
#include "player/PlayerAttacking.h"
#include "player/PlayerHealth.h"
#include "player/PlayerMovement.h"
#include "player/PlayerThrowSuriken.h"

namespace kb::test {

class CombatFixture : public NinjaFixture {
 public:
  /// `extraEntities`: more scene entities (JSON objects separated by commas).
  /// `playerOverrides`: the "overrides" object of the ninja, if any.
  explicit CombatFixture(const std::string& extraEntities = "", const std::string& playerOverrides = "{}",
                         const std::string& dataDir = "")
      : NinjaFixture(dataDir) {
    player = LoadNinjaScene(R"(
      {"name": "Main Camera", "position": [0, 2], "components": [{"type": "Camera", "orthographicSize": 6}]},
      {"name": "Audio", "components": [{"type": "AudioManager",
         "sfx": [null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null, null],
         "katanaSFX": ["./Swing"]}],
       "children": [{"name": "Swing", "components": [{"type": "AudioSource", "clip": "sounds/sword_swing_0.wav"}]}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [{"template": "templates/status_ui.json"}]},)",
                            "Ground", 200, playerOverrides, extraEntities);
    attacking = player->GetComponent<PlayerAttacking>();
    throwing = player->GetComponent<PlayerThrowSuriken>();
    health = player->GetComponent<PlayerHealth>();
    animator = player->GetComponent<Animator>();
    swing = game.Find("Swing")->GetComponent<AudioSource>();
    Step(2);
  }

  /// The shared effects played so far, by number, in order.
  std::vector<int> Sfx() {
    std::vector<int> out;
    const std::string marker = "sfx slot ";
    for (const LogLine& line : game.log().Lines()) {
      const size_t at = line.text.find(marker);
      if (at != std::string::npos && line.text.find("has no audio source") != std::string::npos)
        out.push_back(std::stoi(line.text.substr(at + marker.size())));
    }
    return out;
  }

  /// Turns the ninja to face right (+1) or left (-1) without moving it.
  void Face(float sign) { player->SetLocalScale({sign, 1.0f, 0.0f}); }
  template <class T>
  T* Get(const std::string& entity) {
    Entity* e = game.Find(entity);
    return e ? e->GetComponent<T>() : nullptr;
  }

  Entity* player = nullptr;
  PlayerAttacking* attacking = nullptr;
  PlayerThrowSuriken* throwing = nullptr;
  PlayerHealth* health = nullptr;
  Animator* animator = nullptr;
  AudioSource* swing = nullptr;
};

}  // namespace kb::test
