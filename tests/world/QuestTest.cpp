// Quests: the registry's states and log lines, the quest giver's operations, the item
// that completes a quest, and the registry outliving level loads but not the program.

#include <gtest/gtest.h>

#include "world/QuestFixture.h"

namespace kb {
namespace {

TEST(QuestTest, RegistryMovesANameFromAbsentToStartedToCompletedOnly) {
  test::QuestGame g;
  QuestManager& r = g.Registry();
  EXPECT_FALSE(r.IsQuestActive("Q"));
  EXPECT_FALSE(r.IsQuestCompleted("Q"));
  r.CompleteQuest("Q");  // never started: nothing
  EXPECT_FALSE(r.questStates.contains("Q"));
  r.StartQuest("Q");
  r.StartQuest("Q");
  EXPECT_TRUE(r.IsQuestActive("Q"));
  EXPECT_FALSE(r.IsQuestCompleted("Q"));
  r.CompleteQuest("Q");
  r.CompleteQuest("Q");
  r.StartQuest("Q");  // no way back
  EXPECT_TRUE(r.IsQuestCompleted("Q"));
  EXPECT_TRUE(r.IsQuestActive("Q"));  // a completed quest still counts as given
  EXPECT_EQ(g.game.log().Count("Quest 'Q' started."), 1);
  EXPECT_EQ(g.game.log().Count("Quest 'Q' completed."), 1);
}

TEST(QuestTest, StartingAQuestInProgressDoesNothingAndTheRegistryLogsItOnce) {
  test::QuestGame g;
  int started = 0;
  g.quest->OnQuestStarted.Add([&] { ++started; });
  g.quest->StartQuest();
  g.quest->StartQuest();
  g.quest->InteractWithQuest();  // in progress: a check, not a second start
  EXPECT_EQ(started, 1);
  EXPECT_EQ(g.game.log().Count("Quest 'Lost Charm' started."), 1);
  EXPECT_EQ(g.game.log().Count("Квест начат."), 1);
  EXPECT_EQ(g.game.log().Count("Квест выполнен."), 0);  // the charm is still out there
}

TEST(QuestTest, ItemTouchedBeforeTheQuestStaysAndAfterItCompletesTheQuestAndGoes) {
  test::QuestGame g;
  g.MoveTo(test::kAtItem);
  EXPECT_TRUE(g.game.Find("Charm")->activeSelf());
  EXPECT_FALSE(g.Registry().IsQuestActive("Lost Charm"));
  EXPECT_FALSE(g.Registry().IsQuestActive("Jingle"));  // its hook waits for the quest
  g.MoveTo(test::kAway);
  g.quest->StartQuest();
  g.MoveTo(test::kAtItem);
  EXPECT_FALSE(g.game.Find("Charm")->activeSelf());
  EXPECT_TRUE(g.Registry().IsQuestCompleted("Lost Charm"));
  EXPECT_TRUE(g.Registry().IsQuestActive("Jingle"));
  EXPECT_EQ(g.game.log().Count("Quest 'Lost Charm' completed."), 1);
}

TEST(QuestTest, SomethingElseTouchingTheItemLeavesIt) {
  test::QuestGame g;
  g.quest->StartQuest();
  g.game.Find("Walker")->SetTag("Untagged");
  g.MoveTo(test::kAtItem);
  EXPECT_TRUE(g.game.Find("Charm")->activeSelf());
  EXPECT_FALSE(g.Registry().IsQuestCompleted("Lost Charm"));
}

TEST(QuestTest, TalkingThroughTheLinesGivesTheQuestAndAfterTheFetchReportsItDoneOnce) {
  test::QuestGame g(R"(["please", "find it"])");
  int completed = 0;
  g.quest->OnQuestCompleted.Add([&] { ++completed; });
  g.MoveTo(test::kAtCharacter);
  g.PressE();
  EXPECT_FALSE(g.Registry().IsQuestActive("Lost Charm"));
  g.PressE();  // past the last line
  EXPECT_TRUE(g.Registry().IsQuestActive("Lost Charm"));
  g.PressE();
  g.PressE();  // talked through again before the fetch: no thanks yet
  EXPECT_FALSE(g.Registry().IsQuestActive("Thanks"));
  g.MoveTo(test::kAtItem);
  g.MoveTo(test::kAtCharacter);
  g.PressE();
  g.PressE();
  g.PressE();
  g.PressE();  // the talk ends twice more after the fetch
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(g.game.log().Count("Quest 'Thanks' started."), 1) << "the giver's thanks hook runs once, at the report";
  EXPECT_EQ(g.game.log().Count("Квест выполнен."), 1);
  EXPECT_EQ(g.game.log().Count("Квест начат."), 1);  // never handed out again
}

TEST(QuestTest, StatesSurviveALevelLoadAndASecondRegistryGoes) {
  test::QuestGame g;
  g.quest->StartQuest();
  QuestManager* first = QuestManager::Instance.Get();
  g.game.LoadScene(test::QuestScene(R"(["x"])"));  // the next level carries a registry too
  g.game.Step(2);
  EXPECT_EQ(QuestManager::Instance.Get(), first);
  EXPECT_EQ(g.game->FindAll<QuestManager>().size(), 1u);
  EXPECT_TRUE(QuestManager::Instance->IsQuestActive("Lost Charm"));
}

// A restart of the level brings a fresh giver, who reports the done quest again; its
// thanks (the reward hook) are not paid a second time.
TEST(QuestTest, TheGiversThanksArePaidOnceOverARestartOfTheLevel) {
  test::QuestGame g(R"(["please"])");
  g.MoveTo(test::kAtCharacter);
  g.PressE();  // given
  g.MoveTo(test::kAtItem);
  g.MoveTo(test::kAtCharacter);
  g.PressE();  // reported: thanks paid
  ASSERT_EQ(g.game.log().Count("Quest 'Thanks' started."), 1);
  g.game.LoadScene(test::QuestScene(R"(["please"])"));
  g.game.Step(2);
  g.MoveTo(test::kAtCharacter);
  g.PressE();
  EXPECT_EQ(g.game.log().Count("Квест выполнен."), 2) << "the fresh giver reports the quest done";
  EXPECT_EQ(g.game.log().Count("Quest 'Thanks' started."), 1) << "and pays its thanks only once";
}

// The quest's state decides whether a level loaded again (a restart, a return) lays the
// item out: once fetched it is gone for the run, and its collected hook does not run
// again; an item whose quest was never given or is still on stays to be fetched.
TEST(QuestTest, AReloadedLevelLaysTheItemOutOnlyWhileItsQuestIsNotDone) {
  struct Case {
    const char* what;
    bool given;
    bool fetched;
    bool itemBack;
  } cases[] = {{"never given", false, false, true}, {"given", true, false, true}, {"fetched", true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::QuestGame g;
    if (c.given) g.quest->StartQuest();
    if (c.fetched) g.MoveTo(test::kAtItem);
    ASSERT_EQ(g.Registry().IsQuestCompleted("Lost Charm"), c.fetched);
    g.game.LoadScene(test::QuestScene(R"(["x"])"));
    g.game.Step(2);
    EXPECT_EQ(g.game.Find("Charm")->activeSelf(), c.itemBack);
    EXPECT_EQ(g.game.log().Count("Quest 'Jingle' started."), c.fetched ? 1 : 0);
    if (!c.given) continue;
    g.MoveTo(test::kAtItem);  // a quest still on is completed by the item laid out again
    EXPECT_TRUE(g.Registry().IsQuestCompleted("Lost Charm"));
    EXPECT_FALSE(g.game.Find("Charm")->activeSelf());
  }
}

TEST(QuestTest, StatesAreLostWhenTheProgramEnds) {
  {
    test::QuestGame g;
    g.quest->StartQuest();
    ASSERT_TRUE(QuestManager::Instance->IsQuestActive("Lost Charm"));
  }
  test::QuestGame again;
  EXPECT_FALSE(again.Registry().IsQuestActive("Lost Charm"));
  EXPECT_TRUE(again.Registry().questStates.empty());
}

}  // namespace
}  // namespace kb
