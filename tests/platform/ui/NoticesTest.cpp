// Notices to the player: a save that fails tells the player, not only the log.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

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

}  // namespace
}  // namespace kb
