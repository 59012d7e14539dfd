// The first valley's dressing, played from a recording headless with a fixed seed: the
// daylight dims to the cave's 0.25 while the ninja is under the lookout among the
// lanterns, comes back to full once the ninja climbs out, and walking into the nook
// behind the rock at the lookout's end shows the "secret place" panel, which hides
// itself again a little later.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/graphics/Light2D.h"
#include "platform/input/InputSystem.h"
#include "player/PlayerHealth.h"
#include "support/TestGame.h"
#include "world/SecretRoomCanvas.h"

namespace kb {
namespace {

TEST(Level1CaveAndSecretTest, TheCaveDimsTheDaylightAndTheNookShowsItsPanelThenHidesIt) {
  test::TestGame game{test::TestGameOptions{.seed = 7}};
  ASSERT_TRUE(game.PlayRecording("Level 1", "level1_cave_secret.txt"));
  Ref<Entity> player = game.Find("Player");
  Entity* global = game.Find("GLOBAL LIGHT");
  Entity* panel = game.Find("Secret Canvas")->FindChild("Secret Panel");
  ASSERT_TRUE(player && global && panel);
  const Light2D* daylight = global->GetComponent<Light2D>();
  ASSERT_NE(daylight, nullptr);
  EXPECT_FALSE(panel->activeSelf());
  const bool trace = std::getenv("KB_TRACE_SECRET") != nullptr;

  // The stretch the cave covers: the foot of the lookout, x 65.5..78.5, y 4.2..9.8.
  auto inCave = [&] {
    const Vec2 p = player->Position();
    return p.x > 66.0f && p.x < 78.0f && p.y > 4.0f && p.y < 9.0f;
  };
  int firstDark = 0, firstLitAgain = 0, shown = 0, hidden = 0;
  for (int frame = 1; frame <= 1000; ++frame) {
    game.Step();
    ASSERT_TRUE(player) << "the level restarted at frame " << frame << " (the ninja died)";
    const float light = daylight->intensity;
    if (trace && frame % 10 == 0)
      std::printf("frame %d: ninja %.2f %.2f light %.2f panel %d\n", frame, player->Position().x, player->Position().y,
                  light, panel->activeSelf());
    if (!firstDark && light == 0.25f) firstDark = frame;
    if (firstDark && !firstLitAgain && light == 1.0f) firstLitAgain = frame;
    if (firstDark && !firstLitAgain && inCave()) {
      EXPECT_FLOAT_EQ(light, 0.25f) << "frame " << frame;
    }
    if (!firstDark) {
      EXPECT_FLOAT_EQ(light, 0.9f) << "the valley's daylight as placed, frame " << frame;
    }
    if (!shown && panel->activeSelf()) shown = frame;
    if (shown && !hidden && !panel->activeSelf()) hidden = frame;
  }
  ASSERT_GT(firstDark, 0) << "the cave never darkened the level";
  ASSERT_GT(firstLitAgain, firstDark) << "the daylight never came back after the cave";
  EXPECT_GT(player->Position().y, 10.5f) << "out of the cave by the ladder, up on the lookout";
  EXPECT_FLOAT_EQ(daylight->intensity, 1.0f);

  ASSERT_GT(shown, firstLitAgain) << "the secret nook was never found";
  EXPECT_EQ(game.Find("Secret Nook"), nullptr) << "a secret is found once";
  ASSERT_GT(hidden, shown) << "the secret panel stayed up";
  const float showDuration = panel->GetComponent<SecretRoomCanvas>()->showDuration;
  EXPECT_NEAR((hidden - shown) / 60.0f, showDuration, 2.0f / 60.0f);
  EXPECT_TRUE(player->GetComponent<PlayerHealth>()->isPlayerAlive);
}

}  // namespace
}  // namespace kb
