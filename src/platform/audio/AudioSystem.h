#pragma once
// The audio service: the sound device, the voices that play clips for audio sources, and
// the music and effects groups.
//
// Without a sound device (and always in a headless run) the game runs silently after one
// information line in the log; voices are counted exactly as with a device, so sources
// report playing for the length of their clips either way.
//
// Every sound plays on one of kVoices voices, counted in real (unscaled) time. When all
// are busy, a new sound takes the voice of the oldest one-shot effect, then of the oldest
// effect; music is never cut for an effect. The sounds of a source that is disabled or
// removed stop with it; nothing of the audio thread ever reaches game objects: voices
// are polled on the main thread.
// While the window has lost focus every voice is held, and resumes when it comes back.
// Long clips (music) stream from their files through SDL_mixer's one music stream; a
// second long clip sounding at the same time, or one at another pitch, is decoded whole.
// While the device is still opening in the background nothing waits for it: clips load
// without their samples and sounds started meanwhile are counted; once it is open the
// loops and music started meanwhile join in where they are, as do effects started a
// moment before, and the clips are decoded a few at a time between frames.

#include <array>
#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioGroup.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/EngineService.h"

namespace kb {

class Engine;
class AudioClip;
class AudioDevice;
struct AudioChunk;
struct AudioStream;

class AudioSystem : public EngineService {
 public:
  /// Voices that can sound at once.
  static constexpr int kVoices = 32;

  /// Opens the sound device when `useDevice` (else, or when that fails, plays silently).
  /// With `openLater` the device is opened by OpenDeviceInBackground (or, at the latest,
  /// when first needed). Registers itself as `engine.audio`.
  AudioSystem(Engine& engine, bool useDevice, bool openLater = false);
  ~AudioSystem() override;
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  /// True when sounds are heard (a device is open).
  bool HasDevice() const { return Device() != nullptr; }
  /// The open device (clips keep their samples in its format), or nullptr. Waits for a
  /// device still being opened in the background.
  std::shared_ptr<AudioDevice> device() const { return Device(); }
  /// Starts opening the device asked for with `openLater` on a thread of its own: the
  /// sound system's start-up (slow on some machines) runs while the window opens and the
  /// first scene loads. Call it once the video system is up, from the main thread.
  void OpenDeviceInBackground();
  /// True unless the device is still being opened in the background (then asking for it
  /// would wait).
  bool DeviceSettled() const { return !opener_.joinable() || openDone_.load(); }
  /// Holds a background opening back until `gate` is ready: for tests of a device that
  /// arrives late.
  void DelayOpeningUntil(std::shared_future<void> gate) { openGate_ = std::move(gate); }

  /// Mutes or unmutes a group. Muted sounds go on silently (and keep counting).
  void SetGroupMuted(AudioGroup group, bool muted);
  bool IsGroupMuted(AudioGroup group) const;
  /// Mutes each group whose switch in the store is off. The switches are store keys named
  /// in project.json, `"audio": {"groupSwitches": {"Music": "MusicEnabled"}}`; the value 1
  /// (or no value) is on, anything else off. Runs when the service starts and after every
  /// scene load; a settings panel calls it after changing a switch.
  void ApplyGroupSwitches();
  /// Loudness of a group, 0..1 (clamped); default 1.
  void SetGroupVolume(AudioGroup group, float volume);
  float GroupVolume(AudioGroup group) const;
  /// Loudness of everything, 0..1 (clamped); default 1.
  void SetMasterVolume(float volume);
  float MasterVolume() const { return masterVolume_; }

  /// Voices sounding now (own voices and one-shots).
  int ActiveVoiceCount() const;
  /// The mixer loudness a source's sounds are given now, 0..1: its volume, mute, group
  /// and master volume together (for the settings panel's meters and for tests).
  float EffectiveVolume(const AudioSource& source, float volumeScale = 1.0f) const;
  /// True while all sounds are held because the window has lost focus.
  bool FocusPaused() const { return focusPaused_; }

