// A level's title card and the intro's pictures, on scaled game time.

#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "player/PlayerHealth.h"
#include "screens/CutSceneController.h"
#include "screens/PauseGameManager.h"
#include "screens/StartGameUIController.h"
#include "support/TestGame.h"

namespace kb {
namespace {

// Builds a small level with the title card controller on "Card". `alpha` is the black image's
// starting opacity and `speed` the transition speed in alpha per second: 3 clears a full black in
// a third of a second, 0.05 would need 20. The image sits on "Fade", a child of "Black", so it
// goes when "Black" is removed.
std::string TitleCardScene(float alpha, float speed) {
  return R"({"entities": [
    {"name": "In Game", "active": false},
    {"name": "Card", "components": [{"type": "Canvas"},
       {"type": "StartGameUIController", "blackScreenTransition": "Card/Black", "levelTitle": "Card/Title",
        "levelName": "Card/Title/Name", "inGameUi": "In Game", "transitionSpeed": )" +
         std::to_string(speed) + R"(}],
     "children": [
       {"name": "Black", "children": [{"name": "Fade", "components": [{"type": "Image", "color": [0, 0, 0, )" +
         std::to_string(alpha) + R"(]}]}]},
       {"name": "Title", "active": false, "children": [{"name": "Name", "components": [{"type": "TextLabel", "text": "Level 1"}]}]}]}
  ]})";
}

TEST(StartGameUIControllerTest, TheControlsStayHiddenFor6Point1SecondsOfGameTime) {
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE("time scale " + std::to_string(scale));
    test::TestGame game;
    ASSERT_TRUE(game.LoadScene(TitleCardScene(1.0f, 3.0f)));
    game->SetTimeScale(scale);
    // Turns game seconds into the real time to step: at scale 0.5, 0.1 game seconds take 0.2 real
    // ones. Both scales must therefore meet the same marks.
    const auto gameSeconds = [&](float s) { game.StepSeconds(s / scale); };
    Ref<Entity> inGame = game.Find("In Game");
    gameSeconds(0.1f);
    EXPECT_TRUE(game.Find("Title")->activeSelf());
    // 6.05 s falls in the gap between the card's removal at 6 s and the controls at 6.1 s, so the
    // two events are checked apart.
    gameSeconds(5.95f);  // 6.05 s
    EXPECT_FALSE(inGame->activeSelf());
    EXPECT_EQ(game.Find("Black"), nullptr);  // the card went at 6 s
    EXPECT_EQ(game.Find("Title"), nullptr);
    gameSeconds(0.1f);  // 6.15 s
    EXPECT_TRUE(inGame->activeSelf());
  }
}

TEST(StartGameUIControllerTest, AFrozenGameHoldsTheCard) {
  test::TestGame game;
  ASSERT_TRUE(game.LoadScene(TitleCardScene(1.0f, 3.0f)));
  // The card gets one running frame before time stops.
  game.Step();
  game->SetTimeScale(0.0f);  // a pause screen opened
  // Ten real seconds are well past the 6.1 the card would need, so a card that ran on unscaled
  // time would be gone.
  game.StepSeconds(10.0f);
  EXPECT_NE(game.Find("Black"), nullptr);
  EXPECT_FALSE(game.Find("In Game")->activeSelf());
}

TEST(StartGameUIControllerTest, TheOverlayFadesInAThirdOfASecondWhileTheNameGrows) {
  test::TestGame game;
  ASSERT_TRUE(game.LoadScene(TitleCardScene(1.0f, 3.0f)));
  // The card's flag and the image's alpha are followed together, since the flag must drop when the
  // alpha reaches 0.
  auto* card = game.Find("Card")->GetComponent<StartGameUIController>();
  const Image* fade = game.Find("Fade")->GetComponent<Image>();
  // At 3 s the overlay is still fully black; the fade starts just after.
  game.StepSeconds(3.0f);
  EXPECT_FLOAT_EQ(fade->color.a, 1.0f);
  // About 0.2 s into the fade, at 3 per second, some 0.6 of the alpha is gone and about 0.4 left.
  game.StepSeconds(0.2f);
  EXPECT_TRUE(card->startFadeOut);
  EXPECT_GT(fade->color.a, 0.0f);
  // 0.45 s after the 3 s mark is past the third of a second the fade needs. The alpha must end at
  // exactly 0, not below.
  game.StepSeconds(0.25f);
  EXPECT_FALSE(card->startFadeOut);
  EXPECT_FLOAT_EQ(fade->color.a, 0.0f);
  EXPECT_EQ(fade->color.r, 0.0f);
  const Vec3 grown = game.Find("Name")->localScale();
  // The name grows by 1 per second of fade, so a third of a second gives about 1.333; the
  // tolerance allows for the fade ending on a whole frame.
  EXPECT_NEAR(grown.x, 1.0f + 1.0f / 3.0f, 0.04f);
  EXPECT_FLOAT_EQ(grown.x, grown.y);
  game.StepSeconds(1.0f);
  EXPECT_FLOAT_EQ(game.Find("Name")->localScale().x, grown.x);  // stops with the fade
}

TEST(StartGameUIControllerTest, ATransparentOverlayEndsTheFadeOnItsFirstStep) {
  test::TestGame game;
  ASSERT_TRUE(game.LoadScene(TitleCardScene(0.0f, 3.0f)));
  auto* card = game.Find("Card")->GetComponent<StartGameUIController>();
  // The overlay starts at alpha 0, so there is nothing to fade. The two frames after 3 s carry the
  // card over the fade's start, and the name must not have grown at all.
  game.StepSeconds(3.0f);
  game.Step(2);
  EXPECT_FALSE(card->startFadeOut);
  EXPECT_FLOAT_EQ(game.Find("Name")->localScale().x, 1.0f);
}

TEST(StartGameUIControllerTest, ATooSlowFadeEndsWithTheOverlay) {
  test::TestGame game;
  // At 0.05 per second, the 2.9 s up to the first check take off only about 0.145 of the alpha, so
  // the fade is still running when the card is due to go at 6 s.
  ASSERT_TRUE(game.LoadScene(TitleCardScene(1.0f, 0.05f)));
  auto* card = game.Find("Card")->GetComponent<StartGameUIController>();
  game.StepSeconds(5.9f);
  EXPECT_TRUE(card->startFadeOut);
  // Read now because the name is removed with the card.
  const float nameScale = game.Find("Name")->localScale().x;
  // 6.2 s in all: the overlay has been destroyed under a running fade. The controller must drop
  // its flag, and its reference to the image must read as null.
  game.StepSeconds(0.3f);
  EXPECT_FALSE(card->startFadeOut);
  EXPECT_EQ(card->blackScreenImage.Get(), nullptr);
  EXPECT_EQ(game.Find("Black"), nullptr);
  game.StepSeconds(1.0f);
  EXPECT_TRUE(game.Find("In Game")->activeSelf());
  EXPECT_GT(nameScale, 1.0f);
}

TEST(StartGameUIControllerTest, Level1OpensWithItsTitleAndHidesItsControlsMeanwhile) {
  test::TestGame game;
  ASSERT_TRUE(game->LoadSceneNow("Level 1"));
  game.Step();
  // Held as a Ref over the wait, so the same entity is checked before and after the card.
  Ref<Entity> controls = game.Find("In-Game UI");
  ASSERT_TRUE(controls);
  EXPECT_FALSE(controls->activeSelf());
  EXPECT_TRUE(game->FindPath("Title Card/Level Title")->activeSelf());
  game.StepSeconds(6.2f);
  EXPECT_TRUE(controls->activeSelf());
  EXPECT_EQ(game->FindPath("Title Card/Black Screen"), nullptr);
}

// A screen opened while the card is up shows over the level, not over the card's black;
// closing it brings the card back as it stood (the fade's alpha kept, the title where it
// was), and the controls still wait for the card's own 6.1 s.
struct ScreenOverCardCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  float pauseAt;  // game seconds into the level; 0: the ninja dies at once instead
  bool midFade;   // the black has partly faded when the screen opens
};

class ScreenOverTitleCardTest : public ::testing::TestWithParam<ScreenOverCardCase> {};

// Opens a screen while the card is up, notes how the card stood, leaves the screen up and closes
// it. The card must be back unchanged and still end at its own time after the level's start.
TEST_P(ScreenOverTitleCardTest, TheScreenShowsOverTheLevelAndTheCardComesBackAsItStood) {
  const ScreenOverCardCase& c = GetParam();
  test::TestGame game;
  ASSERT_TRUE(game->LoadSceneNow("Level 1"));
  // The game clock at load; the last wait is worked out from it.
  const double start = game->time().time;
  // Refs, because the card destroys these entities at its end and the last checks need to see them
  // turn false. `fade` is a plain pointer into the black screen and must not be used after that.
  Ref<Entity> black = game->FindPath("Title Card/Black Screen");
  Ref<Entity> title = game->FindPath("Title Card/Level Title");
  Ref<Entity> controls = game.Find("In-Game UI");
  ASSERT_TRUE(black && title && controls);
  const Image* fade = black->GetComponentInChildren<Image>(true);
  Ref<Entity> screen;
  if (c.pauseAt > 0.0f) {
    game.StepSeconds(c.pauseAt);
    screen = game->FindPath("Screens/Pause Screen");
    screen->GetComponent<PauseGameManager>()->PauseGame();
  } else {
    Entity* player = game.Find("Player");
    player->SetPosition(game.Find("Checkpoint 1")->Position() + Vec2{0, 0.7f});  // lights it
    game.Step(3);
    // Far more damage than the player's health, so one hit kills.
    player->GetComponent<PlayerHealth>()->TakeDamage(100000);
    game.StepSeconds(2.0f);  // the death animation ends and calls for the death screen
    screen = game->FindPath("Screens/Death Screen");
  }
  // One frame for the card to give way to the screen before its state is read.
  game.Step();
  const float alpha = fade->color.a;
  // Both bounds are strict: a case not marked as mid-fade must find the black untouched or fully
  // gone, so a changed pause time that misses the fade fails here.
  EXPECT_EQ(c.midFade, alpha > 0.0f && alpha < 1.0f) << alpha;
  EXPECT_TRUE(screen->ActiveInHierarchy());
  EXPECT_FALSE(black->ActiveInHierarchy());
  EXPECT_FALSE(title->ActiveInHierarchy());
  EXPECT_FALSE(controls->activeSelf());

  game.StepSeconds(2.0f);  // the screen stays up a while; the card does not move on
  if (c.pauseAt > 0.0f)
    screen->GetComponent<PauseGameManager>()->ResumeGame();
  else
    game->FindPath("Screens/Death Screen/Panel/Respawn")->GetComponent<Button>()->Click();
  // No frame runs between closing the screen and these checks, so the card has to be restored by
  // the closing itself. The alpha is compared exactly, as nothing may have faded meanwhile.
  EXPECT_FALSE(screen->activeSelf());
  EXPECT_EQ(game->timeScale(), 1.0f);
  EXPECT_TRUE(black->activeSelf());
  EXPECT_TRUE(title->activeSelf());
  EXPECT_EQ(fade->color.a, alpha);
  game.Step();
  EXPECT_FALSE(controls->activeSelf()) << "the controls came up before the card was over";

  // Steps what is left up to 6.2 s of game time. With about 1 s used before the pause, roughly 5.2
  // s remain, however long the screen stayed up.
  game.StepSeconds(6.2f - static_cast<float>(game->time().time - start));
  EXPECT_TRUE(controls->activeSelf());
  EXPECT_FALSE(black);  // the card ended on its own time
  EXPECT_FALSE(title);
}

// The last argument names the cases after their `name`; without it they would show as bare
// indices.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenOverTitleCardTest,
                         ::testing::Values(ScreenOverCardCase{"PauseOverTheTitle", 1.0f, false},
                                           ScreenOverCardCase{"PauseMidFade", 3.15f, true},
                                           ScreenOverCardCase{"DeathOverTheTitle", 0.0f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the intro -----------------------------------------------------------------------

std::string IntroScene(int pictures, float delay) {
  // The skip button comes first, so each picture can be added with a leading comma, and the list
  // stays valid JSON with no pictures at all.
  std::string children = R"({"name": "Skip", "components": [{"type": "Button", "onClick": [
      {"entity": "Intro", "component": "CutSceneController", "op": "LoadFirstLevel"}]}]})";
  std::string refs;
  for (int i = 0; i < pictures; ++i) {
    children += R"(, {"name": "P)" + std::to_string(i) + R"(", "active": false})";
    // The first reference takes no comma: two pictures give "Intro/P0","Intro/P1" and none gives
    // an empty array.
    refs += std::string(i ? "," : "") + "\"Intro/P" + std::to_string(i) + "\"";
  }
  return R"({"entities": [{"name": "Intro", "components": [{"type": "CutSceneController", "delay": )" +
         std::to_string(delay) + R"(, "imageBlocks": [)" + refs + "]}], \"children\": [" + children + "]}]}";
}

