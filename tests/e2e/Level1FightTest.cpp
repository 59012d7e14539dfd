// A recorded fight through the first valley, played back headless: the ninja breaks the
// crate in the yard with one katana combo, cuts down the swordsman who guards the pit,
// and hits the shell crawler on the planks with a shuriken thrown from a jump.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "enemies/EnemyHealth.h"
#include "platform/input/InputSystem.h"
#include "player/PlayerHealth.h"
#include "player/Suriken.h"
#include "progression/PlayerInventory.h"
#include "support/TestGame.h"

namespace kb {
namespace {

TEST(Level1FightTest, RecordedFightBreaksTheCrateDefeatsTheSwordsmanAndHitsTheCrawler) {
  test::TestGame game{test::TestGameOptions{.seed = 7}};
  // A ninja who comes with three shurikens (the first valley has no bundle to pick up).
  game->store().SetInt(PlayerInventory::ShurikensKey, 3);
  ASSERT_TRUE(game.PlayRecording("Level 1", "level1_fight.txt"));
  Ref<Entity> player = game.Find("Player");
  Ref<Entity> crate = game.Find("Crate");
  Ref<Entity> guard = game.Find("Pit Guard");
  Ref<Entity> crawler = game.Find("Plank Crawler");
  ASSERT_TRUE(player && crate && guard && crawler);
  Ref<EnemyHealth> guardHealth(guard->GetComponent<EnemyHealth>());
  const bool trace = std::getenv("KB_TRACE_FIGHT") != nullptr;

  int crateGoneAt = 0, guardDownAt = 0, crawlerHitAt = 0;
  std::vector<Ref<Entity>> shurikens;
  std::vector<Vec2> lastSeen;
  for (int frame = 1; frame <= 1500; ++frame) {
    game.Step();
    ASSERT_TRUE(player) << "the level restarted at frame " << frame << " (the player died)";
    if (!crate && !crateGoneAt) crateGoneAt = frame;
    if (guardHealth && !guardHealth->isEnemyAlive && !guardDownAt) guardDownAt = frame;
    // Every shuriken in flight; one that ends beside the crawler has hit it.
    for (const auto& e : game->entities())
      if (e->GetComponent<Suriken>() && std::find(shurikens.begin(), shurikens.end(), Ref<Entity>(e.get())) == shurikens.end()) {
        shurikens.emplace_back(e.get());
        lastSeen.push_back(e->Position());
      }
    for (size_t i = 0; i < shurikens.size(); ++i) {
      if (shurikens[i]) {
        lastSeen[i] = shurikens[i]->Position();
      } else if (crawler && !crawlerHitAt && std::fabs(lastSeen[i].x - crawler->Position().x) < 1.2f &&
                 std::fabs(lastSeen[i].y - crawler->Position().y) < 0.8f) {
        crawlerHitAt = frame;
      }
    }
    if (trace && (frame % 10 == 0 || std::getenv("KB_TRACE_ALL"))) {
      const Vec2 p = player->Position();
      std::printf("frame %d: ninja %.2f %.2f hp %d | guard %.2f %.2f hp %d | crawler %.2f %.2f | shurikens %zu\n", frame,
                  p.x, p.y, player->GetComponent<PlayerHealth>()->currentHealth, guard ? guard->Position().x : 0.0f,
                  guard ? guard->Position().y : 0.0f, guardHealth ? guardHealth->currentHealth : -1,
                  crawler ? crawler->Position().x : 0.0f, crawler ? crawler->Position().y : 0.0f, shurikens.size());
    }
  }
  EXPECT_TRUE(game.log().Contains("hit Crate"));
  EXPECT_GT(crateGoneAt, 0) << "the crate still stands";
  EXPECT_TRUE(game.log().Contains("hit Pit Guard"));
  EXPECT_GT(guardDownAt, 0) << "the swordsman still stands";
  EXPECT_GT(crawlerHitAt, 0) << "no shuriken ended at the crawler";
  EXPECT_LT(crateGoneAt, guardDownAt);
  EXPECT_LT(guardDownAt, crawlerHitAt);
  EXPECT_TRUE(player->GetComponent<PlayerHealth>()->isPlayerAlive);
}

}  // namespace
}  // namespace kb
