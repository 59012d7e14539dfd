// Lighting: caves dim the global light while the ninja is inside (the last event of two
// neighbouring caves decides), a scene without one gets one, and lanterns flicker on
// game time within their bounds.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/graphics/Light2D.h"
#include "presentation/LightsBlink.h"
#include "support/TestGame.h"

namespace kb {
namespace {

using test::TestGame;

// Two cave areas side by side (x -6..0 and 0..6, overlapping at 0), the ninja far left.
const char* kTwoCaves = R"(
  {"name": "Ninja", "tag": "Player", "position": [-20, 0], "components": [
    {"type": "PhysicsBody", "gravityScale": 0}, {"type": "BoxCollider", "size": [0.6, 1.2]}]},
  {"name": "West Cave", "position": [-3, 0], "components": [
    {"type": "BoxCollider", "size": [6.4, 4], "isTrigger": true}, {"type": "CavernLightManager"}]},
  {"name": "East Cave", "position": [3, 0], "components": [
    {"type": "BoxCollider", "size": [6.4, 4], "isTrigger": true}, {"type": "CavernLightManager"}]})";

float GlobalIntensity(TestGame& game) {
  return game.Find("GLOBAL LIGHT")->GetComponent<Light2D>()->intensity;
}

TEST(CavernLightManagerTest, TheCaveDimsTheGlobalLightAndLeavingAlwaysRestoresFull) {
  TestGame game;
  ASSERT_TRUE(game.LoadScene(std::string(R"({"entities": [
    {"name": "GLOBAL LIGHT", "components": [{"type": "Light2D", "lightType": "Global", "intensity": 0.7}]},)") +
                             kTwoCaves + "]}"));
  game.Step(2);
  Entity* ninja = game.Find("Ninja");
  EXPECT_FLOAT_EQ(GlobalIntensity(game), 0.7f) << "as placed until the ninja enters";
  ninja->SetPosition({-4, 0});
  game.Step(2);
  EXPECT_FLOAT_EQ(GlobalIntensity(game), 0.25f);
  // Into the overlap: the east cave's enter comes while the west still holds the ninja.
  ninja->SetPosition({0, 0});
  game.Step(2);
  EXPECT_FLOAT_EQ(GlobalIntensity(game), 0.25f);
  // Leaving the west cave lights the level although the ninja is deep in the east one.
  ninja->SetPosition({4, 0});
  game.Step(2);
  EXPECT_FLOAT_EQ(GlobalIntensity(game), 1.0f);
  ninja->SetPosition({20, 0});
  game.Step(2);
  EXPECT_FLOAT_EQ(GlobalIntensity(game), 1.0f);
  EXPECT_FALSE(game.log().Contains("GLOBAL LIGHT NOT FOUND"));
}

TEST(CavernLightManagerTest, WithoutAGlobalLightOneIsCreatedAndTheCaveDimsIt) {
  TestGame game;
  ASSERT_TRUE(game.LoadScene(std::string(R"({"entities": [)") + kTwoCaves + "]}"));
  game.Step();
  EXPECT_TRUE(game.log().Contains("GLOBAL LIGHT NOT FOUND"));
  Entity* created = game.Find("GLOBAL LIGHT");
  ASSERT_NE(created, nullptr);
  const Light2D* light = created->GetComponent<Light2D>();
  ASSERT_NE(light, nullptr);
  EXPECT_EQ(light->lightType, LightType::Global);
  game.Find("Ninja")->SetPosition({3, 0});
  game.Step(2);
  EXPECT_FLOAT_EQ(GlobalIntensity(game), 0.25f);
  EXPECT_EQ(game.Find("GLOBAL LIGHT"), created) << "both caves share the one created first";
}

struct Lantern {
  explicit Lantern(const std::string& blink) {
    EXPECT_TRUE(game.LoadScene(R"({"entities": [
      {"name": "Lantern", "components": [)" + blink + R"(], "children": [
        {"name": "Flame", "components": [{"type": "Light2D", "intensity": 1}]}]}]})"));
    light = game.Find("Lantern")->FindChild("Flame")->GetComponent<Light2D>();
  }
  TestGame game;
  Light2D* light = nullptr;
};

