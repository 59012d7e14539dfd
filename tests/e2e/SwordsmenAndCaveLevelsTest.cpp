// What the recorded runs of "Level 4" and "Level 5" prove beyond reaching the exit: the
// swordsmen's level is won from a fresh save the way it is built to be won (a guard with
// the level's 42 health falls to one blow struck from a hay stack; the others are jumped),
// and the hidden nook in its cliff is found on the way, lifting the rock that hid it; in the
// cave the daylight drops to a quarter from the mine's mouth to the gallery's end and comes
// back outside, the hidden store under the hall's ledge is found on the way, and the
// watchman outside the mouth is struck down from the hay.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "enemies/EnemyHealth.h"
#include "platform/graphics/Light2D.h"
#include "platform/input/InputSystem.h"
#include "player/PlayerHealth.h"
#include "support/TestGame.h"

namespace kb {
namespace {

using test::TestGame;

struct RecordedLevel {
  RecordedLevel(const char* scene, const char* input, std::uint64_t seed) : game(test::TestGameOptions{.seed = seed}) {
    EXPECT_TRUE(game.PlayRecording(scene, input));
    game.Step();
  }
  bool Complete() { return game.log().Count("LEVEL COMPLETE") > 0; }
  int Hits(const std::string& name) {
    int hits = 0;
    for (const LogLine& line : game.log().Lines()) hits += line.text == "hit " + name;
    return hits;
  }
  TestGame game;
};

TEST(SwordsmenLevelTest, TwoGuardsFallToOneBlowFromTheHayAndTheNookIsFoundOnTheWay) {
  RecordedLevel run("Level 4", "level4_exit.txt", 4);
  Entity* roadGuard = run.game.Find("Road Guard");
  ASSERT_NE(roadGuard, nullptr);
  EXPECT_EQ(roadGuard->GetComponent<EnemyHealth>()->maxHealth, 42) << "Level 4's guards: 2 + 10 x 4 health";
  Entity* panel = run.game->FindPath("Secret Canvas/Panel");
  ASSERT_NE(panel, nullptr);
  ASSERT_FALSE(panel->activeSelf());
  int panelFrames = 0;
  int lowestHealth = 100;
  for (int frame = 0; frame < 2600 && !run.Complete(); ++frame) {
    run.game.Step();
    panelFrames += panel->activeSelf();
    if (Entity* ninja = run.game.Find("Player")) {
      lowestHealth = std::min(lowestHealth, ninja->GetComponent<PlayerHealth>()->currentHealth);
    }
  }
  ASSERT_TRUE(run.Complete());
  for (const char* ambushed : {"Road Guard", "Cliff Guard"}) {
    EXPECT_EQ(run.Hits(ambushed), 1) << ambushed << " falls to the one blow from the hay";
    EXPECT_EQ(run.game.Find(ambushed), nullptr) << ambushed << " was cut down";
  }
  for (const char* jumped : {"Ledge Guard", "Ridge Guard", "Yard Guard", "Gate Guard"}) {
    EXPECT_EQ(run.Hits(jumped), 0) << jumped;
    EXPECT_NE(run.game.Find(jumped), nullptr) << jumped << " was passed by, not fought";
  }
  EXPECT_EQ(run.game.Find("Road Fence"), nullptr);
  EXPECT_EQ(run.game.Find("Road Crate 1"), nullptr);
  EXPECT_GT(lowestHealth, 0);
  // The nook announced itself once, for the panel's own 2.5 s, and its rock is gone.
  EXPECT_EQ(run.game.Find("Cliff Nook"), nullptr);
  EXPECT_NEAR(panelFrames, 150, 2);
  EXPECT_FALSE(run.game.Find("False Rock")->activeSelf());
}

TEST(CaveLevelTest, TheMineIsDarkFromMouthToGalleryTheDaylightComesBackTheStoreIsFoundAndTheWatchmanFalls) {
  RecordedLevel run("Level 5", "level5_exit.txt", 5);
  Light2D* daylight = run.game->FindPath("GLOBAL LIGHT")->GetComponent<Light2D>();
  Entity* panel = run.game->FindPath("Secret Canvas/Panel");
  ASSERT_NE(panel, nullptr);
  int darkFrames = 0;
  int litInsideFrames = 0;
  int darkOutsideFrames = 0;
  bool storeFoundInTheDark = false;
  for (int frame = 0; frame < 2500 && !run.Complete(); ++frame) {
    run.game.Step();
    const float x = run.game.Find("Player")->Position().x;
    const bool dark = daylight->intensity == 0.25f;
    darkFrames += dark;
    // The mine runs from its mouth at x 20 to the gallery's end at x 121; the ninja's
    // capsule is half a unit wide, so a unit either side is left to the crossing.
    if (x > 21.5f && x < 119.5f) litInsideFrames += !dark;
    if (x < 19.5f || x > 122.5f) darkOutsideFrames += dark;
    if (panel->activeSelf()) storeFoundInTheDark = storeFoundInTheDark || dark;
  }
  ASSERT_TRUE(run.Complete());
  EXPECT_GT(darkFrames, 900) << "most of the run is in the mine";
  EXPECT_EQ(litInsideFrames, 0);
  EXPECT_EQ(darkOutsideFrames, 0);
  EXPECT_FLOAT_EQ(daylight->intensity, 1.0f) << "full daylight at the gate";
  EXPECT_TRUE(storeFoundInTheDark);
  EXPECT_EQ(run.game.Find("Hidden Room"), nullptr);
  EXPECT_FALSE(run.game.Find("False Rock")->activeSelf());
  EXPECT_EQ(run.game.Find("Room Shurikens"), nullptr) << "the store's bundle was taken";
  EXPECT_EQ(run.Hits("Watchman"), 1);
  Entity* watchman = run.game.Find("Watchman");  // he lies where he fell for a while
  EXPECT_TRUE(watchman == nullptr || !watchman->GetComponent<EnemyHealth>()->IsEnemyAlive())
      << "the watchman at the mouth falls to one blow from the hay";
}

}  // namespace
}  // namespace kb
