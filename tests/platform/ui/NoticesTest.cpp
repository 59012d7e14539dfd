// Notices to the player: a save that fails tells the player, not only the log.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/graphics/Graphics.h"
#include "platform/graphics/ScreenOverlay.h"
#include "platform/ui/Notices.h"
#include "support/TestGame.h"

namespace kb {
namespace {

TEST(NoticesTest, AFailedSaveShowsANoticeThatFadesAndReturnsOnlyOnceAMinute) {
  test::TestGame game;
  Notices* notices = game->FindService<Notices>();
  ASSERT_NE(notices, nullptr);
  ASSERT_TRUE(game.LoadScene(R"({"entities": []})"));
  EXPECT_EQ(notices->Current(), "");

  // A folder where the save's temp file must go: every write fails.
  std::filesystem::create_directory(game.dataDir() + "/store.json.tmp." + std::to_string(::getpid()));
  game->store().SetInt("PlayerCoins", 3);
  EXPECT_FALSE(game->store().Flush());
  EXPECT_EQ(notices->Current(), Notices::kSaveFailedText);
  EXPECT_TRUE(game.log().ContainsError("progress is not being saved"));

  game->SetTimeScale(0.0f);  // a paused game still sees it go
  game.StepSeconds(static_cast<float>(Notices::kShowSeconds) + 0.5f);
  EXPECT_EQ(notices->Current(), "");
  game->store().Flush();
  EXPECT_EQ(notices->Current(), "") << "a second failure within a minute is only logged";
  game.StepSeconds(static_cast<float>(Notices::kSaveFailedRepeatSeconds));
  game->store().Flush();
  EXPECT_EQ(notices->Current(), Notices::kSaveFailedText);

  // Once the way is clear the save goes through.
  std::filesystem::remove(game.dataDir() + "/store.json.tmp." + std::to_string(::getpid()));
  EXPECT_TRUE(game->store().Flush());
  EXPECT_FALSE(game->store().LastSaveFailed());
}

// On a phone held upright the notice is narrower than its text: it breaks between words
// and its box stays inside the screen; a wide window shows it on one line.
TEST(NoticesTest, TheNoticeFitsTheScreenOfAnyShape) {
  struct Size {
    int width, height;
    bool oneLine;
  };
  for (const Size size : {Size{1280, 720, true}, Size{720, 1280, false}, Size{1080, 2340, false}, Size{800, 600, true}, Size{300, 1200, false}}) {
    SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
    test::TestGame game{test::TestGameOptions{.width = size.width, .height = size.height}};
    ASSERT_TRUE(game.LoadScene(R"({"entities": []})"));
    Notices* notices = game->FindService<Notices>();
    ASSERT_NE(notices, nullptr);
    notices->Show(Notices::kSaveFailedText);
    game.Step();
    std::string joined;
    for (const std::string& line : notices->Lines()) joined += (joined.empty() ? "" : " ") + line;
    EXPECT_EQ(joined, Notices::kSaveFailedText);
    EXPECT_EQ(notices->Lines().size() == 1, size.oneLine);
    const Vec2 screen = game->graphics->overlay().Size();
    const Rect box = notices->Box();
    EXPECT_GE(box.x, 0.0f);
    EXPECT_LE(box.x + box.w, screen.x);
    EXPECT_GE(box.y, 0.0f);
    EXPECT_GT(box.h, 0.0f);
  }
}

}  // namespace
}  // namespace kb
