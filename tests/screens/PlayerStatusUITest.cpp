// The status display in the first valley: what a new player sees, health after hits and
// heals (bar and text), shurikens and coins after the inventory changes, and a display
// without a player in its scene.

#include <gtest/gtest.h>

#include "platform/audio/AudioSource.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "player/PlayerHealth.h"
#include "presentation/AudioManager.h"
#include "progression/PlayerInventory.h"
#include "screens/LevelWithUi.h"
#include "screens/PlayerStatusUI.h"
#include "support/TestGame.h"

namespace kb {
namespace {

// The first level with its status display up. `status` and `health` point into the loaded scene,
// so they hold no longer than that scene does.
struct Level {
  // A constructor cannot use ASSERT, so a failure here does not stop the test; a missing display
  // leaves `status` null for the test to check.
  Level() {
    EXPECT_TRUE(test::LoadLevelShowingUi(game, "Level 1"));
    // The loader's own frame ran before it switched the UI on; this one lets the display start.
    game.Step();
    status = PlayerStatusUI::instance;
    health = game.Find("Player")->GetComponent<PlayerHealth>();
  }
  std::string Text(const Ref<TextLabel>& label) const { return label ? label->GetText() : "<none>"; }
  test::TestGame game;
  PlayerStatusUI* status = nullptr;
  PlayerHealth* health = nullptr;
};

TEST(PlayerStatusUITest, ANewPlayerSeesFullHealthNoShurikensAndNoCoins) {
  Level l;
  ASSERT_NE(l.status, nullptr);
  ASSERT_NE(l.health, nullptr);
  ASSERT_TRUE(l.status->HasStarted());
  EXPECT_EQ(l.Text(l.status->healthValueText), "100 / 100");
  EXPECT_EQ(l.Text(l.status->shurikenCurrentQuantity), "0 / 10");
  EXPECT_EQ(l.Text(l.status->coinsHave), "0");
  ASSERT_TRUE(l.status->playerHealthBar);
  EXPECT_EQ(l.status->playerHealthBar->maxValue, 100.0f);
  EXPECT_EQ(l.status->playerHealthBar->value, 100.0f);
}

struct HealthCase {
  const char* name;
  int damage;
  // 0 means that no heal follows the hit.
  int heal;
  const char* text;
  float bar;
};

class StatusHealthTest : public ::testing::TestWithParam<HealthCase> {};

TEST_P(StatusHealthTest, BarAndTextFollowHitsAndHeals) {
  Level l;
  const HealthCase& c = GetParam();
  // The hit comes first: 100 - 30 + 10 shows 80, while 100 - 5 + 10 must stop at 100. No frame
  // runs before the checks, so the display is updated by the calls themselves.
  l.health->TakeDamage(c.damage);
  if (c.heal > 0) l.health->Heal(c.heal);
  EXPECT_EQ(l.Text(l.status->healthValueText), c.text);
  EXPECT_EQ(l.status->playerHealthBar->value, c.bar);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusHealthTest,
    ::testing::Values(HealthCase{"Hit", 30, 0, "70 / 100", 70}, HealthCase{"HitThenHeal", 30, 10, "80 / 100", 80},
                      HealthCase{"HealPastTheMaximum", 5, 10, "100 / 100", 100},
                      HealthCase{"KilledShowsAnEmptyBar", 100, 0, "0 / 100", 0},
                      HealthCase{"OverkillNeverNegative", 5000, 0, "0 / 100", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The text after a hit prints the bar's maximum, a float: it must still read as the
// whole number a player who bought many upgrades has earned, never as "1e+05".
TEST(PlayerStatusUITest, AGreatMaximumHealthReadsAsAWholeNumberAfterAHit) {
  test::TestGame game;
  // Stored before the level loads, since the player takes its maximum from there.
  game->store().SetInt("PlayerMaxHealth", 100000);
  ASSERT_TRUE(test::LoadLevelShowingUi(game, "Level 1"));
  game.Step();
  PlayerStatusUI* status = PlayerStatusUI::instance;
  ASSERT_NE(status, nullptr);
  PlayerHealth* health = game.Find("Player")->GetComponent<PlayerHealth>();
  health->TakeDamage(1);
  EXPECT_EQ(status->healthValueText->GetText(), "99999 / 100000");
}

TEST(PlayerStatusUITest, AHealPlaysTheSharedHealSound) {
  Level l;
  // The hit makes room for the heal, and the silence checked after it shows that the hit does not
  // play this sound.
  l.health->TakeDamage(20);
  AudioSource* heal = AudioManager::instance->sfx[4].Get();
  ASSERT_NE(heal, nullptr);
  EXPECT_FALSE(heal->IsPlaying());
  l.health->Heal(5);
  EXPECT_TRUE(heal->IsPlaying());
}

TEST(PlayerStatusUITest, ShurikensAndCoinsShowTheInventoryWhenAskedToRefresh) {
  Level l;
  PlayerInventory& inventory = *l.status->playerInventory;
  // Changed behind the display's back: the texts must stay as they were until the two update calls
  // below.
  inventory.AddShurikens(3);
  inventory.AddCoins(12345);
  EXPECT_EQ(l.Text(l.status->shurikenCurrentQuantity), "0 / 10") << "the display does not poll";
  l.status->UpdateShurikensUI();
  l.status->UpdateCoinsUI();
  EXPECT_EQ(l.Text(l.status->shurikenCurrentQuantity), "3 / 10");
  EXPECT_EQ(l.Text(l.status->coinsHave), "12345") << "a bare number, no grouping";
}

TEST(PlayerStatusUITest, WithoutAPlayerTheHealthStaysAtItsFirstFill) {
  test::TestGame game;
  // The display comes from its template alone, with no player in the scene.
  ASSERT_TRUE(game.LoadScene(R"({"entities": [{"name": "Canvas", "components": [{"type": "Canvas"}],
     "children": [{"template": "templates/status_ui.json"}]}]})"));
  game.Step();
  PlayerStatusUI* status = PlayerStatusUI::instance;
  ASSERT_NE(status, nullptr);
  EXPECT_EQ(status->healthValueText->GetText(), "0 / 0");
  // An explicit refresh without a player must leave the text alone and not crash.
  status->UpdateHealthUI();
  EXPECT_EQ(status->healthValueText->GetText(), "0 / 0");
  // Loading another scene destroys the display, which must clear the shared `instance` rather than
  // leave it dangling.
  ASSERT_TRUE(game.LoadScene(R"({"entities": [{"name": "Empty"}]})"));
  EXPECT_EQ(PlayerStatusUI::instance, nullptr);
}

}  // namespace
}  // namespace kb