TEST(LightsBlinkTest, TheChildLightFlickersWithinTheBoundsEveryDelay) {
  Lantern l(R"({"type": "LightsBlink", "minRangeIntensity": 0.6, "maxRangeIntensity": 1.4, "blinkDelay": 0.25})");
  l.game.Step();
  int changes = 0;
  float last = l.light->intensity;
  for (int i = 0; i < 120; ++i) {  // two seconds
    l.game.Step();
    EXPECT_GE(l.light->intensity, 0.6f);
    EXPECT_LE(l.light->intensity, 1.4f);
    if (l.light->intensity != last) ++changes;
    last = l.light->intensity;
  }
  EXPECT_GE(changes, 6);
  EXPECT_LE(changes, 8) << "one change per quarter second";
}

TEST(LightsBlinkTest, PausingFreezesTheFlickerAndEqualBoundsHoldTheirIntensity) {
  {
    Lantern l(R"({"type": "LightsBlink", "blinkDelay": 0.05})");
    l.game.Step(10);
    l.game->time().timeScale = 0;
    l.game.Step();
    const float frozen = l.light->intensity;
    l.game.Step(60);
    EXPECT_FLOAT_EQ(l.light->intensity, frozen);
  }
  {
    Lantern l(R"({"type": "LightsBlink", "minRangeIntensity": 1.3, "maxRangeIntensity": 1.3, "blinkDelay": 0.05})");
    for (int i = 0; i < 30; ++i) {
      l.game.Step();
      EXPECT_FLOAT_EQ(l.light->intensity, 1.3f);
    }
  }
}

// A delay of 0 must not spin inside a frame: the light changes once per frame.
TEST(LightsBlinkTest, ANoDelayFlickerChangesOncePerFrameAndTheFrameEnds) {
  Lantern l(R"({"type": "LightsBlink", "blinkDelay": 0})");
  l.game.Step();
  int changes = 0;
  float last = l.light->intensity;
  for (int i = 0; i < 20; ++i) {
    l.game.Step();
    if (l.light->intensity != last) ++changes;
    last = l.light->intensity;
  }
  EXPECT_GE(changes, 19);
}

// The flicker is scenery: it must leave the game's own random sequence (loot, the
// guards' pauses, footsteps) exactly where it would be without the lantern, yet repeat
// frame for frame under the same seed.
TEST(LightsBlinkTest, FlickerLeavesTheGameplayDrawsUntouchedAndFollowsTheRunSeed) {
  const std::string kScene = R"({"entities": [
      {"name": "Lantern", "components": [{"type": "LightsBlink", "blinkDelay": 0}], "children": [
        {"name": "Flame", "components": [{"type": "Light2D", "intensity": 1}]}]}]})";
  auto flickerAndDraws = [&](std::uint64_t seed, bool withLantern, std::vector<float>* flicker) {
    TestGame game(test::TestGameOptions{.seed = seed});
    EXPECT_TRUE(game.LoadScene(withLantern ? kScene : R"({"entities": []})"));
    for (int i = 0; i < 30; ++i) {
      game.Step();
      if (flicker) flicker->push_back(game.Find("Lantern")->FindChild("Flame")->GetComponent<Light2D>()->intensity);
    }
    std::vector<std::uint64_t> draws;
    for (int i = 0; i < 8; ++i) draws.push_back(game->random().Next());
    return draws;
  };
  for (std::uint64_t seed : {1ull, 42ull}) {
    SCOPED_TRACE(seed);
    std::vector<float> first, again;
    EXPECT_EQ(flickerAndDraws(seed, true, &first), flickerAndDraws(seed, false, nullptr))
        << "thirty frames of flicker moved the game's random sequence";
    flickerAndDraws(seed, true, &again);
    EXPECT_EQ(first, again) << "the same seed flickers the same way";
  }
  std::vector<float> one, other;
  flickerAndDraws(1, true, &one);
  flickerAndDraws(42, true, &other);
  EXPECT_NE(one, other) << "the flicker follows the run's seed";
}

}  // namespace
}  // namespace kb
