// "The Hard Climb" played from its recorded run, headless with a fixed seed: up three
// ladders, steps, one-way planks and bamboo ledges, two updrafts, past a crawler, a guard
// felled from a hay stack, over the chasm on the rope, to the summit gate. The camera keeps
// the climbing ninja in view all the way up without leaving the mountain.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "enemies/EnemyHealth.h"
#include "platform/graphics/Camera.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsBody.h"
#include "player/Checkpoint.h"
#include "player/PlayerHealth.h"
#include "player/PlayerStealth.h"
#include "support/TestGame.h"
#include "world/GrapplingHook.h"

namespace kb {
namespace {

const std::string kRecording = std::string(KB_TESTS_DIR) + "/data/level9_exit.txt";
constexpr float kMapWidth = 34.0f, kMapTop = 84.0f, kConfinerBottom = 0.8f;

TEST(Level9ClimbRouteTest, TheNinjaClimbsEveryPartOfTheMountainInViewAndReachesTheSummitUnhurt) {
  test::TestGame game{test::TestGameOptions{.seed = 9}};
  ASSERT_TRUE(game->LoadSceneNow("Level 9"));
  ASSERT_TRUE(game->input->StartPlayback(kRecording));
  Ref<Entity> player = game.Find("Player");
  Ref<Entity> guard = game.Find("Ledge Guard");
  Ref<Entity> nook = game.Find("Secret Nook");
  Entity* cameraEntity = game.Find("Main Camera");
  ASSERT_TRUE(player && guard && nook && cameraEntity);
  auto* health = player->GetComponent<PlayerHealth>();
  auto* stealth = player->GetComponent<PlayerStealth>();
  auto* hook = player->GetComponent<GrapplingHook>();
  auto* body = player->GetComponent<PhysicsBody>();
  auto* camera = cameraEntity->GetComponent<Camera>();
  auto* guardHealth = guard->GetComponent<EnemyHealth>();
  ASSERT_TRUE(health && stealth && hook && body && camera && guardHealth);

  int completeFrame = 0, lowestHealth = 100, hookedFrames = 0, climbFrames = 0, updraftRides = 0;
  int guardFelledFrame = 0, guardHealthBeforeBlow = 0;
  bool guardFelledFromHiding = false, risingFast = false;
  float highestCamera = 0.0f, worstOutOfView = -1e9f;
  for (int frame = 1; frame <= 3200 && !completeFrame; ++frame) {
    const int guardHealthNow = guard ? guardHealth->currentHealth : 0;
    game.Step();
    ASSERT_TRUE(player) << "frame " << frame;
    lowestHealth = std::min(lowestHealth, health->currentHealth);
    if (hook->IsHooked()) ++hookedFrames;
    if (body->GravityScale() == 0.0f && body->Velocity().y > 1.0f) ++climbFrames;
    // An updraft throws the ninja up faster than any jump does.
    const bool fast = body->Velocity().y > 16.0f;
    if (fast && !risingFast) ++updraftRides;
    risingFast = fast;
    if (guard && !guardFelledFrame && !guardHealth->isEnemyAlive) {
      guardFelledFrame = frame;
      guardHealthBeforeBlow = guardHealthNow;
      guardFelledFromHiding = stealth->isStealthEnabled;
    }
    // The camera stays on the mountain and keeps the ninja on screen, however high it goes.
    const Vec2 cam = cameraEntity->Position();
    const float halfHeight = camera->orthographicSize, halfWidth = halfHeight * 16.0f / 9.0f;
    if (frame > 1) {
      EXPECT_GE(cam.x - halfWidth, -0.01f) << "frame " << frame;
      EXPECT_LE(cam.x + halfWidth, kMapWidth + 0.01f) << "frame " << frame;
      EXPECT_GE(cam.y - halfHeight, kConfinerBottom - 0.01f) << "frame " << frame;
      EXPECT_LE(cam.y + halfHeight, kMapTop + 0.01f) << "frame " << frame;
    }
    worstOutOfView = std::max(worstOutOfView, std::fabs(player->Position().y - cam.y) - halfHeight);
    highestCamera = std::max(highestCamera, cam.y);
    if (game.log().Count("LEVEL COMPLETE") > 0) completeFrame = frame;
  }
  ASSERT_GT(completeFrame, 0) << "the ninja never reached the summit gate";
  EXPECT_GT(player->Position().y, 79.0f);
  EXPECT_EQ(lowestHealth, 100) << "the ninja was hurt on the way";
  EXPECT_LT(worstOutOfView, 0.0f) << "the ninja left the view by " << worstOutOfView;
  EXPECT_GT(highestCamera, 70.0f);

  // Every part of the climb was used: three ladders, both updrafts, the rope.
  EXPECT_GT(climbFrames, 3 * 100);
  EXPECT_EQ(updraftRides, 2);
  EXPECT_GT(hookedFrames, 30);
  EXPECT_FALSE(hook->IsHooked());
  // One cut from the hay fells a guard of this height of the mountain (92 health).
  EXPECT_GT(guardFelledFrame, 0);
  EXPECT_TRUE(guardFelledFromHiding);
  EXPECT_EQ(guardHealthBeforeBlow, 92);
  // The three shrines were lit on the way up; the last is where the ninja would rise.
  EXPECT_EQ(game.log().Count("ActivateCheckpoint"), 3);
  Entity* lastShrine = game.Find("Checkpoint 3");
  ASSERT_NE(lastShrine, nullptr);
  EXPECT_NEAR(Checkpoint::LastCheckpointPosition.y, lastShrine->Position().y + 0.7f, 0.01f);
  EXPECT_FALSE(nook) << "the nook in the west wall was never found";
}

}  // namespace
}  // namespace kb
