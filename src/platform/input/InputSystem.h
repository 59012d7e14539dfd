#pragma once
// The input service: keyboard, mouse, touch and gamepads; named input actions; basic
// key, axis, button and pointer queries; recorded and replayed input.
//
// Every device change is an InputEvent in one queue. At the start of each frame
// (BeginFrame, the first step of the frame) the service applies the queued changes, or
// the ones a playback file gives for this frame, one by one; after each change it
// updates every live action set, which delivers its notifications there and then. So a
// press and release within one frame still count, and a recording holds exactly what
// the game saw. Game code includes this header without any window-system header.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/EngineService.h"
#include "platform/core/Signal.h"
#include "platform/input/BasicInput.h"
#include "platform/input/InputActionAsset.h"
#include "platform/input/InputDevices.h"
#include "platform/input/InputEvent.h"
#include "platform/input/InputFile.h"
#include "platform/input/VirtualPad.h"

namespace kb {

class Engine;
class SdlEventListener;
class SdlInputAdapter;

class InputSystem : public EngineService {
 public:
  /// Registers itself as `engine.input`. In a windowed engine it opens the gamepad
  /// subsystem with SDL's mapping database, SDL_GAMECONTROLLERCONFIG and
  /// `<data dir>/gamecontrollerdb.txt`; headless engines read no devices at all and are
  /// fed by playback and tests.
  explicit InputSystem(Engine& engine);
  ~InputSystem() override;
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  /// Applies this frame's device changes and delivers the action notifications.
  void BeginFrame() override;
  /// Writes the frame's recorded lines to disk.
  void EndFrame() override;
  /// Losing focus releases every key, mouse button and finger (a key let go in another
  /// window must not stay held here).
  void FocusChanged(bool focused) override;

  /// The window-system side of the service, for the application to forward events to;
  /// nullptr in a headless engine.
  SdlEventListener* SdlListener();

  // ---- device changes, recording and playback -----------------------------------------
  /// Queues a device change for the next BeginFrame (tests and bots use this too).
  /// While a file plays back, queued changes of real devices are dropped.
  void QueueEvent(InputEvent event);
  /// Plays device input from an input file instead of the devices, from the next frame
  /// on (frame 1 of the file). False (logged with file and line) when the file cannot be
  /// read or has a bad line; nothing is played then. The file is read in bounded pieces
  /// (FIFOs too) and refused past kMaxInputFileBytes.
  bool StartPlayback(const std::string& path);
  static constexpr std::size_t kMaxInputFileBytes = 32u << 20;
  /// The same for input-file text already in memory; `name` appears in messages.
  bool StartPlaybackFromText(std::string_view text, const std::string& name);
  bool IsPlayingBack() const { return playing_; }
  /// True once every line of the playback file has been applied; the devices then keep
  /// their last state.
  bool PlaybackFinished() const { return playing_ && playbackNext_ >= playback_.size(); }
  /// Records every device change into `path` (frame 1 = the next frame). False (logged)
  /// when it cannot be written.
  bool StartRecording(const std::string& path);
  void StopRecording();
  /// True once the recording could not be written on (a full disk): one error line said
  /// at which frame it ends, and nothing more is recorded.
  bool RecordingFailed() const { return recorder_.Failed(); }

  // ---- action sets ------------------------------------------------------------------
  /// Parses a definition once per (name, text) and shares it among callers. Returns
  /// nullptr after logging every problem, with file, line and field.
  std::shared_ptr<const InputActionDefinition> LoadDefinition(std::string_view json, const std::string& fileName);
  /// A new live copy of a definition, updated by this service from the next frame on.
  std::shared_ptr<InputActionAsset> CreateAsset(std::shared_ptr<const InputActionDefinition> definition);

