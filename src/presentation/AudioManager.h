#pragma once
// The level's shared sounds: effects that belong to no one entity (a checkpoint lit, a
// pickup, a heal, a thrown shuriken, a crate hit) are played here by number, and the
// sword swings are picked at random. Each slot is an audio source entity of the scene
// with its own clip, volume and pitch; this component only starts them.
//
// Every level carries one through templates/level_audio.json. Callers reach it through
// `instance` and skip the sound when a scene has none.

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class AudioSource;

class AudioManager : public Component {
 public:
  /// The most recently created manager; empty once it is removed (scene unloaded).
  static AudioManager* instance;

  std::vector<Ref<AudioSource>> music;
  /// By index: 0 checkpoint, 4 heal, 5 key, 8 shurikens and secrets, 9 coin, 11 throw,
  /// 13 pickup refused, 14 breakable hit, 15 breakable broken, 16 hidden joke; the
  /// others are free for scene hooks.
  std::vector<Ref<AudioSource>> sfx;
  /// Interchangeable sword swings.
  std::vector<Ref<AudioSource>> katanaSFX;

  /// Starts the effect in slot `index` from the beginning (a sounding one restarts).
  void PlaySFX(int index);
  /// Starts the music track at `index` the same way.
  void PlayMusic(int index);
  /// Picks one sword swing at random; if that one is still sounding, this strike is silent.
  void PlayRandomKatanaSFX();

  void OnCreate() override;
  void OnRemove() override;

 private:
  void Start(const std::vector<Ref<AudioSource>>& slots, int index, const char* list);
};

}  // namespace kb
