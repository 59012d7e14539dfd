#pragma once
// A particle effect: sprites emitted from the entity in bursts and at a steady rate,
// each living a random lifetime, flying at a random speed within a cone, pulled by
// gravity and slowed by drag, fading from startColor to endColor and growing from size
// to size x endSize over its life; optionally wobbling sideways (butterflies, leaves)
// and drawn additively (sparks, glitter). Runs on scaled game time.
//
// World space particles stay where they were emitted when the entity moves (blood,
// dust); local space particles move with it (butterflies around a checkpoint).

#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/core/Reflection.h"
#include "platform/graphics/Renderer.h"
#include "platform/graphics/SpriteSheet.h"

namespace kb {

enum class SimulationSpace { Local, World };

template <>
struct EnumNames<SimulationSpace> {
  static const std::vector<std::pair<const char*, SimulationSpace>>& Get();
};

/// `count` particles at once, `time` seconds into each cycle of the effect.
/// JSON: {"time": 0, "count": 20}.
struct ParticleBurst {
  float time = 0.0f;
  int count = 10;
};

template <>
struct FieldCodec<ParticleBurst> {
  static bool Load(ParticleBurst& out, const nlohmann::json& v, LoadContext& ctx);
};

class ParticleEffect : public Renderer {
 public:
  /// Frames: one picked at random per particle, or played over its life (frameRate 0),
  /// or cycled at frameRate frames a second.
  std::vector<SpriteRef> sprites;
  float frameRate = -1.0f;  ///< < 0: random frame; 0: frames spread over the life; > 0: fps

  bool playOnAwake = true;
  bool loop = true;
  /// Length of one cycle in seconds (bursts and rate repeat each cycle when looping).
  float duration = 1.0f;
  float rateOverTime = 10.0f;  ///< particles per second
  std::vector<ParticleBurst> bursts;
  int maxParticles = 200;

  Vec2 lifetime{0.6f, 1.0f};  ///< seconds, min..max
  Vec2 speed{1.0f, 2.0f};     ///< world units per second
  float direction = 90.0f;    ///< degrees, counter-clockwise from +x; mirrored when the entity faces left
  float spread = 30.0f;       ///< full cone angle in degrees (360: every way)
  float shapeRadius = 0.0f;   ///< emit from a disc of this radius
  Vec2 gravity{0.0f, 0.0f};   ///< world units per second squared
  float drag = 0.0f;          ///< fraction of speed lost per second
  Vec2 size{1.0f, 1.0f};      ///< scale of the sprite at birth, min..max
  float endSize = 1.0f;       ///< size at death, as a factor of the birth size
  Vec2 rotationSpeed{0.0f, 0.0f};  ///< degrees per second, min..max
  Color startColor = Color::White();
  Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
  float wobble = 0.0f;           ///< sideways sway, world units per second
  float wobbleFrequency = 2.0f;  ///< sways per second
  bool additive = false;
  SimulationSpace simulationSpace = SimulationSpace::World;

  /// Starts emitting (again, from the start of a cycle); children too when asked.
  void Play(bool withChildren = true);
  /// Stops emitting; particles in the air live out their lives (unless `clear`).
  void Stop(bool withChildren = true, bool clear = false);
  /// Removes every particle now, playing or not.
  void Clear(bool withChildren = true);
  /// True while emitting (a cycle runs, or a looping effect plays).
  bool IsPlaying() const { return playing_; }
  /// True while emitting or while particles are alive.
  bool IsAlive() const { return playing_ || !particles_.empty(); }
  int ParticleCount() const { return static_cast<int>(particles_.size()); }
  /// Emits `count` particles at once, playing or not.
  void Emit(int count);
  /// Advances the effect by `dt` seconds (the late frame calls this with game time).
  void Simulate(float dt);

  // Operations for event hooks.
  void PlayOp() { Play(true); }
  void StopOp() { Stop(true, false); }
  void ClearOp() { Clear(true); }

  void OnCreate() override;
  void OnEnable() override;
  void OnLateFrame() override;
  bool WorldBounds(Rect& out) const override;
  void Draw(RenderContext& ctx) override;

 private:
  struct Particle {
    Vec2 position, velocity;
    float age, life, size, rotation, spin, phase;
    int frame;
  };
  void EmitOne();
  template <class F>
  void ForEachEffect(bool withChildren, F&& f);

  std::vector<Particle> particles_;
  bool playing_ = false;
  float cycleTime_ = 0.0f;
  float emitDebt_ = 0.0f;
  size_t nextBurst_ = 0;
  Rect bounds_;
  bool hasBounds_ = false;
  Random random_{11};
};

}  // namespace kb
