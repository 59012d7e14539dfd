#pragma once
// The ninja's grappling hook. A press of the pointer in the world (a click, or a tap on
// a touch screen) shoots the rope toward that point; if a hookable surface lies within
// reach, the ninja hangs from it on the distance joint, the rope is drawn from the ninja
// to the anchor and the hook shows there, until the pointer lifts. A press that lands
// on the on-screen controls or any other widget belongs to the UI and never shoots.

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/LayerMask.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/physics/PhysicsTypes.h"

namespace kb {

class AudioClip;
class AudioSource;
class Collider;
class DistanceJoint;
class LineRenderer;
class Template;

class GrapplingHook : public Component {
 public:
  /// A shot holds only at a surface nearer than this (world units), whatever `distance`.
  static constexpr float kMaxHookDistance = 10.0f;

  Ref<LineRenderer> line;
  Ref<DistanceJoint> joint;
  /// The last aimed world point.
  Vec3 target;
  /// The result of the last shot (a miss included).
  RaycastHit hit;
  /// Length of the ray cast.
  float distance = 10.0f;
  /// The layers that can be hooked; the ninja's own layer must not be among them.
  LayerMask mask;
  std::shared_ptr<Template> hookSprite;
  Ref<Entity> currentHook;
  Ref<Collider> playerCollider;
  /// Played through the player's AudioSource when a shot holds.
  std::shared_ptr<AudioClip> hookSFX;
  /// In the air on the rope, the share of the gap between the swing's speed and the
  /// running speed that running closes each physics step (0..1): the swing keeps its
  /// momentum and running pumps it, instead of carrying the ninja up level with the anchor.
  float swingControl = 0.15f;

  /// True while the ninja hangs from a surface.
  bool IsHooked() const;

  void OnFirstFrame() override;
  void OnFrame() override;
  void OnPhysicsStep() override;
  void OnDisable() override;

 private:
  /// Casts from the middle of the ninja toward a screen point and hangs on a hit.
  void Shoot(Vec2 screenPoint);
  void Release();
  Vec2 Origin() const;
  void KeepSwing();

  static constexpr int kNoPointer = -1000;
  int pointer_ = kNoPointer;  // the pointer that shot the rope, while it is held
  Vec2 stepStart_;             // the ninja before the last physics step on the rope
  std::uint64_t stepIndex_ = 0;
  float swingSpeedX_ = 0.0f;          // the swing's own speed over the last step on the rope
  std::uint64_t swingMeasuredAt_ = 0;  // the step count it was measured at (0: not yet)
};

}  // namespace kb
