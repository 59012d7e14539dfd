#pragma once
// A level with a key gate, played from a fresh start: no key carried in from an earlier
// scene and no enemies counted, and the key is dropped again when the test ends.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "support/TestGame.h"
#include "world/EnemyControllerUI.h"
#include "world/Key.h"

namespace kb::test {

class KeyLevelFixture : public ::testing::Test {
 protected:
  KeyLevelFixture(std::string scene, std::uint64_t seed) : game{TestGameOptions{.seed = seed}}, scene_(std::move(scene)) {}
  void SetUp() override {
    Key::playerHaveKey = false;
    EnemyControllerUI::enemiesQuantity = 0;
    ASSERT_TRUE(game->LoadSceneNow(scene_));
  }
  void TearDown() override { Key::playerHaveKey = false; }

  TestGame game;

 private:
  std::string scene_;
};

}  // namespace kb::test
