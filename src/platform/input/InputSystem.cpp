/*
 * Turns queued or replayed device changes into device state, and passes that state on to the basic
 * queries, the live action sets, the recorder and the gamepad signals. QueueEvent only fills a
 * queue; BeginFrame drains it, together with the playback lines that are due, through Apply, which
 * updates devices_ first and everything that reads it afterwards. Recording and playback both
 * count frames from a base taken when they start, so the numbers written by one fit the other.
 * Action sets are kept as weak references, and holds are kept by map name so that sets registered
 * later pick them up.
 */
#include "platform/input/InputSystem.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/core/ContentJson.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/internal/SdlInputAdapter.h"

namespace kb {

// Members are built in declaration order, so virtualPad_ receives this service before queue_
// exists: its constructor may keep the reference but must not queue events.
InputSystem::InputSystem(Engine& engine) : engine_(engine), virtualPad_(*this) {
  engine_.input = this;
  // Gamepads are looked for once the first frame is on screen (see BeginFrame).
  if (!engine_.config().headless)
    sdl_ = std::make_unique<SdlInputAdapter>(*this, engine_.config().dataDir, /*gamepadsNow=*/false);
}

// The recording is closed first, while the recorder and the frame counters used in its error
// message still exist. The SDL adapter refers back to this service, so it goes before the other
// members are destroyed.
InputSystem::~InputSystem() {
  StopRecording();
  // Live copies that outlive the service read empty devices from now on.
  for (const auto& weak : assets_)
    if (auto asset = weak.lock()) asset->input_ = nullptr;
  sdl_.reset();
  // Another input service may have taken the slot since; its registration is left alone.
  if (engine_.input == this) engine_.input = nullptr;
}

SdlEventListener* InputSystem::SdlListener() { return sdl_.get(); }

void InputSystem::QueueEvent(InputEvent event) { queue_.push_back(std::move(event)); }

// ---- the frame ---------------------------------------------------------------------------

void InputSystem::BeginFrame() {
  if (sdl_ && !gamepadsStarted_) {
    // The second frame: the first has been presented. Pads already plugged in come with
    // the next pump of window events.
    if (firstFrameBegun_) {
      // Runs once, on the second call: the first call only sets firstFrameBegun_, and
      // gamepadsStarted_ then keeps this block from running again.
      sdl_->StartGamepads();
      gamepadsStarted_ = true;
    }
    firstFrameBegun_ = true;
  }
  frame_ = engine_.time().frameCount;
  time_ = engine_.time().unscaledTime;
  // Cleared before any event is applied, so a disconnect found below stays visible until the next
  // BeginFrame.
  disconnectedThisFrame_ = false;
  // The per-frame device state is reset before the first Apply; doing it later would wipe out
  // presses that were just applied.
  devices_.BeginFrame();
  basic_.BeginFrame();
  basic_.AfterChange(devices_);

  if (playing_) {
    // With playback started in frame 10, a line for frame 3 is applied when frame_ is 13. The <=
    // in the loop applies several lines of one frame together, and also catches up on lines whose
    // frame has already passed.
    const std::uint64_t fileFrame = frame_ - playbackBase_;
    while (playbackNext_ < playback_.size() && playback_[playbackNext_].frame <= fileFrame)
      Apply(playback_[playbackNext_++].event);
  }
  // The queue may grow while it is applied (a listener queues a virtual pad change):
  // those wait for the next frame.
  applying_.swap(queue_);
  for (const InputEvent& e : applying_) {
    if (playing_ && IsRecordedEvent(e.type)) continue;  // the file stands in for the devices
    Apply(e);
  }
  // Clearing keeps the vector's capacity, and the swap hands that buffer to queue_ on the next
  // frame.
  applying_.clear();
  // Maps enabled since the last update report what is held (initial state check), and
  // the wheel's return to rest reaches the actions.
  UpdateAssets();
  // Smoothing advances by the frame's unscaled time, so it runs once, after the last change, and
  // not per event.
  basic_.Smooth(devices_, engine_.time().unscaledDeltaTime);
}

// The flush can be what reveals a failed write, so the failure is tested after it. StopRecording
// then closes the file, and later calls return at the first test, which keeps the error to a
// single log line.
void InputSystem::EndFrame() {
  if (!recorder_.IsOpen()) return;
  recorder_.Flush();
  if (recorder_.Failed()) StopRecording();
}

// The releases go through the queue like real device changes: they take effect in the next
// BeginFrame and reach the action sets and the recording there. During playback the file decides
// what is held, so losing focus changes nothing.
void InputSystem::FocusChanged(bool focused) {
  if (focused || playing_) return;
  for (KeyCode key : devices_.HeldKeys()) QueueEvent(InputEvent::Key(key, false));
  for (int b = 0; b < 3; ++b)
    if (devices_.MouseButtonHeld(b)) QueueEvent(InputEvent::Of(InputEventType::MouseButtonUp, b));
  // A phone sent to the background may never report its fingers lifting.
  for (const Pointer& p : devices_.Pointers())
    if (p.held && p.id != kMousePointerId) QueueEvent(InputEvent::Of(InputEventType::TouchUp, p.id, -1.0f, -1.0f));
}

// Applies one change and tells everyone who depends on it. The order matters: a change that
// devices_ rejects is neither recorded nor reported, and the gamepad signals come last so that
// their listeners find the basic input and the actions already up to date.
void InputSystem::Apply(const InputEvent& e) {
  if (!devices_.Apply(e)) return;  // no change (a repeated key, an unknown pad)
  if (recorder_.IsOpen()) recorder_.Write(frame_ - recordBase_, e);
  basic_.AfterChange(devices_);
  UpdateAssets();
  if (e.type == InputEventType::PadConnect) {
    Log::Info("gamepad " + std::to_string(e.device) + " connected" + (e.name.empty() ? "" : ": " + e.name));
    gamepadConnected.Invoke(e.device);
  } else if (e.type == InputEventType::PadDisconnect) {
    Log::Info("gamepad " + std::to_string(e.device) + " disconnected");
    // Set before the signal, so a listener that asks GamepadDisconnectedThisFrame gets true.
    disconnectedThisFrame_ = true;
    gamepadDisconnected.Invoke(e.device);
  }
}

void InputSystem::UpdateAssets() {
  // By index: a listener may create assets (appended, updated in this pass) or drop them.
  bool expired = false;
  for (size_t i = 0; i < assets_.size(); ++i) {
    // The locked pointer keeps the set alive through its Update, even if a listener drops the last
    // outside reference meanwhile.
    std::shared_ptr<InputActionAsset> asset = assets_[i].lock();
    if (!asset || asset->disposed()) {
      expired = true;
      continue;
    }
    asset->Update(devices_, time_, frame_);
  }
  // Dead entries are removed after the loop, since erasing inside it would shift the indexes still
  // to be visited.
  if (expired)
    std::erase_if(assets_, [](const std::weak_ptr<InputActionAsset>& w) {
      auto a = w.lock();
      return !a || a->disposed();
    });
}

// ---- recording and playback ----------------------------------------------------------------

bool InputSystem::StartPlayback(const std::string& path) {
  // Read in bounded pieces: a pipe may feed it, but /dev/zero must not eat the memory.
  std::string text, error;
  if (!ReadFileBounded(path, text, error, kMaxInputFileBytes, true)) {
    Log::Error("cannot play back " + error);
    return false;
  }
  return StartPlaybackFromText(text, path);
}

// A single bad line refuses the whole text. Playback state is replaced only after the parse
// succeeded, so a failed call leaves a running playback and the queue as they were.
bool InputSystem::StartPlaybackFromText(std::string_view text, const std::string& name) {
  std::vector<std::string> errors;
  std::vector<TimedInputEvent> events = ParseInputFile(text, name, errors);
  if (!errors.empty()) {
    for (const std::string& e : errors) Log::Error(e);
    Log::Error("cannot play back " + name + ": " + std::to_string(errors.size()) + " bad line(s)");
    return false;
  }
  playback_ = std::move(events);
  playbackNext_ = 0;
  playbackBase_ = engine_.time().frameCount;
  playing_ = true;
  // Changes of recorded kinds still waiting in the queue are discarded, as the file now supplies
  // those; other kinds stay queued.
  std::erase_if(queue_, [](const InputEvent& e) { return IsRecordedEvent(e.type); });
  Log::Info("playing back input from " + name + " (" + std::to_string(playback_.size()) + " events)");
  return true;
}

bool InputSystem::StartRecording(const std::string& path) {
  const std::string header = "Kagebana input, recorded with seed " + std::to_string(engine_.config().seed) +
                             "; frame 1 is the first frame";
  if (!recorder_.Open(path, header)) {
    Log::Error("cannot record input into " + path + ": the file cannot be written");
    return false;
  }
  // The same base as in playback: when recording starts in frame 100, a change applied in frame
  // 101 is written as frame 1.
  recordBase_ = engine_.time().frameCount;
  // What is already held belongs to the recording too.
  const Vec2 window = devices_.WindowSize();
  // The current state is written as if it had all happened in frame 1, ahead of the changes that
  // Apply will add.
  recorder_.Write(1, InputEvent::Of(InputEventType::WindowSize, 0, window.x, window.y));
  for (int slot = 0; slot < kMaxGamepads; ++slot) {
    const GamepadState& pad = devices_.Gamepad(slot);
    if (!pad.connected) continue;
    InputEvent connect = InputEvent::Of(InputEventType::PadConnect, slot);
    connect.name = pad.name;
    // The connect line must come before the pad's buttons and axes, because on playback a change
    // of an unknown pad is ignored.
    recorder_.Write(1, connect);
    for (int b = 0; b < kGamepadButtonCount; ++b)
      if (pad.buttons[static_cast<size_t>(b)]) recorder_.Write(1, InputEvent::PadButtonChange(slot, static_cast<GamepadButton>(b), true));
    for (int a = 0; a < kGamepadAxisCount; ++a)
      if (pad.axes[static_cast<size_t>(a)] != 0.0f)
        recorder_.Write(1, InputEvent::PadAxisChange(slot, static_cast<GamepadAxis>(a), pad.axes[static_cast<size_t>(a)]));
  }
  for (KeyCode key : devices_.HeldKeys()) recorder_.Write(1, InputEvent::Key(key, true));
  const Vec2 mouse = devices_.MousePosition();
  if (mouse != Vec2{}) recorder_.Write(1, InputEvent::Of(InputEventType::MouseMove, 0, mouse.x, mouse.y));
  for (int b = 0; b < 3; ++b)
    if (devices_.MouseButtonHeld(b)) recorder_.Write(1, InputEvent::Of(InputEventType::MouseButtonDown, b));
  for (const Pointer& p : devices_.Pointers()) {
    // The mouse also appears among the pointers, but its position and buttons were written above.
    if (!p.held || p.id == kMousePointerId) continue;
    // Touch positions are stored as fractions of the window: x = 960 in a window 1280 wide becomes
    // 0.75.
    recorder_.Write(1, InputEvent::Of(InputEventType::TouchDown, p.id, p.position.x / window.x, p.position.y / window.y));
  }
  Log::Info("recording input into " + path);
  return true;
}

// Does nothing when no recording is open, so the destructor and EndFrame can call it freely.
// Failure is tested after Close, since closing a stream may still write buffered text and fail at
// it.
void InputSystem::StopRecording() {
  if (!recorder_.IsOpen()) return;
  recorder_.Close();
  // A recording cut short must not pass for a whole one.
  if (recorder_.Failed())
    Log::Error("cannot record input into " + recorder_.path() + " past frame " +
               std::to_string(frame_ - recordBase_) +
               ": the file cannot be written on (the disk may be full); the recording ends there");
}

// ---- action sets -------------------------------------------------------------------------

std::shared_ptr<const InputActionDefinition> InputSystem::LoadDefinition(std::string_view json,
                                                                         const std::string& fileName) {
  auto it = definitions_.find(fileName);
  // The file name finds the entry, but the text must match too: changed text under the same name
  // is parsed again and replaces the entry, while sets made from the old definition keep sharing
  // that one.
  if (it != definitions_.end() && it->second.first == json && it->second.second) return it->second.second;
  std::vector<std::string> errors;
  auto def = ParseInputActionDefinition(json, fileName, errors);
  for (const std::string& e : errors) Log::Error(e);
  // Errors alone do not refuse a definition; only a null result does. A failure is not cached, so
  // the next call parses and logs again.
  if (!def) {
    Log::Error(fileName + ": the input definition cannot be used");
    return nullptr;
  }
  definitions_[fileName] = {std::string(json), def};
  return def;
}

std::shared_ptr<InputActionAsset> InputSystem::CreateAsset(std::shared_ptr<const InputActionDefinition> definition) {
  // Accepts the null that LoadDefinition returns on failure, so the two calls can be chained.
  if (!definition) return nullptr;
  return InputActionAsset::Create(*this, std::move(definition));
}

// Keeps a weak reference, so registering does not prolong the set's life. Maps whose name is on
// hold are held here, since SetMapsHeld ran before this set existed.
void InputSystem::Register(const std::shared_ptr<InputActionAsset>& asset) {
  assets_.push_back(asset);
  if (heldMaps_.empty()) return;
  for (const auto& m : asset->maps())
    if (ActionMapsHeld(m->name())) m->SetHeld(true);
}

// ---- holds ---------------------------------------------------------------------------------

void InputSystem::HoldActionMaps(std::string_view mapName) {
  auto it = heldMaps_.find(mapName);
  if (it != heldMaps_.end()) {
    ++it->second;
    return;
  }
  // The hold is entered before the maps are told: a cancel listener that creates a set during
  // SetMapsHeld then gets it held through Register.
  heldMaps_.emplace(std::string(mapName), 1);
  SetMapsHeld(mapName, true);
}

void InputSystem::ReleaseActionMaps(std::string_view mapName) {
  auto it = heldMaps_.find(mapName);
  if (it == heldMaps_.end()) return;
  // After two holds, the first release brings the count from 2 to 1 and returns; the second
  // reaches 0 and lifts the hold. A release without a hold was ignored above.
  if (--it->second > 0) return;
  // Erased before the maps are released, so a set created by a listener meanwhile does not start
  // out held.
  heldMaps_.erase(it);
  SetMapsHeld(mapName, false);
}

bool InputSystem::ActionMapsHeld(std::string_view mapName) const { return heldMaps_.find(mapName) != heldMaps_.end(); }

void InputSystem::SetMapsHeld(std::string_view mapName, bool held) {
  // By index: a cancel listener may create action sets.
  for (size_t i = 0; i < assets_.size(); ++i) {
    std::shared_ptr<InputActionAsset> asset = assets_[i].lock();
    if (!asset || asset->disposed()) continue;
    for (const auto& m : asset->maps())
      if (m->name() == mapName) m->SetHeld(held);
  }
}

// ---- basic input -------------------------------------------------------------------------

int InputSystem::AxisIndex(std::string_view name) const {
  // Unknown names give a negative index, which callers turn into 0 or false. The insert succeeds
  // just the first time for a name, which keeps a query made every frame from flooding the log.
  const int i = BasicInput::AxisIndex(name);
  if (i < 0 && reportedNames_.insert(std::string(name)).second)
    Log::Error("there is no input axis named \"" + std::string(name) + "\" (Horizontal, Vertical)");
  return i;
}

int InputSystem::ButtonIndex(std::string_view name) const {
  const int i = BasicInput::ButtonIndex(name);
  if (i < 0 && reportedNames_.insert(std::string(name)).second)
    Log::Error("there is no input button named \"" + std::string(name) + "\" (Jump)");
  return i;
}

float InputSystem::GetAxisRaw(std::string_view name) const {
  const int i = AxisIndex(name);
  return i < 0 ? 0.0f : basic_.AxisRaw(i, devices_);
}

float InputSystem::GetAxis(std::string_view name) const {
  const int i = AxisIndex(name);
  return i < 0 ? 0.0f : basic_.Axis(i, devices_);
}

bool InputSystem::GetButton(std::string_view name) const {
  const int i = ButtonIndex(name);
  return i >= 0 && basic_.ButtonHeld(i);
}

bool InputSystem::GetButtonDown(std::string_view name) const {
  const int i = ButtonIndex(name);
  return i >= 0 && basic_.ButtonWentDown(i);
}

bool InputSystem::GetButtonUp(std::string_view name) const {
  const int i = ButtonIndex(name);
  return i >= 0 && basic_.ButtonWentUp(i);
}

namespace {
// Finds the primary finger's entry, or nullptr when it is not in the list. The pointer leads into
// the device's own list, so use it at once and do not store it.
const Pointer* PrimaryTouch(const InputDevices& d) {
  for (const Pointer& p : d.Pointers())
    if (p.id == d.PrimaryTouch()) return &p;
  return nullptr;
}
}  // namespace

bool InputSystem::GetMouseButton(int button) const {
  if (devices_.MouseButtonHeld(button)) return true;
  // A finger stands in for button 0 alone; other buttons leave touch null and report the mouse's
  // answer.
  const Pointer* touch = button == 0 ? PrimaryTouch(devices_) : nullptr;
  return touch && touch->held;
}

bool InputSystem::GetMouseButtonDown(int button) const {
  if (devices_.MouseButtonWentDown(button)) return true;
  const Pointer* touch = button == 0 ? PrimaryTouch(devices_) : nullptr;
  return touch && touch->wentDown;
}

bool InputSystem::GetMouseButtonUp(int button) const {
  if (devices_.MouseButtonWentUp(button)) return true;
  const Pointer* touch = button == 0 ? PrimaryTouch(devices_) : nullptr;
  return touch && touch->wentUp;
}

Vec2 InputSystem::PointerPosition() const {
  // Falls back to the mouse position when touch is primary but its finger is no longer listed.
  if (devices_.TouchIsPrimaryPointer())
    if (const Pointer* touch = PrimaryTouch(devices_)) return touch->position;
  return devices_.MousePosition();
}

void InputSystem::SetStickDeadZone(float min, float max) {
  // Written as a negated "valid" test so that NaN is refused as well, since comparisons with NaN
  // are false. Equal limits such as 0.5..0.5 are refused too.
  if (!(min >= 0.0f && min < max && max <= 1.0f)) {
    char text[160];
    std::snprintf(text, sizeof text, "stick dead zone %g..%g is not a range inside 0..1; keeping %g..%g", min, max,
                  devices_.deadZone.min, devices_.deadZone.max);
    Log::Error(text);
    return;
  }
  devices_.deadZone = {min, max};
}

}  // namespace kb
