/*
 * Plays clips for audio sources on a fixed table of voices; voice i sounds on mixer channel i or,
 * for a streamed clip, on the single music stream. StartVoice claims a slot, BeginFrame counts its
 * time and passes a finished one to EndVoice, which frees it or lets its tail drain, and EndFrame
 * sends changed volumes to the mixer. The count does not read the mixer, so a voice without
 * samples ends when an audible one would. Each slot's generation moves on when its voice ends, so
 * old ids fail in FindVoice. CatchUpWithDevice gives samples to voices started before the device
 * had opened.
 */
#include "platform/audio/AudioSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "platform/audio/AudioChunk.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioStream.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/audio/internal/Mixer.h"

namespace kb {

namespace {
constexpr double kEndTolerance = 1e-6;  // seconds; frame times summed in float land a hair short
constexpr double kDrainGrace = 0.25;    // seconds a finished voice may take to leave the mixer
// An effect started while the device was opening still sounds if it began this recently.
constexpr double kLateEffectSeconds = 0.15;
// Decoding owed clips stops for the frame after this long.
constexpr auto kDecodeBudget = std::chrono::microseconds(1500);

float Clamp01(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; }

// Pitches are used in hundredths, the steps clips keep pitched copies in.
float PlayablePitch(float pitch) {
  // Rounding also decides streaming, which needs exactly 1: a pitch of 1.004 becomes 1.0 and may
  // stream, while 1.006 becomes 1.01 and is decoded whole.
  if (!std::isfinite(pitch)) return 1.0f;
  return std::round(std::clamp(pitch, AudioSource::kMinPitch, AudioSource::kMaxPitch) * 100.0f) / 100.0f;
}

// Null when the object is gone or is not an AudioSource; voices keep ids rather than pointers, so
// a removed source is noticed here.
AudioSource* SourceOf(ObjectId id) { return dynamic_cast<AudioSource*>(Object::Lookup(id)); }
}  // namespace

AudioSystem::AudioSystem(Engine& engine, bool useDevice, bool openLater) : engine_(engine) {
  engine_.audio = this;
  ReadGroupSwitches();
  ApplyGroupSwitches();
  if (!useDevice) {
    Log::Info("audio: no sound device in a headless run, playing silently");
    return;
  }
  if (openLater) {
    openPending_ = true;
    return;
  }
  std::string error;
  device_ = AudioDevice::Open(error);
  ReportDevice(error);
}

void AudioSystem::OpenDeviceInBackground() {
  if (!openPending_ || opener_.joinable()) return;
  openPending_ = false;
  // The thread touches nothing but the device and its own error text until it is joined.
  // SDL keeps a thread's error text in storage it frees only for threads it made itself,
  // so this one hands it back before it ends.
  opener_ = std::thread([this, gate = openGate_] {
    if (gate.valid()) gate.wait();
    device_ = AudioDevice::Open(openError_);
    SDL_TLSCleanup();
    // Set last: once DeviceSettled sees it, the device and the error text are written and joining
    // is brief.
    openDone_ = true;
  });
}

const std::shared_ptr<AudioDevice>& AudioSystem::Device() const {
  // Joining makes the thread's writes to the device and error text visible here and leaves the
  // thread unjoinable, so the outcome is reported once. A failed opening is not tried again,
  // because both conditions are then false.
  if (opener_.joinable()) {
    opener_.join();
    ReportDevice(openError_);
  } else if (openPending_) {
    openPending_ = false;
    device_ = AudioDevice::Open(openError_);
    ReportDevice(openError_);
  }
  return device_;
}

void AudioSystem::ReportDevice(const std::string& error) const {
  if (!device_) {
    Log::Info("audio: no sound device (" + error + "), playing silently");
    return;
  }
  Log::Info("audio: sound device open, " + std::to_string(device_->frequency()) + " Hz, " +
            std::to_string(device_->channels()) + " channels, " + std::to_string(kVoices) + " voices");
}

AudioSystem::~AudioSystem() {
  Device();  // an opening still in progress ends before the device is closed
  for (int i = 0; i < kVoices; ++i) FreeVoice(i);
  device_.reset();  // closes once the last clip holding samples is gone too
  if (engine_.audio == this) engine_.audio = nullptr;
}

// ---- groups -------------------------------------------------------------------------

void AudioSystem::ReadGroupSwitches() {
  const nlohmann::json& raw = engine_.project().raw;
  auto audio = raw.find("audio");
  if (audio == raw.end() || !audio->is_object()) return;
  auto switches = audio->find("groupSwitches");
  if (switches == audio->end()) return;
  if (!switches->is_object()) {
    Log::Error("project.json: audio.groupSwitches must map group names to store keys");
    return;
  }
  for (const auto& [group, key] : switches->items()) {
    int index = -1;
    for (const auto& [name, value] : EnumNames<AudioGroup>::Get())
      if (group == name) index = static_cast<int>(value);
    if (index < 0 || !key.is_string() || key.get<std::string>().empty()) {
      Log::Error("project.json: audio.groupSwitches: \"" + group +
                 "\" needs a group name (Music, Effects) and a store key");
      continue;
    }
    groupSwitchKeys_[static_cast<size_t>(index)] = key.get<std::string>();
  }
}

void AudioSystem::ApplyGroupSwitches() {
  // Groups without a key keep their mute state; for the others the store overrides an earlier
  // SetGroupMuted. A missing value reads as 1, so the group stays audible.
  for (size_t i = 0; i < groupSwitchKeys_.size(); ++i)
    if (!groupSwitchKeys_[i].empty()) groupMuted_[i] = engine_.store().GetInt(groupSwitchKeys_[i], 1) != 1;
}

void AudioSystem::SetGroupMuted(AudioGroup group, bool muted) { groupMuted_[static_cast<size_t>(group)] = muted; }
bool AudioSystem::IsGroupMuted(AudioGroup group) const { return groupMuted_[static_cast<size_t>(group)]; }
void AudioSystem::SetGroupVolume(AudioGroup group, float volume) {
  groupVolume_[static_cast<size_t>(group)] = Clamp01(volume);
}
float AudioSystem::GroupVolume(AudioGroup group) const { return groupVolume_[static_cast<size_t>(group)]; }
void AudioSystem::SetMasterVolume(float volume) { masterVolume_ = Clamp01(volume); }

float AudioSystem::EffectiveVolume(const AudioSource& source, float volumeScale) const {
  if (source.mute || IsGroupMuted(source.group)) return 0.0f;
  return Clamp01(source.volume) * Clamp01(volumeScale) * GroupVolume(source.group) * masterVolume_;
}

int AudioSystem::ActiveVoiceCount() const {
  return static_cast<int>(std::count_if(voices_.begin(), voices_.end(),
                                        [](const Voice& v) { return v.state == Voice::State::Playing; }));
}

// ---- voices -------------------------------------------------------------------------

int AudioSystem::PickSlot() {
  // The scan runs on past busy voices, because a free slot further along beats any candidate noted
  // so far. Next in line are a draining voice, the oldest one-shot effect and the oldest effect of
  // any kind. With music playing on every voice the result is -1 and the new sound is dropped.
  int draining = -1, oldestOneShot = -1, oldestEffect = -1;
  for (int i = 0; i < kVoices; ++i) {
    const Voice& v = voices_[static_cast<size_t>(i)];
    if (v.state == Voice::State::Free) return i;
    if (v.state == Voice::State::Draining) {
      draining = i;
      continue;
    }
    if (v.group != AudioGroup::Effects) continue;
    auto older = [&](int other) { return other < 0 || v.startOrder < voices_[static_cast<size_t>(other)].startOrder; };
    if (!v.own && older(oldestOneShot)) oldestOneShot = i;
    if (older(oldestEffect)) oldestEffect = i;
  }
  if (draining >= 0) return draining;
  return oldestOneShot >= 0 ? oldestOneShot : oldestEffect;
}

AudioVoiceId AudioSystem::StartVoice(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale,
                                     bool own) {
  if (!clip) return {};
  const int slot = PickSlot();
  if (slot < 0) return {};
  FreeVoice(slot);
  Voice& v = voices_[static_cast<size_t>(slot)];
  if (++v.generation == 0) v.generation = 1;  // 0 names no voice
  v.state = Voice::State::Playing;
  v.source = source.Id();
  v.own = own;
  v.clip = clip;
  v.pitch = PlayablePitch(source.pitch);
  // A 3 second clip at pitch 1.5 lasts 2 real seconds.
  v.duration = clip->length() / static_cast<double>(v.pitch);
  v.loop = own && source.loop;
  v.elapsed = 0.0;
  v.paused = false;
  v.volumeScale = volumeScale;
  v.group = source.group;
  v.startOrder = nextStartOrder_++;
  v.mixerVolume = -1;
  if (!DeviceSettled()) {
    // Counted from now; it joins the mixer when the device arrives.
    v.late = true;
    late_ = true;
    return {slot, v.generation};
  }
  if (Device()) clip->TakeSamples(Device());  // one still owed is decoded now, as it plays
  // Only pitch 1 streams, because pitched copies exist as decoded chunks. When StartStream
  // refuses, the voice falls through to a whole decoded chunk.
  if (Device() && v.duration > 0.0 && clip->Streams() && v.pitch == 1.0f && StartStream(slot, source)) {
    if (focusPaused_) mixer::Get().PauseMusic();
    return {slot, v.generation};
  }
  if (Device() && v.duration > 0.0) v.chunk = clip->Chunk(v.pitch);
  if (v.chunk) {
    ApplyVolume(slot, &source);
    if (mixer::Get().PlayChannel(slot, v.chunk->chunk, v.loop ? -1 : 0) < 0) v.chunk.reset();  // counts on, silently
    else if (focusPaused_) mixer::Get().Pause(slot);
  }
  return {slot, v.generation};
}

bool AudioSystem::StartStream(int slot, const AudioSource& source) {
  Voice& v = voices_[static_cast<size_t>(slot)];
  if (streamSlot_ >= 0 && streamSlot_ != slot) {
    // The stream is taken; a voice that is only draining gives it up.
    if (voices_[static_cast<size_t>(streamSlot_)].state != Voice::State::Draining) return false;
    // Freed before the new music starts, as FreeVoice halts whatever the music stream plays.
    FreeVoice(streamSlot_);
  }
  std::string error;
  v.stream = AudioStream::Open(v.clip->file(), device_, error);
  if (!v.stream) {
    Log::Error("audio: cannot stream " + v.clip->file() + " (" + error + ")");
    return false;
  }
  ApplyVolume(slot, &source);
  // Unlike PlayChannel, which counts extra repeats, PlayMusic counts passes: 1 plays the file
  // once, while -1 loops in both.
  if (mixer::Get().PlayMusic(v.stream->music, v.loop ? -1 : 1) != 0) {
    v.stream.reset();
    return false;
  }
  streamSlot_ = slot;
  return true;
}

bool AudioSystem::Sounding(int slot) const {
  const Voice& v = voices_[static_cast<size_t>(slot)];
  if (v.stream) return mixer::Get().PlayingMusic() != 0;
  return v.chunk && mixer::Get().Playing(slot);
}

void AudioSystem::Hold(int slot, bool held) {
  const Voice& v = voices_[static_cast<size_t>(slot)];
  if (v.stream) {
    if (held) mixer::Get().PauseMusic();
    else mixer::Get().ResumeMusic();
  } else if (v.chunk) {
    if (held) mixer::Get().Pause(slot);
    else mixer::Get().Resume(slot);
  }
}

void AudioSystem::FreeVoice(int slot) {
  Voice& v = voices_[static_cast<size_t>(slot)];
  if (v.state == Voice::State::Free) return;
  if (v.chunk) mixer::Get().HaltChannel(slot);  // before the samples can go
  if (v.stream) {
    mixer::Get().HaltMusic();
    streamSlot_ = -1;
  }
  // The generation survives the reset and moves on: an id for slot 3, generation 7 stops matching
  // once the slot holds 8.
  const std::uint32_t generation = v.generation + 1;
  v = Voice{};
  v.generation = generation;
}

void AudioSystem::EndVoice(int slot) {
  Voice& v = voices_[static_cast<size_t>(slot)];
  // The mixer may lag our count by a buffer or so: let the tail play out, but the voice
  // no longer belongs to its source.
  if (Sounding(slot)) {
    v.state = Voice::State::Draining;
    v.source = {};
    v.drainTime = 0.0;
    // With the source cleared as well, the old owner can no longer stop or pause the tail.
    ++v.generation;
  } else {
    FreeVoice(slot);
  }
}

void AudioSystem::StopVoice(AudioVoiceId id) {
  if (FindVoice(id)) FreeVoice(id.slot);
}

void AudioSystem::StopSource(const AudioSource& source) {
  for (int i = 0; i < kVoices; ++i) {
    const Voice& v = voices_[static_cast<size_t>(i)];
    if (v.state == Voice::State::Playing && v.source == source.Id()) FreeVoice(i);
  }
}

void AudioSystem::PauseSource(const AudioSource& source, bool paused) {
  for (int i = 0; i < kVoices; ++i) {
    Voice& v = voices_[static_cast<size_t>(i)];
    if (v.state != Voice::State::Playing || v.source != source.Id() || v.paused == paused) continue;
    v.paused = paused;
    // The focus hold counts too: unpausing while the window is out of focus leaves the mixer held
    // until FocusChanged releases it.
    Hold(i, HoldChannel(v));
  }
}

const AudioSystem::Voice* AudioSystem::FindVoice(AudioVoiceId id) const {
  if (id.slot < 0 || id.slot >= kVoices || id.generation == 0) return nullptr;
  const Voice& v = voices_[static_cast<size_t>(id.slot)];
  if (v.state != Voice::State::Playing || v.generation != id.generation) return nullptr;
  return &v;
}

void AudioSystem::ApplyVolume(int slot, const AudioSource* source) {
  Voice& v = voices_[static_cast<size_t>(slot)];
  // Keeps the voice's group current, because PickSlot spares music by it.
  v.group = source->group;
  // Levels are whole steps up to MIX_MAX_VOLUME, 128: an effective volume of 0.15 makes 19.2 and
  // goes out as 19. Changes too small to move the level cost no mixer call.
  const int level = static_cast<int>(std::lround(EffectiveVolume(*source, v.volumeScale) * MIX_MAX_VOLUME));
  if (level == v.mixerVolume) return;
  v.mixerVolume = level;
  // Asking for the device while it is opening would block the frame, so the level is only
  // recorded.
  if (!DeviceSettled() || !Device()) return;
  if (v.stream) mixer::Get().VolumeMusic(level);
  else mixer::Get().Volume(slot, level);
}

// ---- frame hooks --------------------------------------------------------------------

void AudioSystem::OweSamples(const std::shared_ptr<AudioClip>& clip) {
  owedClips_.push_back(clip);
  late_ = true;
}

void AudioSystem::CatchUpWithDevice() {
  if (!DeviceSettled()) return;
  const std::shared_ptr<AudioDevice>& device = Device();  // the opener has finished: no wait
  for (int i = 0; i < kVoices; ++i) {
    Voice& v = voices_[static_cast<size_t>(i)];
    if (!v.late) continue;
    v.late = false;
    AudioSource* source = SourceOf(v.source);
    if (!device || v.state != Voice::State::Playing || !source || v.duration <= 0.0) continue;
    v.clip->TakeSamples(device);
    if (v.clip->Streams() && v.pitch == 1.0f && StartStream(i, *source)) {
      // The elapsed time keeps growing across loops, so the position is its remainder: 65 seconds
      // into a 30 second loop resumes at 5. At pitch 1 real seconds equal clip seconds.
      const double into = v.loop ? std::fmod(v.elapsed, v.duration) : v.elapsed;
      if (into > 0.0) mixer::Get().SetMusicPosition(into);
    } else if (v.loop || v.elapsed < kLateEffectSeconds) {
      // A non-looping sound past the limit gets no chunk and counts to its end silently, rather
      // than being heard too late.
      v.chunk = v.clip->Chunk(v.pitch);
      if (v.chunk && mixer::Get().PlayChannel(i, v.chunk->chunk, v.loop ? -1 : 0) < 0) v.chunk.reset();
    }
    // While the device was opening, levels were recorded without reaching the mixer; forgetting
    // the record makes ApplyVolume send this one.
    v.mixerVolume = -1;
    ApplyVolume(i, source);
    if (HoldChannel(v)) Hold(i, true);
  }
  const auto start = std::chrono::steady_clock::now();
  // The budget is checked between clips, so one long decode can overrun it. Whatever is left keeps
  // late_ set, and the next BeginFrame carries on.
  while (!owedClips_.empty() && std::chrono::steady_clock::now() - start < kDecodeBudget) {
    std::shared_ptr<AudioClip> clip = owedClips_.back().lock();
    owedClips_.pop_back();
    if (clip) clip->TakeSamples(device);
  }
  late_ = !owedClips_.empty();
}

void AudioSystem::BeginFrame() {
  // Runs ahead of the focus check, so the device is picked up even while the window is out of
  // focus.
  if (late_) CatchUpWithDevice();
  // The mixer is held as well, so count and sound stop together.
  if (focusPaused_) return;
  const double dt = engine_.time().unscaledDeltaTime;
  for (int i = 0; i < kVoices; ++i) {
    Voice& v = voices_[static_cast<size_t>(i)];
    if (v.state == Voice::State::Draining) {
      v.drainTime += dt;
      if (!Sounding(i) || v.drainTime >= kDrainGrace) FreeVoice(i);
      continue;
    }
    if (v.state != Voice::State::Playing) continue;
    if (!SourceOf(v.source)) {  // its source is gone without saying so
      FreeVoice(i);
      continue;
    }
    if (v.paused) continue;
    v.elapsed += dt;
    // Looping voices do not end by count. The tolerance lets frames that sum to 0.2999999 seconds
    // still end a 0.3 second clip in this frame.
    if (!v.loop && v.elapsed + kEndTolerance >= v.duration) EndVoice(i);
  }
}

void AudioSystem::EndFrame() {
  for (int i = 0; i < kVoices; ++i) {
    const Voice& v = voices_[static_cast<size_t>(i)];
    if (v.state != Voice::State::Playing) continue;
    // Fields set directly on a source, such as volume or mute, reach the mixer here, so no setter
    // has to be called.
    if (const AudioSource* source = SourceOf(v.source)) ApplyVolume(i, source);
  }
}

void AudioSystem::FocusChanged(bool focused) {
  if (focusPaused_ == !focused) return;
  focusPaused_ = !focused;
  for (int i = 0; i < kVoices; ++i) {
    const Voice& v = voices_[static_cast<size_t>(i)];
    if (v.state == Voice::State::Free) continue;
    // Draining tails are held too. When focus returns, voices paused by their source stay held,
    // since HoldChannel still sees their own flag.
    Hold(i, HoldChannel(v));
  }
}

}  // namespace kb