  /// Holds every action map named `mapName`, in every live action set and in the sets
  /// made while the hold lasts: actions in progress are canceled at once and nothing is
  /// reported until the hold ends; then the actions start over from the devices as they
  /// are, so a button pressed during the hold does nothing when it ends (the in-level
  /// screens hold the player's actions while their own buttons take Space and Enter).
  /// Holds count: each HoldActionMaps needs one ReleaseActionMaps. The maps' enabled
  /// flags are untouched; the basic queries (GetKey, ...) are not held.
  void HoldActionMaps(std::string_view mapName);
  void ReleaseActionMaps(std::string_view mapName);
  bool ActionMapsHeld(std::string_view mapName) const;

  // ---- basic input --------------------------------------------------------------------
  /// Held now / went down this frame / went up this frame.
  bool GetKey(KeyCode key) const { return devices_.KeyHeld(key); }
  bool GetKeyDown(KeyCode key) const { return devices_.KeyWentDown(key); }
  bool GetKeyUp(KeyCode key) const { return devices_.KeyWentUp(key); }
  /// The named axes "Horizontal" and "Vertical" (+1 right and up), raw or smoothed (see
  /// BasicInput.h); 0 and one logged error for an unknown name.
  float GetAxisRaw(std::string_view name) const;
  float GetAxis(std::string_view name) const;
  /// The named button "Jump": held, went down this frame, went up this frame.
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  /// Mouse buttons 0 (left), 1 (right), 2 (middle). On a touch screen the first finger
  /// down acts as button 0.
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  /// The primary pointer (the mouse, or the first finger while it is the one last used),
  /// in window pixels, origin top left, y down.
  Vec2 PointerPosition() const;
  /// Wheel steps this frame.
  Vec2 MouseWheel() const { return devices_.MouseWheel(); }
  /// Every finger and the mouse (while its left button is held) for on-screen controls.
  const std::vector<Pointer>& Pointers() const { return devices_.Pointers(); }
  Vec2 WindowSize() const { return devices_.WindowSize(); }

  // ---- gamepads -----------------------------------------------------------------------
  int GamepadCount() const { return devices_.ConnectedGamepadCount(); }
  const GamepadState& Gamepad(int slot) const { return devices_.Gamepad(slot); }
  /// Raised in BeginFrame with the pad's slot, after the actions saw the change. A pad
  /// disconnected mid-game has already released everything it held; a pause screen
  /// opens on this.
  Signal<int> gamepadConnected;
  Signal<int> gamepadDisconnected;
  /// True when a gamepad was disconnected during this frame's input update.
  bool GamepadDisconnectedThisFrame() const { return disconnectedThisFrame_; }
  /// The radial stick dead zone (default 0.2 .. 0.925).
  void SetStickDeadZone(float min, float max);

  /// The on-screen controls' gamepad.
  VirtualPad& virtualPad() { return virtualPad_; }
  /// The device state every query reads.
  const InputDevices& devices() const { return devices_; }

 private:
  friend class InputActionAsset;
  void Register(const std::shared_ptr<InputActionAsset>& asset);
  void SetMapsHeld(std::string_view mapName, bool held);
  void Apply(const InputEvent& event);
  void UpdateAssets();
  int AxisIndex(std::string_view name) const;
  int ButtonIndex(std::string_view name) const;

  std::map<std::string, int, std::less<>> heldMaps_;
  Engine& engine_;
  InputDevices devices_;
  BasicInput basic_;
  VirtualPad virtualPad_;
  std::unique_ptr<SdlInputAdapter> sdl_;
  bool firstFrameBegun_ = false;
  bool gamepadsStarted_ = false;
  std::vector<InputEvent> queue_, applying_;
  std::vector<std::weak_ptr<InputActionAsset>> assets_;
  std::map<std::string, std::pair<std::string, std::shared_ptr<const InputActionDefinition>>> definitions_;

  bool playing_ = false;
  std::vector<TimedInputEvent> playback_;
  size_t playbackNext_ = 0;
  std::uint64_t playbackBase_ = 0;
  InputRecorder recorder_;
  std::uint64_t recordBase_ = 0;

  std::uint64_t frame_ = 0;
  double time_ = 0.0;
  bool disconnectedThisFrame_ = false;
  mutable std::set<std::string, std::less<>> reportedNames_;
};

}  // namespace kb
