#pragma once
// What every fixture with the ninja shares: a headless game with real physics and input,
// a scene with a strip of ground under the ninja's start, and short ways to press keys
// and run time.

#include <string>

#include "platform/input/InputSystem.h"
#include "support/TestGame.h"

namespace kb::test {

class NinjaFixture {
 public:
  explicit NinjaFixture(const std::string& dataDir) : game(TestGameOptions{.dataDir = dataDir}) {}

  /// Loads a scene: `leadingEntities` (JSON objects, each followed by a comma), a strip of
  /// ground `groundWidth` wide on `groundLayer` under the start, the ninja standing on it
  /// (with `playerOverrides` as its "overrides" object, if any) and `extraEntities`.
  /// Returns the ninja.
  Entity* LoadNinjaScene(const std::string& leadingEntities, const std::string& groundLayer, int groundWidth,
                         const std::string& playerOverrides, const std::string& extraEntities) {
    std::string scene = R"({"entities": [)" + leadingEntities + R"(
      {"name": "Ground", "layer": ")" + groundLayer + R"(", "position": [0, -0.5],
       "components": [{"type": "BoxCollider", "size": [)" + std::to_string(groundWidth) + R"(, 1]}]},
      {"template": "templates/player.json", "position": [0, 0.68])";
    if (!playerOverrides.empty()) scene += R"(, "overrides": )" + playerOverrides;
    scene += "}";
    if (!extraEntities.empty()) scene += "," + extraEntities;
    scene += "]}";
    game.LoadScene(scene);
    return game.Find("Player");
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

  TestGame game;
};

}  // namespace kb::test