TEST(CutSceneControllerTest, ThreePicturesOfTwoSecondsLastSixSecondsOneAtATime) {
  test::TestGame game;
  ASSERT_TRUE(game->LoadSceneFromText(IntroScene(3, 2.0f), "Intro"));
  // One digit per picture, so a single comparison shows both that the right one is up and that the
  // others are hidden: "010" is the second alone.
  const auto shown = [&] {
    std::string out;
    for (int i = 0; i < 3; ++i) out += game.Find(std::string("P").append(std::to_string(i)))->activeSelf() ? '1' : '0';
    return out;
  };
  // The checks at 1, 3 and 5 s fall in the middle of the two-second turns, away from the changes.
  game.StepSeconds(1.0f);
  EXPECT_EQ(shown(), "100");
  game.StepSeconds(2.0f);
  EXPECT_EQ(shown(), "010");
  game.StepSeconds(2.0f);
  EXPECT_EQ(shown(), "001");
  game.StepSeconds(0.9f);  // 5.9 s
  EXPECT_EQ(game->ActiveSceneName(), "Intro");
  // 6.1 s, just past 3 * 2 s.
  game.StepSeconds(0.2f);
  EXPECT_EQ(game->ActiveSceneName(), "Level 1");
}

TEST(CutSceneControllerTest, SkipLoadsTheFirstLevelAtOnce) {
  test::TestGame game;
  ASSERT_TRUE(game->LoadSceneFromText(IntroScene(3, 2.0f), "Intro"));
  game.StepSeconds(0.5f);
  game.Find("Skip")->GetComponent<Button>()->Click();
  game.Step();
  EXPECT_EQ(game->ActiveSceneName(), "Level 1");
  // The scene name alone would not show a load that failed along the way; the log does.
  EXPECT_EQ(game.log().Count("cannot load"), 0);
}

