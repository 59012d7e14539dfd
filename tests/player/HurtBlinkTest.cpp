// The hurt cooldown shows: the ninja's sprite blinks while hits are ignored, stops with
// the cooldown, and a dead ninja does not blink.

#include <gtest/gtest.h>

#include "platform/graphics/SpriteRenderer.h"
#include "player/HurtBlink.h"
#include "player/PlayerFixture.h"

namespace kb {
namespace {

TEST(HurtBlinkTest, TheSpriteBlinksThroughTheCooldownAndIsWholeAfterIt) {
  test::PlayerFixture f;
  SpriteRenderer* sprite = f.player->FindChild("Sprite")->GetComponent<SpriteRenderer>();
  ASSERT_EQ(sprite->GetColor().a, 1.0f);
  f.health->TakeDamage(10);
  f.Step();
  EXPECT_LT(sprite->GetColor().a, 0.5f) << "the blink shows on the frame of the hit";
  int faded = 0, whole = 0;
  for (int i = 0; i < 50; ++i) {
    f.Step();
    (sprite->GetColor().a < 0.5f ? faded : whole)++;
  }
  EXPECT_GT(faded, 10);
  EXPECT_GT(whole, 10);
  f.game.StepSeconds(0.5f);
  ASSERT_FALSE(f.health->isOnCooldown);
  EXPECT_EQ(sprite->GetColor().a, 1.0f);
}

TEST(HurtBlinkTest, ADeadNinjaDoesNotBlink) {
  test::PlayerFixture f;
  SpriteRenderer* sprite = f.player->FindChild("Sprite")->GetComponent<SpriteRenderer>();
  f.health->TakeDamage(10000);
  ASSERT_TRUE(f.health->isOnCooldown);
  for (int i = 0; i < 30; ++i) {
    f.Step();
    ASSERT_EQ(sprite->GetColor().a, 1.0f) << "frame " << i;
  }
}

}  // namespace
}  // namespace kb
