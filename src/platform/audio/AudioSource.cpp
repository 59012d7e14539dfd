/*
 * Plays sounds for an entity through voices of the engine's AudioSystem. Play remembers its voice
 * in `voice_`, and the playback queries and SetClip look at that voice alone; one-shots are
 * started without being remembered. Stop, Pause and UnPause hand the whole source to the audio
 * system instead. Without an audio system nothing plays, and the queries answer false or 0.
 */
#include "platform/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/LoadContext.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace kb {

KB_REFLECT(AudioSource) {
  t.Field("clip", &AudioSource::clip);
  t.Field("volume", &AudioSource::volume);
  t.Field("pitch", &AudioSource::pitch);
  t.Field("loop", &AudioSource::loop);
  t.Field("playOnAwake", &AudioSource::playOnAwake);
  t.Field("group", &AudioSource::group);
  t.Field("mute", &AudioSource::mute);
  t.Op("Play", &AudioSource::Play);
  t.Op("Stop", &AudioSource::Stop);
  t.Op("Pause", &AudioSource::Pause);
  t.Op("UnPause", &AudioSource::UnPause);
  t.Op("SetVolume", &AudioSource::SetVolume);
}

namespace {
std::string Number(float v) {
  std::ostringstream out;
  out << v;
  return out.str();
}
}  // namespace

void AudioSource::OnCreate() {
  // Out-of-range values from scene data are reported once here; playing clamps them.
  auto report = [this](const char* field, const std::string& message) {
    LoadProblem p{engine().ActiveSceneName(), entity().Path(), "AudioSource", field, message};
    Log::Error(p.Text());
  };
  // NaN compares false against both bounds, so it needs the separate finite test. A volume of 1.5
  // is clamped to 1; NaN and infinities have no nearest valid value and become 1.
  if (!std::isfinite(volume) || volume < 0.0f || volume > 1.0f) {
    report("volume", Number(volume) + " is outside 0..1");
    volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
  }
  if (!std::isfinite(pitch) || pitch < kMinPitch || pitch > kMaxPitch) {
    report("pitch", Number(pitch) + " is outside 0.1..3");
    pitch = std::isfinite(pitch) ? std::clamp(pitch, kMinPitch, kMaxPitch) : 1.0f;
  }
}

void AudioSource::OnEnable() {
  // Runs on each enable, so a source that is switched off and on again starts its clip anew.
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnRemove() { Stop(); }

void AudioSource::Play() {
  AudioSystem* audio = engine().audio;
  if (!audio || !clip || !IsActiveAndEnabled()) return;
  // Calling Play again restarts the clip instead of layering it. The old voice has to be stopped
  // before its handle is overwritten on the next line.
  audio->StopVoice(voice_);
  voice_ = audio->StartVoice(*this, clip, 1.0f, true);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  AudioSystem* audio = engine().audio;
  if (!audio || !oneShot || !IsActiveAndEnabled()) return;
  // The returned voice is dropped, so a one-shot does not show in IsPlaying or PlaybackTime and is
  // not cut off by a later Play.
  audio->StartVoice(*this, oneShot, volumeScale, false);
}

void AudioSource::Stop() {
  if (AudioSystem* audio = engine().audio) audio->StopSource(*this);
  voice_ = {};
}

void AudioSource::Pause() {
  if (AudioSystem* audio = engine().audio) audio->PauseSource(*this, true);
}

void AudioSource::UnPause() {
  if (AudioSystem* audio = engine().audio) audio->PauseSource(*this, false);
}

bool AudioSource::IsPlaying() const {
  const AudioSystem* audio = engine().audio;
  const auto* v = audio ? audio->FindVoice(voice_) : nullptr;
  // A handle that no longer finds a voice counts as not playing, and a paused voice is neither
  // playing nor gone.
  return v && !v->paused;
}

bool AudioSource::IsPaused() const {
  const AudioSystem* audio = engine().audio;
  const auto* v = audio ? audio->FindVoice(voice_) : nullptr;
  return v && v->paused;
}

double AudioSource::PlaybackTime() const {
  const AudioSystem* audio = engine().audio;
  const auto* v = audio ? audio->FindVoice(voice_) : nullptr;
  if (!v || !v->clip) return 0.0;
  const double length = v->clip->length();
  // Elapsed time is scaled to a place in the clip: 4 seconds at pitch 1.5 is position 6. In a clip
  // of 5 seconds that reads as 1 when looping and as 5 otherwise.
  const double position = v->elapsed * v->pitch;
  if (length <= 0.0) return 0.0;
  return v->loop ? std::fmod(position, length) : std::min(position, length);
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> newClip) {
  // Setting the same clip leaves playback running. A different one stops the main voice, and the
  // new clip stays silent until Play is called.
  if (newClip == clip) return;
  if (AudioSystem* audio = engine().audio) audio->StopVoice(voice_);
  voice_ = {};
  clip = std::move(newClip);
}

void AudioSource::SetVolume(float newVolume) {
  // A value that is not finite keeps the current volume, unlike in OnCreate, where it becomes 1.
  volume = std::isfinite(newVolume) ? std::clamp(newVolume, 0.0f, 1.0f) : volume;
}

}  // namespace kb
