#pragma once
// How levels and their scenes are named and numbered. Level N is the scene
// "Level N" and stands at index N of the scene list: the unlock rule stores a scene
// index and the level select reads it back as a level number, so the two must agree.

#include <string>
#include <string_view>

namespace kb {

/// The store key of the highest level the player may open (1 when absent).
inline constexpr const char* kUnlockedLevelKey = "UnlockedLevel";

/// "Level " followed by the number in decimal.
std::string LevelSceneName(int level);
/// The level number of a scene named "Level N" (N a positive decimal number without
/// sign or leading zero), or 0 for any other name.
int LevelNumberOfScene(std::string_view sceneName);

}  // namespace kb
