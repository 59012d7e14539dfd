#pragma once
// A platform service driven by the frame loop (input, physics, graphics, audio, user
// interface). The engine calls the hooks of its services in the order they were added.

namespace kb {

class Entity;

class EngineService {
 public:
  virtual ~EngineService() = default;
  /// Start of a frame: read devices and deliver input notifications.
  virtual void BeginFrame() {}
  /// One physics step of `dt` scaled seconds: step the world, then deliver contacts.
  virtual void PhysicsStep(float dt) { (void)dt; }
  /// After the per-frame hooks, routines and late hooks: cameras, visibility.
  virtual void LateFrame() {}
  /// After the end-of-frame removals and scene load.
  virtual void EndFrame() {}
  /// Before the entities of the active scene are removed for a scene load.
  virtual void BeforeSceneUnload() {}
  /// After a scene has been loaded and its creation and enable hooks have run.
  virtual void AfterSceneLoad() {}
  /// When the window loses or regains focus, or the app goes to the background.
  virtual void FocusChanged(bool focused) { (void)focused; }
};

}  // namespace kb
