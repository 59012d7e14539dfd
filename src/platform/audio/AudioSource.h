#pragma once
// A sound emitter on an entity. It has one voice of its own, which plays its `clip`
// (Play restarts it from the beginning), and may layer any number of one-shot sounds over
// it (PlayOneShot). IsPlaying follows the own voice only, for the clip's length at the
// source's pitch, counted in real time: sounds go on while the game is frozen by a time
// scale of 0 (the pause screen plays its opening sound) and stop counting only while the
// audio itself is paused (Pause, or the window has lost focus). The count is the same
// with and without a sound device, so game logic that waits on IsPlaying (footsteps one
// after another) behaves the same in a headless run.
//
// Scene data:
//   "AudioSource": {"clip": "sounds/music_level.wav", "volume": 0.6, "pitch": 1,
//                   "loop": true, "playOnAwake": true, "group": "Music", "mute": false}
// Operations callable from event hooks: Play, Stop, Pause, UnPause, SetVolume(float).

#include <cstdint>
#include <memory>

#include "platform/audio/AudioGroup.h"
#include "platform/core/Component.h"

namespace kb {

class AudioClip;

/// A voice of the audio service (slot and generation); empty when generation is 0.
struct AudioVoiceId {
  int slot = -1;
  std::uint32_t generation = 0;
};

class AudioSource : public Component {
 public:
  /// The pitches a source plays at; values outside are clamped.
  static constexpr float kMinPitch = 0.1f;
  static constexpr float kMaxPitch = 3.0f;
  /// The clip Play starts. Changing it takes effect at the next Play (see SetClip).
  std::shared_ptr<AudioClip> clip;
  /// Loudness 0..1 (values outside are clamped). Changes apply to the sounds already
  /// playing, one-shots included, within the frame.
  float volume = 1.0f;
  /// Playback speed and height, 0.1..3 (1 = as recorded; 2 = an octave up, half as
  /// long). Takes effect at the next Play or PlayOneShot.
  float pitch = 1.0f;
  /// Play repeats the clip until Stop. Takes effect at the next Play.
  bool loop = false;
  /// Play when the source becomes live: when its scene starts, and again each time its
  /// entity is activated.
  bool playOnAwake = false;
  /// Mixing group; changes apply at once.
  AudioGroup group = AudioGroup::Effects;
  /// Silences this source without stopping it (it keeps counting); applies at once.
  bool mute = false;

  /// Starts `clip` on the source's own voice from the beginning, cutting what that voice
  /// played (one-shots go on). Nothing happens without a clip, or while the source is
  /// disabled or its entity inactive.
  void Play();
  /// Plays `oneShot` once over whatever the source plays, at `volume` × `volumeScale`
  /// (0..1). It does not touch the own voice and does not count for IsPlaying. Nothing
  /// happens for a null clip or an inactive source.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
  /// Stops the own voice and every one-shot of this source.
  void Stop();
  /// Holds the own voice and the one-shots where they are; IsPlaying is false meanwhile.
  void Pause();
  /// Resumes what Pause held.
  void UnPause();
  /// True while the own voice plays its clip (always, for a looping one, until Stop).
  bool IsPlaying() const;
  /// True while the own voice is held by Pause.
  bool IsPaused() const;
  /// Where the own voice is in its clip, in seconds of the clip (0 when stopped).
  double PlaybackTime() const;
  /// Replaces the clip; a different clip stops the own voice (like changing a record).
  void SetClip(std::shared_ptr<AudioClip> newClip);
  /// Sets `volume`, clamped to 0..1.
  void SetVolume(float newVolume);

  void OnCreate() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRemove() override;

 private:
  AudioVoiceId voice_;
};

}  // namespace kb
