// Talking to a character: the panel while the player stands by, stepping through the
// lines with E, the gamepad and the next button, and starting over on the next visit.

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "world/QuestFixture.h"

namespace kb {
namespace {

TEST(NPCTest, PanelIsHiddenUntilThePlayerComesAndAgainWhenItLeaves) {
  test::QuestGame g;
  EXPECT_FALSE(g.PanelShown());
  g.MoveTo(test::kAtCharacter);
  EXPECT_TRUE(g.PanelShown());
  EXPECT_TRUE(g.npc->isPlayerInRange);
  EXPECT_EQ(g.text->GetText(), "first");
  EXPECT_TRUE(g.NextShown());
  g.MoveTo(test::kAway);
  EXPECT_FALSE(g.PanelShown());
  EXPECT_FALSE(g.npc->isPlayerInRange);
}

TEST(NPCTest, LinesAdvanceWithEachWayOfGoingOnAndWrapToTheFirst) {
  test::QuestGame g;
  g.MoveTo(test::kAtCharacter);
  g.PressE();
  EXPECT_EQ(g.text->GetText(), "second");
  g.button->Click();
  EXPECT_EQ(g.text->GetText(), "third");
  g.game->input->QueueEvent(InputEvent::Of(InputEventType::PadConnect, 0));
  g.game->input->QueueEvent(InputEvent::PadButtonChange(0, GamepadButton::East, true));
  g.game.Step();
  EXPECT_EQ(g.text->GetText(), "first");
  EXPECT_EQ(g.npc->currentDialogueIndex, 0);
  g.game.Step(5);  // a held button goes on only once
  EXPECT_EQ(g.text->GetText(), "first");
}

TEST(NPCTest, EAwayFromTheCharacterAndWhileTimeStandsStillDoesNothing) {
  test::QuestGame g;
  g.PressE();
  EXPECT_EQ(g.npc->currentDialogueIndex, 0);
  g.MoveTo(test::kAtCharacter);
  g.game->SetTimeScale(0.0f);  // a screen is open over the play view
  g.PressE();
  EXPECT_EQ(g.text->GetText(), "first");
}

TEST(NPCTest, ComingBackStartsAtTheFirstLine) {
  test::QuestGame g;
  g.MoveTo(test::kAtCharacter);
  g.PressE();
  g.PressE();
  EXPECT_EQ(g.text->GetText(), "third");
  g.MoveTo(test::kAway);
  EXPECT_EQ(g.npc->currentDialogueIndex, 0);
  g.MoveTo(test::kAtCharacter);
  EXPECT_EQ(g.text->GetText(), "first");
}

TEST(NPCTest, OneLineShowsWithoutTheNextButtonAndEShowsItAgain) {
  test::QuestGame g(R"(["only"])");
  g.game.Find("Next")->SetActive(true);  // left on by another character sharing the panel
  g.MoveTo(test::kAtCharacter);
  EXPECT_EQ(g.text->GetText(), "only");
  EXPECT_FALSE(g.NextShown());
  g.PressE();
  EXPECT_EQ(g.text->GetText(), "only");
  EXPECT_EQ(g.npc->currentDialogueIndex, 0);
}

TEST(NPCTest, NoLinesLeaveTheTextAsItWasAndNeverEndATalk) {
  test::QuestGame g("[]");
  g.MoveTo(test::kAtCharacter);
  EXPECT_TRUE(g.PanelShown());
  EXPECT_EQ(g.text->GetText(), "(none)");
  g.PressE();
  EXPECT_EQ(g.text->GetText(), "(none)");
  EXPECT_FALSE(g.Registry().IsQuestActive("Lost Charm"));  // the end-of-talk hook never ran
}

TEST(NPCTest, AStartIndexBeyondTheLinesBeginsAtTheFirst) {
  test::QuestGame g;
  g.npc->currentDialogueIndex = 7;
  g.MoveTo(test::kAtCharacter);
  EXPECT_EQ(g.text->GetText(), "first");
}

TEST(NPCTest, TheNextButtonBelongsToTheCharacterOnlyWhileThePlayerIsThere) {
  test::QuestGame g;
  g.MoveTo(test::kAtCharacter);
  g.MoveTo(test::kAway);
  g.button->Click();  // nobody is talking: nothing changes
  EXPECT_EQ(g.npc->currentDialogueIndex, 0);
  EXPECT_EQ(g.button->OnClick().ListenerCount(), 0u);
  g.MoveTo(test::kAtCharacter);
  g.game.Find("Giver")->SetActive(false);  // the character goes while talking
  EXPECT_FALSE(g.PanelShown());
  EXPECT_EQ(g.button->OnClick().ListenerCount(), 0u);
}

// A villager placed in a level that lacks the shared dialogue panel is the level's
// fault: each reference the panel should satisfy is reported in the level's file, at the
// villager as the level names it (also deeper in the level's tree), with the template
// the reference comes from.
TEST(NPCTest, AVillagerWithoutItsPanelIsReportedInTheLevelAtTheVillagerAsPlaced) {
  test::TestGame game{test::TestGameOptions{.services = false}};
  ASSERT_TRUE(game->LoadSceneFromText(R"({"entities": [
    {"template": "templates/villager.json", "name": "Farmer Genji", "position": [3, 0]},
    {"name": "Square", "children": [{"template": "templates/villager.json", "name": "Hachi"}]}]})",
                                      "scenes/bare_village.json"));
  const auto& problems = game->LastLoadProblems();
  ASSERT_FALSE(problems.empty());
  std::set<std::string> villagers, fields;
  for (const LoadProblem& p : problems) {
    SCOPED_TRACE(p.Text());
    EXPECT_EQ(p.file, "scenes/bare_village.json");
    EXPECT_EQ(p.templateFile, "templates/villager.json");
    EXPECT_EQ(p.component, "NPC");
    villagers.insert(p.entity);
    fields.insert(p.field);
  }
  EXPECT_EQ(villagers, (std::set<std::string>{"Farmer Genji", "Square/Hachi"}));
  EXPECT_EQ(fields, (std::set<std::string>{"dialogueCanvas", "nextDialogueButton", "dialogueText", "nameText"}));
  EXPECT_TRUE(game.log().ContainsError(
      "scenes/bare_village.json: entity 'Farmer Genji' (from template templates/villager.json), component 'NPC', "
      "field 'dialogueCanvas': no entity 'Dialogue Canvas/Dialogue Panel'"));
}

}  // namespace
}  // namespace kb
