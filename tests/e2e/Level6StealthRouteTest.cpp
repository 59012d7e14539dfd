// "Hay and Sentries" played from its recorded run, headless with a fixed seed: the ninja
// finds the nook behind the false wall at the start, then gets past every sentry by hiding
// in the hay while it walks over and away, and reaches the exit gate without a scratch and
// without any sentry ever giving chase.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "enemies/EnemyMovement.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsBody.h"
#include "player/PlayerHealth.h"
#include "player/PlayerStealth.h"
#include "support/TestGame.h"

namespace kb {
namespace {

const std::string kRecording = std::string(KB_TESTS_DIR) + "/data/level6_exit.txt";
const std::vector<std::string> kSentries = {"Street Sentry", "Granary Sentry", "Arcade Sentry West",
                                            "Arcade Sentry East"};

TEST(Level6StealthRouteTest, EverySentryPassesTheHiddenNinjaWhichReachesTheExitUnhurt) {
  test::TestGame game{test::TestGameOptions{.seed = 6}};
  ASSERT_TRUE(game->LoadSceneNow("Level 6"));
  ASSERT_TRUE(game->input->StartPlayback(kRecording));
  Ref<Entity> player = game.Find("Player");
  ASSERT_TRUE(player);
  auto* stealth = player->GetComponent<PlayerStealth>();
  auto* health = player->GetComponent<PlayerHealth>();
  std::vector<Ref<Entity>> sentries;
  for (const std::string& name : kSentries) {
    sentries.emplace_back(game.Find(name));
    ASSERT_TRUE(sentries.back()) << name;
  }
  Ref<Entity> nook = game.Find("Secret Nook");
  Entity* secretPanel = game.Find("Secret Panel");
  ASSERT_TRUE(nook && secretPanel);
  const int stealthLayer = game->project().LayerIndex("PlayerStealth");

  // Per sentry: the nearest it came to the ninja while the ninja was hidden, and how many
  // frames it chased.
  std::map<std::string, float> nearestWhileHidden;
  std::map<std::string, int> chased;
  int hiddenFrames = 0, panelFrames = 0, nookFoundFrame = 0, completeFrame = 0, lowestHealth = 100;
  for (int frame = 1; frame <= 6300 && !completeFrame; ++frame) {
    game.Step();
    ASSERT_TRUE(player) << "frame " << frame;
    lowestHealth = std::min(lowestHealth, health->currentHealth);
    if (!nook && !nookFoundFrame) nookFoundFrame = frame;
    if (secretPanel->activeSelf()) ++panelFrames;
    if (stealth->isStealthEnabled) {
      ++hiddenFrames;
      ASSERT_EQ(player->layer(), stealthLayer) << "frame " << frame;
    }
    for (std::size_t i = 0; i < sentries.size(); ++i) {
      ASSERT_TRUE(sentries[i]) << kSentries[i] << " is gone at frame " << frame;
      auto* movement = sentries[i]->GetComponent<EnemyMovement>();
      if (movement->isChasing) ++chased[kSentries[i]];
      if (stealth->isStealthEnabled) {
        const float d = std::hypot(player->Position().x - sentries[i]->Position().x,
                                   player->Position().y - sentries[i]->Position().y);
        auto [it, fresh] = nearestWhileHidden.emplace(kSentries[i], d);
        if (!fresh) it->second = std::min(it->second, d);
      }
    }
    if (game.log().Count("LEVEL COMPLETE") > 0) completeFrame = frame;
  }
  ASSERT_GT(completeFrame, 0) << "the ninja never reached the exit";

  // The secret at the start: found once, its panel up for its 2.5 seconds and then gone.
  EXPECT_GT(nookFoundFrame, 0) << "the nook behind the false wall was never entered";
  EXPECT_NEAR(panelFrames, 150, 3);
  EXPECT_FALSE(secretPanel->activeSelf());

  // Every sentry walked right up to (and over) the hidden ninja without seeing it.
  EXPECT_GT(hiddenFrames, 60 * 20);
  for (std::size_t i = 0; i < sentries.size(); ++i) {
    const std::string& name = kSentries[i];
    ASSERT_TRUE(nearestWhileHidden.count(name)) << name;
    EXPECT_LT(nearestWhileHidden[name], 0.5f) << name << " never passed over the hidden ninja";
    EXPECT_EQ(chased[name], 0) << name << " saw the ninja";
  }
  EXPECT_EQ(lowestHealth, 100) << "the ninja was hurt on the way";
  EXPECT_FALSE(stealth->isStealthEnabled);
  EXPECT_EQ(player->layer(), game->project().LayerIndex("Player"));
}


// The granary passage and the gatehouse arcade are too low to jump a sentry in: a ninja
// who rushes in without hiding, jumping as it goes, is seen and cut before it is through.
struct Passage {
  const char* sentry;
  float entrance;  ///< where the ninja starts, just west of the passage
  float end;       ///< the passage's east end
};

class Level6PassageTest : public testing::TestWithParam<Passage> {};

TEST_P(Level6PassageTest, ANinjaWhoDoesNotHideIsSeenAndCutInThePassage) {
  const Passage& passage = GetParam();
  test::TestGame game{test::TestGameOptions{.seed = 6}};
  ASSERT_TRUE(game.PlayRecording("Level 6", "level6_rush.txt"));
  Ref<Entity> player = game.Find("Player");
  Ref<Entity> sentry = game.Find(passage.sentry);
  ASSERT_TRUE(player && sentry);
  game.Step();
  player->GetComponent<PhysicsBody>()->SetPosition({passage.entrance, 4.68f});
  auto* health = player->GetComponent<PlayerHealth>();
  auto* sight = sentry->GetComponent<EnemyMovement>();
  bool seen = false;
  int healthAtTheEnd = -1;
  for (int frame = 0; frame < 60 * 8 && health->isPlayerAlive && healthAtTheEnd < 0; ++frame) {
    game.Step();
    seen = seen || sight->isChasing;
    if (player->Position().x > passage.end) healthAtTheEnd = health->currentHealth;
  }
  EXPECT_TRUE(seen) << passage.sentry << " never saw the ninja";
  if (healthAtTheEnd < 0) healthAtTheEnd = health->currentHealth;
  EXPECT_LT(healthAtTheEnd, 100) << "the ninja rushed past " << passage.sentry << " unhurt";
}

INSTANTIATE_TEST_SUITE_P(Level6, Level6PassageTest,
                         testing::Values(Passage{"Granary Sentry", 45.0f, 67.0f},
                                         Passage{"Arcade Sentry West", 97.0f, 129.0f}),
                         [](const testing::TestParamInfo<Passage>& info) {
                           std::string name = info.param.sentry;
                           name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                           return name;
                         });

}  // namespace
}  // namespace kb
