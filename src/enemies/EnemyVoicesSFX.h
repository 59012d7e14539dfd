#pragma once
// An enemy's idle chatter: every four seconds of game time it says one of its voice
// lines, chosen at random.

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace kb {

class AudioClip;
class AudioSource;

class EnemyVoicesSFX : public Component {
 public:
  std::vector<std::shared_ptr<AudioClip>> voiceSFX;
  Ref<AudioSource> audioSource;

  void OnFirstFrame() override;
  void OnEnable() override;

 private:
  Routine PlayRandomVoiceSFX();

  RoutineHandle loop_ = 0;
};

}  // namespace kb
