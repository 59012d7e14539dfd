#pragma once
// What the three in-level screens (pause, death, level complete) share: opening one
// freezes the game, hides the in-game UI and holds the player's actions, so the keys and
// buttons that work the screen (Space, Enter, gamepad south) neither jump nor strike, now
// or when play resumes; closing it gives the in-game UI and the actions back. A screen
// opened while the level's title card is still up shows over the level, not over the
// card's black. Restart, main menu and quit are the same on every screen.

#include <string_view>

#include "platform/core/Object.h"

namespace kb {

class AudioSource;
class Component;
class Entity;
class StartGameUIController;

namespace screens {

/// The name of the players' action map that an open screen holds.
inline constexpr std::string_view kPlayerActionMap = "Player";

/// A hold on the player's actions, taken when a screen opens and given back when it
/// closes (also when its scene unloads). Taking or giving twice does nothing.
class PlayerActionsHold {
 public:
  void Take(Component& owner);
  void Give(Component& owner);

 private:
  bool held_ = false;
};

void ShowInGameUI(const Ref<Entity>& inGameUI, bool shown);

/// What an open screen puts away of the level's own UI, and gives back as it closes: the
/// in-game UI, and the title card's black and title while the card is still showing.
/// Closing shows the in-game UI again, except while the title card has yet to bring it
/// up for the first time: then the card shows it when its time comes.
class LevelUiCover {
 public:
  void Cover(Component& owner, const Ref<Entity>& inGameUI);
  void Uncover(const Ref<Entity>& inGameUI);

 private:
  bool covering_ = false;
  bool uiWasShown_ = false;
  Ref<StartGameUIController> card_;
};
void PlayOpeningSound(const Ref<AudioSource>& enableSFX);

/// Time scale 1, `screen` closed, the active level loaded again (at the end of the frame).
void RestartLevel(Component& owner, const Ref<Entity>& screen);
/// Time scale 1, `screen` closed, the main menu loaded (at the end of the frame).
void LoadMainMenu(Component& owner, const Ref<Entity>& screen);
/// Saves what the store holds, then ends the game after this frame.
void QuitGame(Component& owner);

/// True while a death or level-complete screen is shown (the pause screen stays shut then).
bool EndScreenShown(Component& owner);

}  // namespace screens
}  // namespace kb
