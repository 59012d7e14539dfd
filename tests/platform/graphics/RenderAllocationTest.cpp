// A steady-state frame of the world allocates nothing on the heap while it is drawn: a
// few hundred sprites, an animated character, a particle effect and lights, with the
// frame rendered (queued, sorted, batched and drawn) every time.

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/Graphics.h"
#include "support/AllocationCounter.h"
#include "support/TestGame.h"

namespace kb {
namespace {

std::string BusyScene() {
  std::string scene = R"({"entities": [
    {"name": "Cam", "components": [{"type": "Camera"}]},
    {"name": "Ninja", "components": [
      {"type": "SpriteRenderer", "sprite": "sprites/ninja.json#idle_0", "sortingLayer": "Player"},
      {"type": "Animator", "controller": "animations/ninja.json"}]},
    {"name": "Dust", "position": [1, -1], "components": [
      {"type": "ParticleEffect", "sprites": ["sprites/fx.json#dust_0", "sprites/fx.json#dust_1"], "rateOverTime": 40,
       "lifetime": [0.4, 0.8], "speed": [0.5, 1.5], "spread": 360, "gravity": [0, 0.5], "endSize": 1.5,
       "startColor": "#ffffffcc", "endColor": "#ffffff00", "sortingLayer": "Effects"}]},
    {"name": "Global", "components": [{"type": "Light2D", "lightType": "Global", "intensity": 0.3}]},
    {"name": "Lamp", "position": [2, 0], "components": [
      {"type": "Light2D", "lightType": "Point", "color": "#ffb060", "radius": 3, "innerRadius": 0.5}]})";
  const char* frames[] = {"dirt", "grass_top_mid"};
  for (int i = 0; i < 300; ++i) {
    const float x = -9.0f + static_cast<float>(i % 30) * 0.6f, y = -5.0f + static_cast<float>(i / 30) * 1.0f;
    scene += R"(, {"name": "Tile)" + std::to_string(i) + R"(", "position": [)" + std::to_string(x) + ", " +
             std::to_string(y) + R"(], "rotation": )" + std::to_string(i % 7 == 0 ? 15 : 0) +
             R"(, "components": [{"type": "SpriteRenderer", "sprite": "sprites/tiles.json#)" + frames[i % 2] +
             R"(", "orderInLayer": )" + std::to_string(i % 5) + "}]}";
  }
  return scene + "]}";
}

TEST(RenderAllocation, SteadyStateFrameWithSpritesAnimatorParticlesAndLightsAllocatesNothing) {
  test::TestGame game;
  ASSERT_TRUE(game.LoadScene(BusyScene()));
  ASSERT_TRUE(game->LastLoadProblems().empty()) << game->LastLoadProblems().front().Text();
  // Warm up: textures made, queues and particle pools grown, the animation looped.
  for (int i = 0; i < 60; ++i) {
    game.Step();
    game->graphics->Render();
  }
  ASSERT_GT(game->graphics->Stats().quads, 300);  // the tiles, the ninja and live particles

  test::AllocationCounter allocations;
  for (int i = 0; i < 60; ++i) {
    game.Step();
    game->graphics->Render();
  }
  EXPECT_EQ(allocations.Stop(), 0);
}

}  // namespace
}  // namespace kb
