// The enemies of the first valley in a recorded run, played back headless: the pit guard
// patrols, sees the ninja, chases and strikes it, and the ninja gets away up the ladder;
// the crawler on the planks turns at both ends of them.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "enemies/EnemyAttack.h"
#include "enemies/EnemyMovement.h"
#include "platform/graphics/Animator.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsBody.h"
#include "player/PlayerHealth.h"
#include "support/TestGame.h"

namespace kb {
namespace {

// Steps the level one frame at a time, records the frame at which each event first happens, and
// judges the order of those events and the ranges covered only after the loop.
TEST(Level1EnemiesTest, TheGuardPatrolsSeesChasesAndStrikesAndTheNinjaGetsAway) {
  test::TestGame game{test::TestGameOptions{.seed = 7}};
  ASSERT_TRUE(game->LoadSceneNow("Level 1"));
  Ref<Entity> player = game.Find("Player");
  Ref<Entity> guard = game.Find("Pit Guard");
  Ref<Entity> crawler = game.Find("Plank Crawler");
  ASSERT_TRUE(player && guard && crawler);
  // Playback moves the ninja from wherever it stands, so it has to be put at this spot before the
  // first recorded input is stepped.
  player->GetComponent<PhysicsBody>()->SetPosition({68.5f, 4.68f});
  ASSERT_TRUE(game->input->StartPlayback(std::string(KB_TESTS_DIR) + "/data/level1_enemies.txt"));
  auto* movement = guard->GetComponent<EnemyMovement>();
  auto* attack = guard->GetComponent<EnemyAttack>();
  auto* health = player->GetComponent<PlayerHealth>();
  const bool trace = std::getenv("KB_TRACE_ENEMIES") != nullptr;

  // Frames count from 1, so 0 in these means the event has not happened yet.
  int firstSeen = 0, firstStrike = 0, firstHurt = 0, lastChase = 0;
  bool patrolledBeforeSeeing = false;
  float patrolMin = 1e9f, patrolMax = -1e9f;
  int crawlerTurns = 0;
  float crawlerFacing = crawler->localScale().x, crawlerMin = 1e9f, crawlerMax = -1e9f, crawlerLow = 1e9f;
  // 720 frames. The check on lastChase below then needs the last chasing frame to be 599 or
  // earlier.
  const int frames = 60 * 12;
  for (int frame = 1; frame <= frames; ++frame) {
    game.Step();
    // The component pointers taken above belong to these entities, so the test stops here before
    // reading them if one is gone.
    ASSERT_TRUE(player && guard && crawler) << "frame " << frame;
    const float gx = guard->Position().x;
    // firstSeen is set further down, so the frame in which the chase starts still counts towards
    // the patrol range.
    if (!firstSeen) {
      patrolMin = std::min(patrolMin, gx);
      patrolMax = std::max(patrolMax, gx);
      if (guard->GetComponent<Animator>()->GetBool("isWalking")) patrolledBeforeSeeing = true;
    }
    if (movement->isChasing) {
      if (!firstSeen) firstSeen = frame;
      lastChase = frame;
    }
    if (attack->isAttacking && !firstStrike) firstStrike = frame;
    if (health->currentHealth < 100 && !firstHurt) firstHurt = frame;
    // A turn is any change of the x scale since the previous frame; the exact comparison works
    // because an untouched scale keeps the same value.
    if (crawler->localScale().x != crawlerFacing) ++crawlerTurns;
    crawlerFacing = crawler->localScale().x;
    crawlerMin = std::min(crawlerMin, crawler->Position().x);
    crawlerMax = std::max(crawlerMax, crawler->Position().x);
    crawlerLow = std::min(crawlerLow, crawler->Position().y);
    if (trace && frame % 10 == 0)
      std::printf("frame %d: ninja %.2f %.2f hp %d | guard %.2f chase %d attack %d | crawler %.2f %.2f\n", frame,
                  player->Position().x, player->Position().y, health->currentHealth, gx, movement->isChasing,
                  attack->isAttacking, crawler->Position().x, crawler->Position().y);
  }
  EXPECT_TRUE(patrolledBeforeSeeing);
  EXPECT_GT(patrolMax - patrolMin, 1.0f) << "the guard walked its beat before it saw the ninja";
  ASSERT_GT(firstSeen, 0) << "the guard never saw the ninja";
  // A strike that never came leaves 0 here and fails too, since firstSeen is at least 1; the same
  // holds for firstHurt below.
  EXPECT_GT(firstStrike, firstSeen);
  EXPECT_GT(firstHurt, firstStrike) << "the blow lands after the strike starts";
  EXPECT_LT(health->currentHealth, 100);
  EXPECT_TRUE(health->isPlayerAlive);
  // Away: up the ladder, out of the guard's sight for the last seconds of the run.
  EXPECT_LT(lastChase, frames - 120);
  EXPECT_FALSE(movement->isChasing);
  const Vec2 d{player->Position().x - guard->Position().x, player->Position().y - guard->Position().y};
  EXPECT_GT(std::hypot(d.x, d.y), movement->detectionRange);

  EXPECT_GE(crawlerTurns, 2) << "the crawler turns at both ends of the planks";
  // These are extremes over the whole run, so a single frame beyond an end or below the planks
  // fails.
  EXPECT_GT(crawlerMin, 81.5f);
  EXPECT_LT(crawlerMax, 86.5f);
  EXPECT_GT(crawlerLow, 7.9f) << "it never walks off the planks";
}

}  // namespace
}  // namespace kb