  // ---- frame hooks -------------------------------------------------------------------
  /// Advances every voice by the frame's real time and ends finished ones.
  void BeginFrame() override;
  /// Applies volume, mute and group changes made during the frame.
  void EndFrame() override;
  /// Holds every voice while the window is out of focus.
  void FocusChanged(bool focused) override;
  void AfterSceneLoad() override { ApplyGroupSwitches(); }

 private:
  friend class AudioSource;
  friend class AudioClip;

  struct Voice {
    enum class State { Free, Playing, Draining };
    State state = State::Free;
    std::uint32_t generation = 0;
    ObjectId source;                     // the AudioSource it plays for
    bool own = false;                    // the source's own voice (else a one-shot)
    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioChunk> chunk;   // null when silent or streamed
    std::shared_ptr<AudioStream> stream; // a streamed clip: plays on the music stream
    double elapsed = 0.0;                // real seconds played
    double duration = 0.0;               // real seconds of one pass (clip length / pitch)
    float pitch = 1.0f;
    bool loop = false;
    bool paused = false;
    float volumeScale = 1.0f;
    AudioGroup group = AudioGroup::Effects;
    int mixerVolume = -1;                // last volume given to the mixer channel, 0..128
    std::uint64_t startOrder = 0;
    double drainTime = 0.0;
    bool late = false;                   // started while the device was still opening
  };

  // For AudioSource.
  AudioVoiceId StartVoice(AudioSource& source, const std::shared_ptr<AudioClip>& clip, float volumeScale, bool own);
  void StopVoice(AudioVoiceId id);
  void StopSource(const AudioSource& source);
  void PauseSource(const AudioSource& source, bool paused);
  const Voice* FindVoice(AudioVoiceId id) const;

  void ReadGroupSwitches();
  int PickSlot();
  void EndVoice(int slot);
  void FreeVoice(int slot);
  void ApplyVolume(int slot, const AudioSource* source);
  bool HoldChannel(const Voice& v) const { return v.paused || focusPaused_; }
  /// Whether the mixer still sounds the voice; holds or resumes it.
  bool Sounding(int slot) const;
  void Hold(int slot, bool held);
  /// Starts a streamed clip on the music stream; false when it cannot stream now.
  bool StartStream(int slot, const AudioSource& source);

  /// The device, once any opening in progress is done (then reported in the log).
  const std::shared_ptr<AudioDevice>& Device() const;
  void ReportDevice(const std::string& error) const;
  /// For AudioClip: a clip loaded while the device was opening, to decode once it is open.
  void OweSamples(const std::shared_ptr<AudioClip>& clip);
  /// Once the device has arrived: voices started meanwhile sound, owed clips decode.
  void CatchUpWithDevice();

  Engine& engine_;
  mutable std::shared_ptr<AudioDevice> device_;
  mutable bool openPending_ = false;  // asked for, not yet started
  mutable std::thread opener_;        // opening in the background
  mutable std::string openError_;     // written by the opener, read after joining it
  std::atomic<bool> openDone_{false}; // the opener has finished (joining it will not wait)
  std::shared_future<void> openGate_; // the opener waits for it first, when set
  bool late_ = false;                 // voices or clips wait for the device
  std::vector<std::weak_ptr<AudioClip>> owedClips_;
  std::array<Voice, kVoices> voices_{};
  std::array<bool, kAudioGroupCount> groupMuted_{};
  std::array<std::string, kAudioGroupCount> groupSwitchKeys_{};  // empty: no switch
  std::array<float, kAudioGroupCount> groupVolume_{1.0f, 1.0f};
  float masterVolume_ = 1.0f;
  bool focusPaused_ = false;
  std::uint64_t nextStartOrder_ = 1;
  int streamSlot_ = -1;  // the voice that holds the music stream
};

}  // namespace kb
