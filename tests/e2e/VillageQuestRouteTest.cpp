// The village sandbox played headless from a recorded input file with a fixed seed: the
// ninja talks to the weaver, takes her quest, jumps into the pit and swings over it on the
// grappling hook, fetches the charm, swings back and returns it.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "platform/graphics/Camera.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/TextLabel.h"
#include "player/PlayerHealth.h"
#include "support/AllocationCounter.h"
#include "support/TestGame.h"
#include "world/GrapplingHook.h"
#include "world/QuestManager.h"

namespace kb {
namespace {

/// Index of the first log line equal to `text`, or -1.
int LineIndex(const LogCapture& log, std::string_view text) {
  for (size_t i = 0; i < log.Lines().size(); ++i)
    if (log.Lines()[i].text == text) return static_cast<int>(i);
  return -1;
}

TEST(VillageQuestRouteTest, RecordedRunFetchesTheCharmAcrossThePit) {
  test::TestGame game{test::TestGameOptions{.seed = 3}};
  ASSERT_TRUE(game.PlayRecording("Village Sandbox", "village_quest_route.txt"));
  Ref<Entity> player = game.Find("Player");
  Ref<Entity> farmer = game.Find("Farmer");
  Ref<Entity> charm = game.Find("Lost Charm");
  Entity* textEntity = game->FindPath("Dialogue Canvas/Dialogue Panel/Text");
  ASSERT_TRUE(player && farmer && charm && textEntity);
  const TextLabel* text = textEntity->GetComponent<TextLabel>();
  const GrapplingHook* hook = player->GetComponent<GrapplingHook>();
  const bool trace = std::getenv("KB_TRACE_ROUTE") != nullptr;

  float lowestOverPit = 100.0f;
  bool hookedGoing = false, hookedComing = false;
  for (int frame = 1; frame <= 720; ++frame) {
    game.Step();
    ASSERT_TRUE(player) << "the scene restarted at frame " << frame << " (the ninja fell)";
    const Vec2 p = player->Position();
    if (trace) {
      const Vec2 c = Camera::Main(game.engine())->entity().Position();
      std::printf("frame %d: %.2f %.2f camera %.2f %.2f hooked %d\n", frame, p.x, p.y, c.x, c.y, hook->IsHooked());
    }
    if (p.x > 22.0f && p.x < 35.0f) lowestOverPit = std::min(lowestOverPit, p.y);
    switch (frame) {
      case 2:  // the farmer turns to the ninja standing left of him...
        EXPECT_LT(farmer->localScale().x, 0.0f);
        break;
      case 89:  // ...and after it as it goes by; the weaver talks
        EXPECT_GT(farmer->localScale().x, 0.0f);
        EXPECT_TRUE(game.Find("Dialogue Panel")->activeSelf());
        EXPECT_FALSE(QuestManager::Instance->IsQuestActive("Lost Charm"));
        break;
      case 119:  // three lines later the quest is given, and her talk turns to it
        EXPECT_TRUE(QuestManager::Instance->IsQuestActive("Lost Charm"));
        EXPECT_EQ(text->GetText(),
                  "The charm is on the far side of the pit, by the stone lamp.");
        break;
      case 250:  // mid-swing over the pit
        hookedGoing = hook->IsHooked();
        EXPECT_FALSE(game.Find("Dialogue Panel")->activeSelf());
        break;
      case 390:  // landed beyond the pit, short of the charm
        EXPECT_GT(p.x, 36.0f);
        EXPECT_NEAR(p.y, 5.65f, 0.05f);
        EXPECT_TRUE(charm->activeSelf());
        break;
      case 410:
        EXPECT_FALSE(charm->activeSelf());
        EXPECT_TRUE(QuestManager::Instance->IsQuestCompleted("Lost Charm"));
        break;
      case 540:
        hookedComing = hook->IsHooked();
        break;
      case 689:  // back at the weaver, who thanks the ninja
        EXPECT_LT(p.x, 15.5f);
        EXPECT_NEAR(p.y, 5.65f, 0.05f);
        EXPECT_EQ(text->GetText(),
                  "My mother's charm! You brought it back. Thank you, kind ninja.");
        break;
      default:
        break;
    }
  }
  EXPECT_TRUE(hookedGoing);
  EXPECT_TRUE(hookedComing);
  // Jumping in, the ninja swings over the pit without sinking below the ground on either
  // side (the spikes' tips are at 1.4).
  EXPECT_GT(lowestOverPit, 5.0f);
  EXPECT_TRUE(player->GetComponent<PlayerHealth>()->isPlayerAlive);

  const LogCapture& log = game.log();
  EXPECT_EQ(log.Count("Quest 'Lost Charm' started."), 1);
  EXPECT_EQ(log.Count("Квест начат."), 1);
  EXPECT_EQ(log.Count("Quest 'Lost Charm' completed."), 1);
  EXPECT_EQ(log.Count("Квест выполнен."), 1);
  const int started = LineIndex(log, "Квест начат."), completed = LineIndex(log, "Quest 'Lost Charm' completed."),
            reported = LineIndex(log, "Квест выполнен.");
  EXPECT_TRUE(started < completed && completed < reported) << started << " " << completed << " " << reported;
}

}  // namespace
}  // namespace kb

namespace kb {
namespace {

// Talking and hanging on the rope are steady states of play: their frames reuse what
// they have.
TEST(VillageQuestRouteTest, TalkingAndHangingFramesAllocateNothing) {
  test::TestGame game{test::TestGameOptions{.seed = 3}};
  ASSERT_TRUE(game.PlayRecording("Village Sandbox", "village_quest_route.txt"));
  game.Step(83);  // standing by the weaver, her panel open
  ASSERT_TRUE(game.Find("Dialogue Panel")->activeSelf());
  {
    test::AllocationCounter allocations;
    game.Step(6);
    EXPECT_EQ(allocations.Stop(), 0);
  }
  game.Step(230 - 89);  // on the rope over the pit
  ASSERT_TRUE(game.Find("Player")->GetComponent<GrapplingHook>()->IsHooked());
  test::AllocationCounter allocations;
  game.Step(30);
  EXPECT_EQ(allocations.Stop(), 0);
}

// On a phone held upright the weaver's line is longer than the dialogue panel is wide:
// it is set smaller to stay inside the panel instead of running out under its border.
TEST(VillageQuestRouteTest, TheWeaversLineStaysInsideThePanelOnAPhone) {
  test::TestGame game{test::TestGameOptions{.seed = 3, .width = 720, .height = 1280}};
  ASSERT_TRUE(game.PlayRecording("Village Sandbox", "village_quest_route.txt"));
  game.Step(95);
  Entity* textEntity = game->FindPath("Dialogue Canvas/Dialogue Panel/Text");
  ASSERT_TRUE(textEntity && textEntity->ActiveInHierarchy());
  const TextLabel::LineCache& lines = textEntity->GetComponent<TextLabel>()->lineCache();
  ASSERT_GT(lines.lines.size(), 1u) << "the line wraps on a narrow screen";
  EXPECT_LE(lines.fittedSize * 1.2f * static_cast<float>(lines.lines.size()), lines.height);
}

}  // namespace
}  // namespace kb
