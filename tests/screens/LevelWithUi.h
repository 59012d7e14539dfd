#pragma once
// A level whose in-game UI shows from its first frame, without waiting for the level's
// title card to finish.

#include <gtest/gtest.h>

#include <string>

#include "support/TestGame.h"

namespace kb::test {

/// Loads `scene`, runs its first frame and shows its "In-Game UI"; false when the scene
/// does not load.
inline bool LoadLevelShowingUi(TestGame& game, const std::string& scene) {
  const bool loaded = game->LoadSceneNow(scene);
  game.Step();
  Entity* ui = game->FindEntity("In-Game UI", true);
  EXPECT_NE(ui, nullptr) << scene << " has no In-Game UI";
  if (ui) ui->SetActive(true);
  return loaded;
}

}  // namespace kb::test
