#pragma once
// Loads the shipped inventory and stats assets into a headless game on a data folder.

#include <memory>

#include "platform/core/Engine.h"
#include "progression/PlayerInventory.h"
#include "progression/PlayerStats.h"
#include "support/TestGame.h"

namespace kb::test {

struct ProgressionGame {
  explicit ProgressionGame(const std::string& dataDir = "")
      : game(TestGameOptions{.dataDir = dataDir, .services = false}) {}

  PlayerInventory& Inventory() {
    std::string error;
    auto asset = std::dynamic_pointer_cast<PlayerInventory>(
        game->assets().GetDataAsset("data/PlayerInventory.json", error));
    return *asset;
  }
  PlayerStats& Stats() {
    std::string error;
    auto asset = std::dynamic_pointer_cast<PlayerStats>(game->assets().GetDataAsset("data/PlayerStats.json", error));
    return *asset;
  }
  Store& store() { return game->store(); }

  TestGame game;
};

}  // namespace kb::test
