// Hiding in hay stacks: the stealth button that shows inside one and hides or shows the
// ninja (by click, key and gamepad), the layer and the opacity that follow, the hay
// stack's damage for strikes inside it, everything undone on leaving, the swordsman's
// sight, and the stored damage that never takes the hay stack's value.

#include <gtest/gtest.h>

#include <functional>

#include "enemies/Destructible.h"
#include "enemies/EnemyMovement.h"
#include "platform/core/Store.h"
#include "platform/graphics/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "player/CombatFixture.h"
#include "player/PlayerStealth.h"
#include "player/StealthHayStack.h"
#include "progression/PlayerStats.h"

namespace kb {
namespace {

constexpr float kHayX = 5.0f;
constexpr float kAwayX = -6.0f;

// The phone controls (their stealth button starts hidden), a hay stack, and a crate to
// strike just beside it.
std::string StealthScene(const std::string& controls = R"({"template": "templates/touch_controls.json"})",
                         bool uiActive = true) {
  return std::string(R"({"name": "UI", "active": )") + (uiActive ? "true" : "false") +
         R"(, "components": [{"type": "Canvas"}], "children": [)" + controls + R"(]},
    {"template": "templates/hay_stack.json", "position": [5, 0]},
    {"name": "Crate", "template": "templates/crate.json", "position": [6.1, 0],
     "overrides": {"Destructible": {"maxHealth": 10000}}})";
}

struct StealthGame : test::CombatFixture {
  explicit StealthGame(const std::string& scene = StealthScene(), const std::string& dataDir = "")
      : CombatFixture(scene, "{}", dataDir) {
    stealth = player->GetComponent<PlayerStealth>();
    sprite = game->FindPath("Player/Sprite")->GetComponent<SpriteRenderer>();
    Step(2);
  }
  void MoveTo(float x) {
    player->GetComponent<PhysicsBody>()->SetPosition({x, 0.68f});
    Face(1.0f);
    Step(3);
  }
  Entity* ButtonEntity() { return game->FindPath("UI/Touch Controls/Player Controls Right/Stealth Button"); }
  Button* StealthButton() { return ButtonEntity()->GetComponent<Button>(); }
  bool ButtonShown() { return ButtonEntity()->ActiveInHierarchy(); }
  /// Strikes the crate once and says how much it took.
  int Strike() {
    auto* crate = Get<Destructible>("Crate");
    const int before = crate->health;
    attacking->PerformAttack();
    return before - crate->health;
  }
  float Alpha() { return sprite->GetColor().a; }
  std::string Layer() { return game->project().LayerName(player->layer()); }