TEST(CutSceneControllerTest, NoPicturesGoStraightOn) {
  test::TestGame game;
  ASSERT_TRUE(game->LoadSceneFromText(IntroScene(0, 2.0f), "Intro"));
  // The delay of 2 s belongs to a picture, so with none a single frame is enough.
  game.Step();
  EXPECT_EQ(game->ActiveSceneName(), "Level 1");
}

TEST(CutSceneControllerTest, TheShippedIntroTellsItsStoryAndEndsInLevel1) {
  test::TestGame game;
  ASSERT_TRUE(game->LoadSceneNow("Intro"));
  auto* intro = game->FindPath("Intro Canvas")->GetComponent<CutSceneController>();
  ASSERT_NE(intro, nullptr);
  EXPECT_GE(intro->imageBlocks.size(), 3u);
  EXPECT_LE(intro->imageBlocks.size(), 5u);
  // Checked before the first frame: the pictures are stored hidden, and the controller brings them
  // up.
  for (const Ref<Entity>& p : intro->imageBlocks) EXPECT_FALSE(p->activeSelf()) << p->name();
  // The length is computed from the scene's own delay and picture count, so retiming the intro
  // does not break the test. `intro` belongs to the scene that ends here and must not be used
  // afterwards.
  game.StepSeconds(intro->delay * static_cast<float>(intro->imageBlocks.size()) + 0.1f);
  EXPECT_EQ(game->ActiveSceneName(), "Level 1");
}

}  // namespace
}  // namespace kb