  PlayerStealth* stealth = nullptr;
  SpriteRenderer* sprite = nullptr;
};

TEST(StealthTest, InsideAHayStackTheButtonShowsAndAStrikeWithoutHidingDeals500) {
  StealthGame g;
  EXPECT_FALSE(g.ButtonShown());
  EXPECT_EQ(g.Strike(), 0);  // out of reach from the start
  g.MoveTo(kHayX);
  EXPECT_TRUE(g.ButtonShown());
  EXPECT_TRUE(g.stealth->isInStealthZone);
  EXPECT_FALSE(g.stealth->isStealthEnabled);
  EXPECT_EQ(g.Strike(), 500);
  EXPECT_EQ(g.attacking->GetPlayerDamage(), 500);
  EXPECT_EQ(g.Alpha(), 1.0f);
  EXPECT_EQ(g.Layer(), "Player");
}

struct PressCase {
  const char* name;
  std::function<void(StealthGame&)> press;
};
class StealthPressTest : public ::testing::TestWithParam<PressCase> {};

TEST_P(StealthPressTest, TwoPressesHideAndShowTheNinja) {
  StealthGame g;
  g.game->input->QueueEvent(InputEvent::Of(InputEventType::PadConnect, 0));
  g.MoveTo(kHayX);
  GetParam().press(g);
  EXPECT_TRUE(g.stealth->isStealthEnabled);
  EXPECT_FLOAT_EQ(g.Alpha(), 0.3f);
  EXPECT_EQ(g.Layer(), "PlayerStealth");
  EXPECT_EQ(g.game->FindPath("Player/Sprite")->layer(), g.game->project().LayerIndex("Default"))
      << "only the ninja's own layer changes";
  EXPECT_EQ(g.Strike(), 500);
  GetParam().press(g);
  EXPECT_FALSE(g.stealth->isStealthEnabled);
  EXPECT_EQ(g.Alpha(), 1.0f);
  EXPECT_EQ(g.Layer(), "Player");
  EXPECT_TRUE(g.stealth->isInStealthZone);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, StealthPressTest,
    ::testing::Values(PressCase{"Click", [](StealthGame& g) { g.StealthButton()->Click(); }},
                      PressCase{"KeyQ", [](StealthGame& g) { g.Tap(KeyCode::Q); }},
                      PressCase{"GamepadRightShoulder",
                                [](StealthGame& g) {
                                  g.game->input->QueueEvent(
                                      InputEvent::PadButtonChange(0, GamepadButton::RightShoulder, true));
                                  g.Step();
                                  g.game->input->QueueEvent(
                                      InputEvent::PadButtonChange(0, GamepadButton::RightShoulder, false));
                                  g.Step();
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StealthTest, KeysDoNothingOutsideAHayStackOrBehindAnOpenScreen) {
  StealthGame g;
  g.Tap(KeyCode::Q);
  EXPECT_FALSE(g.stealth->isStealthEnabled);
  g.MoveTo(kHayX);
  g.game->SetTimeScale(0.0f);
  g.Tap(KeyCode::Q);
  EXPECT_FALSE(g.stealth->isStealthEnabled);
  g.game->SetTimeScale(1.0f);
  g.Tap(KeyCode::Q);
  EXPECT_TRUE(g.stealth->isStealthEnabled);
}

TEST(StealthTest, LeavingWhileHiddenRestoresVisibilityLayerButtonAndDamage) {
  StealthGame g;
  g.MoveTo(kHayX);
  g.StealthButton()->Click();
  ASSERT_TRUE(g.stealth->isStealthEnabled);
  g.MoveTo(kAwayX);
  EXPECT_FALSE(g.stealth->isStealthEnabled);
  EXPECT_FALSE(g.stealth->isInStealthZone);
  EXPECT_EQ(g.Alpha(), 1.0f);
  EXPECT_EQ(g.Layer(), "Player");
  EXPECT_FALSE(g.ButtonShown());
  EXPECT_FALSE(g.StealthButton()->OnClick().HasListener(g.stealth));
  EXPECT_EQ(g.attacking->GetPlayerDamage(), 1);
}

// The hurt blink fades the sprite and gives its alpha back; hiding or coming out in the
// middle of a blink keeps the stealth opacity.
TEST(StealthTest, HidingOrComingOutDuringTheHurtBlinkKeepsTheStealthOpacity) {
  StealthGame g;
  g.MoveTo(kHayX);
  for (bool hide : {true, false}) {
    SCOPED_TRACE(hide ? "hiding" : "coming out");
    if (!hide) g.Step(90);  // the last hit's cooldown over
    g.health->TakeDamage(1);
    g.Step(2);  // a blink under way
    g.StealthButton()->Click();
    ASSERT_EQ(g.stealth->isStealthEnabled, hide);
    g.Step(90);  // past the cooldown: the blink has ended
    EXPECT_FLOAT_EQ(g.Alpha(), hide ? 0.3f : 1.0f);
  }
}

TEST(StealthTest, ManyEntriesLeaveTheButtonConnectedOnce) {
  StealthGame g;
  for (int visit = 0; visit < 6; ++visit) {
    g.MoveTo(kHayX);
    ASSERT_EQ(g.StealthButton()->OnClick().ListenerCount(), 1u) << "visit " << visit;
    g.MoveTo(kAwayX);
    ASSERT_EQ(g.StealthButton()->OnClick().ListenerCount(), 0u) << "visit " << visit;
  }
  // The same operations called from elsewhere as well: still once.
  g.MoveTo(kHayX);
  g.stealth->OpenStealthButton();
  g.stealth->OpenStealthButton();
  EXPECT_EQ(g.StealthButton()->OnClick().ListenerCount(), 1u);
  g.StealthButton()->Click();
  EXPECT_TRUE(g.stealth->isStealthEnabled) << "one click, one toggle";
}

TEST(StealthTest, AStealthButtonWithoutAButtonIsReportedOnEachEntryAndTheDamageStillChanges) {
  StealthGame g(StealthScene(R"({"name": "Player Controls Right", "children": [
      {"name": "Stealth Button", "active": false}]})"));
  for (int visit = 1; visit <= 2; ++visit) {
    g.MoveTo(kHayX);
    EXPECT_EQ(g.game.log().Count("Stealth Button not found!"), visit);
    EXPECT_EQ(g.Strike(), 500);
    g.MoveTo(kAwayX);
    EXPECT_EQ(g.attacking->GetPlayerDamage(), 1);
  }
}

// A ninja made without the hiding part still takes the hay stack's damage inside it, and
// must get its own back on leaving.
TEST(StealthTest, LeavingGivesTheDamageBackToANinjaThatCannotHide) {
  StealthGame g;
  g.game->RemoveComponent(*g.stealth);
  g.Step();
  g.MoveTo(kHayX);
  EXPECT_EQ(g.Strike(), 500);
  g.MoveTo(kAwayX);
  EXPECT_EQ(g.attacking->GetPlayerDamage(), 1);
  EXPECT_FALSE(g.ButtonShown());
}

TEST(StealthTest, ALevelWithoutTheControlsLeavesHayStacksInert) {
  StealthGame g(StealthScene(R"({"name": "Other Controls"})"));
  g.MoveTo(kHayX);
  EXPECT_FALSE(g.stealth->isInStealthZone);
  EXPECT_EQ(g.Strike(), 1);
}

TEST(StealthTest, ControlsThatShowAfterTheNinjaWalkedInTakeEffectAtOnce) {
  StealthGame g(StealthScene(R"({"template": "templates/touch_controls.json"})", false));
  g.MoveTo(kHayX);
  EXPECT_FALSE(g.stealth->isInStealthZone);
  g.game.Find("UI")->SetActive(true);  // the level's UI comes up after its title card
  g.Step(2);
  EXPECT_TRUE(g.ButtonShown());
  EXPECT_TRUE(g.stealth->isInStealthZone);
  EXPECT_EQ(g.Strike(), 500);
}

TEST(StealthTest, TheSwordsmanDoesNotSeeAHiddenNinja) {
  StealthGame g(StealthScene() + R"(, {"name": "Guard", "template": "templates/enemy_swordsman.json",
      "position": [8, 0.7], "overrides": {"EnemyMovement": {"distanceLeft": 0.01, "distanceRight": 0.01}}})");
  auto* guard = g.Get<EnemyMovement>("Guard");
  g.MoveTo(kHayX);
  g.StealthButton()->Click();
  g.Step(60);
  EXPECT_FALSE(guard->isChasing);
  g.StealthButton()->Click();  // out of hiding within the guard's sight
  g.Step(5);
  EXPECT_TRUE(guard->isChasing);
}

// The hay stack's damage lives in memory only: a restart or a quit inside the hay stack
// finds the player's own damage stored (the process being killed is the e2e test's).
TEST(StealthTest, TheStoredDamageNeverTakesTheHayStacksValue) {
  test::TempDir data;
  {
    StealthGame g(StealthScene(), data.path());
    g.attacking->SetPlayerDamage(7);
    g.MoveTo(kHayX);
    g.StealthButton()->Click();
    EXPECT_EQ(g.Strike(), 500);
    EXPECT_EQ(g.game->store().GetInt(PlayerStats::DamageKey, -1), 7);
    EXPECT_EQ(Store(data.File("store.json")).GetInt(PlayerStats::DamageKey, -1), 7);
    // Restart inside the hay stack.
    ASSERT_TRUE(g.game->LoadSceneFromText(R"({"entities": []})"));
    g.Step(2);
    EXPECT_EQ(g.game->store().GetInt(PlayerStats::DamageKey, -1), 7);
  }
  EXPECT_EQ(Store(data.File("store.json")).GetInt(PlayerStats::DamageKey, -1), 7);
  StealthGame again(StealthScene(), data.path());
  EXPECT_EQ(again.attacking->GetPlayerDamage(), 7);
  EXPECT_EQ(again.game->store().GetInt(PlayerStats::DamageKey, -1), 7);
}

}  // namespace
}  // namespace kb
